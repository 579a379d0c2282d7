/*
 * Locates the first place where two DOM trees differ and describes it as a readable path for a
 * test message. documentDifference passes both root elements to firstDifference, which walks the
 * trees depth first and calls itself for child elements. The first non-empty result is handed
 * straight up, so an empty string means that no difference was found.
 */
#ifndef DOMDIFFERENCE_H
#define DOMDIFFERENCE_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace viewstest {

// The first difference between two elements (names, attributes, text and
// children in order), as a path; empty when they are equal.
inline QString firstDifference(const QDomElement &a, const QDomElement &b, const QString &path)
{
    const QString here = path + QLatin1Char('/') + a.tagName();
    if (a.tagName() != b.tagName())
        return here + QStringLiteral(" <> ") + b.tagName();
    const QDomNamedNodeMap aa = a.attributes(), ba = b.attributes();
    if (aa.count() != ba.count())
        return here + QStringLiteral(": attribute count");
    for (int i = 0; i < aa.count(); ++i) {
        const QDomAttr attr = aa.item(i).toAttr();
        // Attributes are looked up by name, so their order does not matter. The default value
        // marks an absent attribute, so that it differs from an empty one. As the counts are
        // equal, testing a's attributes against b is enough.
        if (b.attribute(attr.name(), QStringLiteral("\x01")) != attr.value())
            return here + QStringLiteral("@") + attr.name() + QStringLiteral(": ") + attr.value()
                   + QStringLiteral(" <> ") + b.attribute(attr.name());
    }
    QDomNode ca = a.firstChild(), cb = b.firstChild();
    int index = 0;
    // The index counts text and comment nodes as well as elements.
    for (; !ca.isNull() && !cb.isNull(); ca = ca.nextSibling(), cb = cb.nextSibling(), ++index) {
        if (ca.isElement() != cb.isElement())
            return here + QStringLiteral(": node kinds at %1").arg(index);
        if (ca.isElement()) {
            const QString d = firstDifference(ca.toElement(), cb.toElement(),
                                              here + QStringLiteral("[%1]").arg(index));
            if (!d.isEmpty())
                return d;
        } else if (ca.nodeValue() != cb.nodeValue()) {
            return here + QStringLiteral(": text ") + ca.nodeValue();
        }
    }
    if (!ca.isNull() || !cb.isNull())
        return here + QStringLiteral(": child count, extra ")
               + (ca.isNull() ? cb.nodeName() + QStringLiteral(" in the second")
                              : ca.nodeName() + QStringLiteral(" in the first"));
    return QString();
}

// Only the root elements are compared; whatever stands outside them is ignored.
inline QString documentDifference(const QDomDocument &a, const QDomDocument &b)
{
    return firstDifference(a.documentElement(), b.documentElement(), QString());
}

} // namespace viewstest

#endif
