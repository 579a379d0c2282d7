#ifndef RVIEWDOCSTREAM_H
#define RVIEWDOCSTREAM_H

// How a view file is written and read without DOM nodes for its graphics
// objects, which make up nearly all of a large view. Used only by the view
// document code.
//
// Writing: while writeViewFile builds the document, a DeferredObjects
// scope makes each window's "GraphicsObjects" an empty stand-in element;
// the file's text is then written from the document, and each stand-in
// from its window's objects through a TextOutput, byte for byte what the
// DOM's writer would write for the elements the document would have held.
// Reading: parseViewFile builds the document with an empty stand-in for
// each "GraphicsObjects" element and keeps what the element held in
// ParsedObjects: every tag, attribute and text in one block of characters.

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringRef>
#include <QVector>

#include <vector>

class RView;
class RWindow;

namespace ViewDocStream {

// Appends the text escaped as the DOM's writer escapes it (an attribute
// value when attribute is true, else element text); characters beyond the
// Basic Multilingual Plane stay whole, a lone surrogate becomes U+FFFD.
void appendEscaped(QString *out, const QChar *text, int size, bool attribute);
inline void appendEscaped(QString *out, const QString &text, bool attribute)
{
    appendEscaped(out, text.constData(), text.size(), attribute);
}

// --- Writing -------------------------------------------------------------

// The DOM writes an element's attributes in the order of its attribute
// table, which depends on the names and the order in which they were set
// (and differs from one run of the program to the next). The order for a
// list of names is learnt once from a scratch element of the DOM.
class AttributeOrders
{
public:
    // The positions in names in the order the DOM writes them.
    const QVector<int> &order(const std::vector<QString> &names);

private:
    QDomDocument m_scratch;
    QHash<QString, QVector<int>> m_orders;
    QString m_key;
};

// Elements written as text the moment they are complete. Elements given
// here hold either child elements or one text, never both, as the object
// elements do.
class TextOutput
{
public:
    TextOutput(QString *out, AttributeOrders *orders) : m_out(out), m_orders(orders) {}

    void open(const QString &tag);
    void attribute(const QString &name, const QString &value);
    void attribute(const QString &name, int value);
    void attribute(const QString &name, double value, int digits);
    // An element holding the first count values, joined by commas; missing
    // ones are 0.
    void values(const QString &tag, const QVector<double> &values, int count, int digits);
    void close();

private:
    void writeStartTag(bool empty);

    struct Attribute
    {
        int offset, size; // in m_values
        bool escape;
    };
    QString *m_out;
    AttributeOrders *m_orders;
    std::vector<QString> m_tags;
    bool m_startOpen = false; // the last tag's start is not written yet
    std::vector<QString> m_names;
    std::vector<Attribute> m_attributes;
    QString m_values;
};

// Set while writeViewFile builds its document (on that thread only): each
// window's graphics objects are then left to the file's writer.
class DeferredObjects
{
public:
    DeferredObjects();
    ~DeferredObjects();
    DeferredObjects(const DeferredObjects &) = delete;
    DeferredObjects &operator=(const DeferredObjects &) = delete;

    // The scope the document is built in, if any.
    static DeferredObjects *current();
    // Ends the scope; the stand-ins stay known.
    void release();

    void add(const QDomElement &standIn, RView *view, RWindow *window);
    // The objects of a stand-in, written in place of the element; false for
    // an element that stands for none.
    bool write(QString *out, const QDomElement &element);

private:
    struct Entry
    {
        QDomElement standIn;
        RView *view;
        RWindow *window;
    };
    QVector<Entry> m_entries;
    AttributeOrders m_orders;
    DeferredObjects *m_previous;
    bool m_current = true;
};

// True when the window has objects the document lists (other than boxes).
bool hasListedObjects(const RWindow *window);
// The "GraphicsObjects" element of the window as text, without the line
// break after it.
void writeGraphicsObjectsText(TextOutput &out, RView *view, RWindow *window);

// --- Reading -------------------------------------------------------------

struct Span
{
    int offset = 0, size = 0;
};

// The "GObject" elements of the parsed "GraphicsObjects" elements, each
// with its child elements. A child's text is all text inside it, as the
// DOM's text() gives it; text of blanks only is left out as the DOM's
// reader leaves it out.
struct ParsedObjects
{
    struct Attribute
    {
        Span name, value;
    };
    struct Element
    {
        Span tag, text;
        int firstAttribute = 0, attributeCount = 0;
        int childCount = 0; // children follow the element
    };
    struct List
    {
        QDomElement standIn;
        QVector<int> objects; // element indices of the "GObject" elements
    };

    QStringRef text(Span span) const { return QStringRef(&characters, span.offset, span.size); }
    // The list of a stand-in element; -1 when it is none.
    int listOf(const QDomElement &standIn) const;

    QString characters;
    std::vector<Attribute> attributes;
    std::vector<Element> elements;
    QVector<List> lists;
};

// Parses the bytes of a view file into the document (empty before) and
// the objects; false when they are no well-formed XML.
// why (when given) tells what was wrong and where. Elements nested deeper
// than MaxViewDepth and attributes longer than MaxAttributeChars are
// refused.
constexpr int MaxViewDepth = 256;
constexpr int MaxAttributeChars = 1 << 16;
bool parseViewFile(const QByteArray &bytes, QDomDocument *doc, ParsedObjects *objects,
                   QString *why = nullptr);

// readViewDocument with the objects that parseViewFile kept aside
// (nullptr: all in the document).
bool readViewDocument(RView *view, const QDomDocument &doc, const ParsedObjects *objects);
// Reads list number list of the objects into the window in place of its
// objects, as RViewDoc::readGraphicsObjects reads a "GraphicsObjects".
void readParsedGraphicsObjects(RView *view, RWindow *window, const ParsedObjects &objects,
                               int list);
} // namespace ViewDocStream

#endif
