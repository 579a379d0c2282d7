/*
 * Loads the concepts of a vocabulary file into a map that owns them and is keyed by the negated
 * number at the end of each identifier. read() walks the member elements, skips the unusable ones
 * and builds a P35Concept from each of the rest. The import settings are only borrowed: they
 * supply unit texts and are not deleted here.
 */
#include "p35vocabulary.h"

#include "rsdnimportsettings.h"
#include "xmlhelpers.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

const QString CollectionTag = QStringLiteral("skos:Collection");
const QString EpcMarker = QStringLiteral("::EPC");

int epcNumber(const QString &identifier)
{
    // "SDN:P35::EPC00012" gives 12. An identifier without the marker, or without a number after
    // it, gives 0, so all of these share one map key and the last one read stays.
    const int at = identifier.lastIndexOf(EpcMarker);
    if (at < 0)
        return 0;
    bool ok = false;
    const int number = identifier.mid(at + EpcMarker.size()).toInt(&ok);
    return ok ? number : 0;
}

QStringList resourceCodes(const QDomElement &concept, const QString &tag)
{
    QStringList codes;
    for (QDomElement e = concept.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        codes.append(sdnUrnFromUrl(e.attribute(QStringLiteral("rdf:resource"))));
    return codes;
}

QString childText(const QDomElement &parent, const char *tag)
{
    return parent.firstChildElement(QLatin1String(tag)).text();
}

} // namespace

P35Vocabulary::P35Vocabulary(const QString &path, RSdnImportSettings *settings)
    : m_settings(settings)
{
    read(path);
}

P35Vocabulary::~P35Vocabulary()
{
    clear();
}

void P35Vocabulary::clear()
{
    qDeleteAll(m_concepts);
    m_concepts.clear();
}

int P35Vocabulary::read(const QString &path)
{
    // The old concepts go first, so a file without the collection element leaves an empty map, and
    // pointers taken from concepts() earlier become invalid.
    clear();
    const QDomElement collection =
        loadDomDocument(path).documentElement().firstChildElement(CollectionTag);
    const QString memberTag = QStringLiteral("skos:member");
    for (QDomElement member = collection.firstChildElement(memberTag); !member.isNull();
         member = member.nextSiblingElement(memberTag)) {
        const QDomElement concept = member.firstChildElement(QStringLiteral("skos:Concept"));
        if (childText(concept, "owl:deprecated") == QLatin1String("true"))
            continue;
        const QString identifier = childText(concept, "dc:identifier");
        const QStringList related = resourceCodes(concept, QStringLiteral("skos:related"));
        // The unit is taken with first() below, which needs a non-empty list.
        if (identifier.isEmpty() || related.isEmpty())
            continue;
        auto *c = new P35Concept;
        c->identifier = identifier;
        c->unitCode = related.first();
        c->label = childText(concept, "skos:prefLabel");
        c->definition = childText(concept, "skos:definition");
        c->contributorCodes = resourceCodes(concept, QStringLiteral("skos:narrower"));
        const int key = -epcNumber(identifier);
        // insert() would overwrite the pointer of an earlier concept with the same number and leak
        // it. For a new number this deletes nullptr, which does nothing.
        delete m_concepts.value(key, nullptr);
        m_concepts.insert(key, c);
    }
    return m_concepts.size();
}

int P35Vocabulary::fileVersion(const QString &path)
{
    const QDomElement version = loadDomDocument(path)
                                    .documentElement()
                                    .firstChildElement(CollectionTag)
                                    .firstChildElement(QStringLiteral("owl:versionInfo"));
    // A missing element and a text that is no integer both end as -1.
    if (version.isNull())
        return -1;
    bool ok = false;
    const int number = version.text().trimmed().toInt(&ok, 10);
    return ok ? number : -1;
}

QString P35Vocabulary::unitText(const QString &unitCode) const
{
    return m_settings ? m_settings->unitText(unitCode) : unitCode;
}
