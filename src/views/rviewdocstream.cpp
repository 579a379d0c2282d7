#include "rviewdocstream.h"

#include <QDomNamedNodeMap>
#include <QXmlStreamReader>

#include <charconv>

namespace ViewDocStream {

void appendEscaped(QString *out, const QChar *p, int n, bool attribute)
{
    int run = 0; // start of the characters not yet appended
    // Copies the pending run before character i, appends the replacement and starts the next run
    // after i, so unchanged text is copied in blocks.
    auto flush = [&](int i, QLatin1String replacement) {
        out->append(p + run, i - run);
        out->append(replacement);
        run = i + 1;
    };
    for (int i = 0; i < n; ++i) {
        const ushort c = p[i].unicode();
        switch (c) {
        case '<': flush(i, QLatin1String("&lt;")); break;
        case '&': flush(i, QLatin1String("&amp;")); break;
        case '"':
            if (attribute)
                flush(i, QLatin1String("&quot;"));
            break;
        case '>':
            // XML forbids "]]>" in element text, so only a ">" that ends this sequence is escaped;
            // "a>b" stays as it is.
            if (i >= 2 && p[i - 1] == QLatin1Char(']') && p[i - 2] == QLatin1Char(']'))
                flush(i, QLatin1String("&gt;"));
            break;
        case '\n':
            // A parser turns a raw line break or tab in an attribute value into a space; the
            // character reference preserves it.
            if (attribute)
                flush(i, QLatin1String("&#xa;"));
            break;
        case '\t':
            if (attribute)
                flush(i, QLatin1String("&#x9;"));
            break;
        case '\r': flush(i, QLatin1String("&#xd;")); break;
        default:
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode()))
                ++i;
            else if (QChar::isSurrogate(c)) {
                out->append(p + run, i - run);
                out->append(QChar(QChar::ReplacementCharacter));
                run = i + 1;
            }
            break;
        }
    }
    out->append(p + run, n - run);
}

// --- Writing -------------------------------------------------------------

const QVector<int> &AttributeOrders::order(const std::vector<QString> &names)
{
    // Each name is followed by a null character, which no XML name contains, so "ab", "c" and "a",
    // "bc" get different keys.
    m_key.resize(0);
    for (const QString &name : names) {
        m_key += name;
        m_key += QChar(0);
    }
    auto it = m_orders.constFind(m_key);
    if (it != m_orders.constEnd())
        return *it;
    QDomElement e = m_scratch.createElement(QStringLiteral("e"));
    for (const QString &name : names)
        e.setAttribute(name, QString());
    const QDomNamedNodeMap map = e.attributes();
    QVector<int> order;
    order.reserve(map.count());
    for (int i = 0; i < map.count(); ++i) {
        const QString name = map.item(i).nodeName();
        // A name set twice holds the value set last.
        for (int k = int(names.size()) - 1; k >= 0; --k) {
            // For the names x, y, x the DOM holds two attributes; the search from the back maps x
            // to 2, and position 0 is never written.
            if (names[k] == name) {
                order << k;
                break;
            }
        }
    }
    return *m_orders.insert(m_key, order);
}

void TextOutput::open(const QString &tag)
{
    // The parent now has a child, so its start tag must go out before the new tag is pushed and
    // the attribute lists, shared by all levels, are cleared.
    if (m_startOpen)
        writeStartTag(false);
    m_tags.push_back(tag);
    m_startOpen = true;
    m_names.clear();
    m_attributes.clear();
    m_values.resize(0);
}

// Belongs between open() and the first child or close(), while the start tag is pending. The
// offset is taken before the value is appended to m_values.
void TextOutput::attribute(const QString &name, const QString &value)
{
    m_names.push_back(name);
    m_attributes.push_back({m_values.size(), value.size(), true});
    m_values += value;
}

void TextOutput::attribute(const QString &name, int value)
{
    // Sixteen characters hold any 32-bit int, at most 11 with the sign. to_chars adds no
    // terminating null, so the length comes from its end pointer.
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    const int size = int(end.ptr - digits);
    m_names.push_back(name);
    m_attributes.push_back({m_values.size(), size, false});
    m_values += QLatin1String(digits, size);
}

void TextOutput::attribute(const QString &name, double value, int digits)
{
    const QString text = QString::number(value, 'g', digits);
    m_names.push_back(name);
    m_attributes.push_back({m_values.size(), text.size(), false});
    m_values += text;
}

// Writes a complete element at once, without touching m_tags, so no close() belongs to it. With
// count 3 and the single value 1.5 the text is "1.5,0,0".
void TextOutput::values(const QString &tag, const QVector<double> &values, int count, int digits)
{
    if (m_startOpen)
        writeStartTag(false);
    m_out->append(QLatin1Char('<'));
    m_out->append(tag);
    m_out->append(QLatin1Char('>'));
    for (int i = 0; i < count; ++i) {
        if (i)
            m_out->append(QLatin1Char(','));
        m_out->append(QString::number(i < values.size() ? values[i] : 0.0, 'g', digits));
    }
    m_out->append(QLatin1String("</"));
    m_out->append(tag);
    m_out->append(QLatin1String(">\n"));
}

// Ends the innermost open element, so each open() needs exactly one close(). A start tag still
// pending means that nothing was put inside, and the short empty form is written.
void TextOutput::close()
{
    if (m_startOpen) {
        writeStartTag(true);
    } else {
        m_out->append(QLatin1String("</"));
        m_out->append(m_tags.back());
        m_out->append(QLatin1String(">\n"));
    }
    m_tags.pop_back();
}

void TextOutput::writeStartTag(bool empty)
{
    m_out->append(QLatin1Char('<'));
    m_out->append(m_tags.back());
    if (!m_names.empty()) {
        for (int i : m_orders->order(m_names)) {
            const Attribute &a = m_attributes[size_t(i)];
            m_out->append(QLatin1Char(' '));
            m_out->append(m_names[size_t(i)]);
            m_out->append(QLatin1String("=\""));
            if (a.escape)
                appendEscaped(m_out, m_values.constData() + a.offset, a.size, true);
            else
                m_out->append(m_values.constData() + a.offset, a.size);
            m_out->append(QLatin1Char('"'));
        }
    }
    m_out->append(empty ? QLatin1String("/>\n") : QLatin1String(">\n"));
    m_startOpen = false;
}

namespace {
thread_local DeferredObjects *currentDeferral = nullptr;
}

DeferredObjects::DeferredObjects() : m_previous(currentDeferral)
{
    currentDeferral = this;
}

DeferredObjects::~DeferredObjects()
{
    release();
}

DeferredObjects *DeferredObjects::current()
{
    return currentDeferral;
}

void DeferredObjects::release()
{
    // Makes release() take effect once: the destructor calls it again, and a second run would
    // reset currentDeferral and cut off a scope opened since. Nested scopes must end in reverse
    // order.
    if (!m_current)
        return;
    currentDeferral = m_previous;
    m_current = false;
}

// Only the pointers are kept, so view and window must live until write() has run.
void DeferredObjects::add(const QDomElement &standIn, RView *view, RWindow *window)
{
    m_entries.append({standIn, view, window});
}

bool DeferredObjects::write(QString *out, const QDomElement &element)
{
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.standIn == element) {
            TextOutput text(out, &m_orders);
            writeGraphicsObjectsText(text, entry.view, entry.window);
            return true;
        }
    }
    return false;
}

// --- Reading -------------------------------------------------------------

int ParsedObjects::listOf(const QDomElement &standIn) const
{
    for (int i = 0; i < lists.size(); ++i)
        if (lists[i].standIn == standIn)
            return i;
    return -1;
}

namespace {

const QString ListTag = QStringLiteral("GraphicsObjects");
const QString ObjectTag = QStringLiteral("GObject");

bool keptText(const QXmlStreamReader &reader)
{
    return reader.isCDATA() || !reader.isWhitespace();
}

Span append(ParsedObjects *objects, const QStringRef &text)
{
    // Copies the text, because the reader's references are valid only until its next token. The
    // span stores an offset, which stays right when characters reallocates.
    Span span{objects->characters.size(), text.size()};
    objects->characters.append(text);
    return span;
}

// Stores the tag, then each attribute's name and value, in one block. For a GObject with id="7"
// and an empty block, the tag is at 0, "id" at 7, "7" at 9, and the text offset is 10.
int appendElement(ParsedObjects *objects, const QXmlStreamReader &reader)
{
    ParsedObjects::Element e;
    e.tag = append(objects, reader.qualifiedName());
    const QXmlStreamAttributes attributes = reader.attributes();
    e.firstAttribute = int(objects->attributes.size());
    e.attributeCount = attributes.size();
    for (const QXmlStreamAttribute &a : attributes)
        objects->attributes.push_back(
            {append(objects, a.qualifiedName()), append(objects, a.value())});
    e.text.offset = objects->characters.size();
    objects->elements.push_back(e);
    return int(objects->elements.size()) - 1;
}

// The content of a "GraphicsObjects" element, up to its end tag: its
// "GObject" children with their children; what else it holds is read by
// nobody and passed over.
bool readList(QXmlStreamReader &reader, ParsedObjects *objects, ParsedObjects::List *list,
              int outerDepth)
{
    // Depth 1 is inside the list element, 2 is its children and 3 the children of an object.
    // object and child are indices because elements may reallocate as it grows; -1 means none is
    // open.
    int depth = 1;
    int object = -1, child = -1;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // outerDepth already counts the list element, hence the - 1: with outerDepth 3, an
            // element at depth 2 is on level 4.
            if (outerDepth + depth - 1 > MaxViewDepth)
                return false;
            for (const QXmlStreamAttribute &a : reader.attributes())
                if (a.value().size() > MaxAttributeChars)
                    return false;
            if (depth == 2) {
                object = -1;
                if (reader.qualifiedName() == ObjectTag) {
                    object = appendElement(objects, reader);
                    list->objects << object;
                }
            } else if (depth == 3 && object >= 0) {
                // Deeper elements are not recorded, so an object's children directly follow it in
                // elements.
                child = appendElement(objects, reader);
                ++objects->elements[size_t(object)].childCount;
            }
            break;
        case QXmlStreamReader::EndElement:
            // depth is still that of the ending element here. While a child is open only its text
            // is added to characters, so the difference is the whole text, that of nested elements
            // included.
            if (depth == 3 && child >= 0) {
                ParsedObjects::Element &e = objects->elements[size_t(child)];
                e.text.size = objects->characters.size() - e.text.offset;
                child = -1;
            } else if (depth == 2) {
                object = -1;
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth >= 3 && child >= 0 && keptText(reader))
                objects->characters.append(reader.text());
            break;
        default:
            break;
        }
    }
    // Malformed XML also ends here with true; the reader keeps the error and parseViewFile checks
    // it. False stands for an exceeded limit only.
    return true;
}

} // namespace

bool parseViewFile(const QByteArray &bytes, QDomDocument *doc, ParsedObjects *objects,
                   QString *why)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    // Views nest a few levels and hold short attributes; a damaged file
    // that nests without end or holds megabytes in one attribute is
    // refused before it costs minutes.
    auto refuse = [&](const QString &what) {
        if (why)
            *why = QStringLiteral("%1 at line %2").arg(what).arg(reader.lineNumber());
        return false;
    };
    int depth = 0;
    objects->characters.reserve(bytes.size() / 2);
    // The document has no node of its own before its first child is made.
    QDomNode current;
    auto parent = [&]() -> QDomNode & {
        // Callers create their node first, which brings the document into being, and only then
        // call parent().
        if (current.isNull())
            current = *doc;
        return current;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > MaxViewDepth)
                return refuse(QStringLiteral("elements nested more than %1 deep").arg(MaxViewDepth));
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &a : attributes)
                if (a.value().size() > MaxAttributeChars)
                    return refuse(QStringLiteral("attribute %1 of %2 characters, more than %3")
                                      .arg(a.qualifiedName().toString())
                                      .arg(a.value().size())
                                      .arg(MaxAttributeChars));
            QDomElement e = doc->createElement(reader.qualifiedName().toString());
            parent().appendChild(e);
            if (reader.qualifiedName() == ListTag) {
                ParsedObjects::List list;
                list.standIn = e;
                if (!readList(reader, objects, &list, depth))
                    return refuse(QStringLiteral("graphics objects nested more than %1 deep or "
                                                 "with an attribute of more than %2 characters")
                                      .arg(MaxViewDepth)
                                      .arg(MaxAttributeChars));
                // readList has consumed the end tag, so the EndElement case does not count this
                // level down. current was not changed and is still the parent.
                --depth;
                objects->lists.append(list);
                break;
            }
            for (const QXmlStreamAttribute &a : attributes)
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            current = e;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // After the root element this is the document itself, where trailing comments are
            // attached.
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA()) {
                const QDomCDATASection text = doc->createCDATASection(reader.text().toString());
                parent().appendChild(text);
            } else if (!reader.isWhitespace()) {
                const QDomText text = doc->createTextNode(reader.text().toString());
                parent().appendChild(text);
            }
            break;
        case QXmlStreamReader::Comment: {
            const QDomComment comment = doc->createComment(reader.text().toString());
            parent().appendChild(comment);
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            const QDomProcessingInstruction pi = doc->createProcessingInstruction(
                reader.processingInstructionTarget().toString(),
                reader.processingInstructionData().toString());
            parent().appendChild(pi);
            break;
        }
        default:
            break;
        }
    }
    // An error ends the loop, as atEnd() becomes true. After any false result doc and objects can
    // hold what was read so far.
    if (reader.hasError() && why)
        *why = QStringLiteral("%1 at line %2").arg(reader.errorString()).arg(reader.lineNumber());
    return !reader.hasError();
}

} // namespace ViewDocStream
