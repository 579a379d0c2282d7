// The "NetcdfEmulation" element of view documents: the dimension subsets,
// the primary variable, the meta-variable associations and the significant
// digits of an emulated collection. Attributes that hold their default are
// left out, so an untouched dimension is written as "index" and "varID".

#include "rnetcdffilereader.h"

#include "huxcollection.h"
#include "huxvariable.h"
#include "rimportvariable.h"
#include "rvarassociation.h"
#include "xmlhelpers.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

// Shared by the writer and both readers; with another name, documents already saved would read as
// having no emulation.
const QString EmulationTag = QStringLiteral("NetcdfEmulation");

// A missing attribute arrives as an empty string, which does not parse, so absent and malformed
// values such as "12.5" both give the fallback.
int64_t wideAttribute(const QDomElement &e, const char *name, int64_t fallback)
{
    const QString text = e.attribute(QLatin1String(name));
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

// Out-of-range numbers give the fallback instead of being narrowed: 4294967297 would otherwise
// turn into 1 and pass for a real index.
int smallIntAttribute(const QDomElement &e, const char *name, int fallback)
{
    const int64_t v = wideAttribute(e, name, fallback);
    return v < INT_MIN || v > INT_MAX ? fallback : static_cast<int>(v);
}

// The C locale keeps the decimal point a point, whatever the user's language settings, in step
// with real() on the writing side.
double realAttribute(const QDomElement &e, const char *name, double fallback)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(e.attribute(QLatin1String(name)).trimmed(), &ok);
    return ok ? v : fallback;
}

// Keeps six significant digits: 273.15 comes back unchanged, 0.01745329 is written as 0.0174533.
QString real(double v)
{
    return QLocale::c().toString(v, 'g', 6);
}

QList<int> digitsList(const QDomElement &parent, const char *tag)
{
    QList<int> out;
    const QDomElement e = parent.firstChildElement(QLatin1String(tag));
    if (e.isNull())
        return out;
    const QString text = e.firstChildElement(QStringLiteral("digits_counts")).text();
    // Splitting an empty text would give one empty item and so a list holding a single 0 instead
    // of an empty list.
    if (text.trimmed().isEmpty())
        return out;
    // An item that is no number becomes 0 and keeps its place, so the counts after it still belong
    // to the right variables.
    for (const QString &item : text.split(QLatin1Char(',')))
        out.append(item.trimmed().toInt());
    return out;
}

// The counts carry no names and are matched by position alone, so they follow the order of the
// collection's list.
QString joinDigits(const QList<HUXVariable *> &list)
{
    QStringList parts;
    for (const HUXVariable *v : list)
        parts << QString::number(v->significantDigits(0));
    return parts.join(QLatin1Char(','));
}

} // namespace

// Appends one element to parent. Each value left out here must equal the fallback that the readers
// below use for it; changing a default on one side alone changes the meaning of saved documents.
void RNetCdfFileReader::writeNetcdfEmulation(QDomDocument &doc, QDomElement &parent,
                                             const HUXCollection *collection) const
{
    QDomElement e = doc.createElement(EmulationTag);
    int index = -1, count = 0;
    double value = 0;
    getPrimaryVariable(&index, &count, &value);
    e.setAttribute(QStringLiteral("primaryVarID"), index);
    // A non-negative index names a variable of the file, and its length is written only when it
    // differs from the full dimension. A negative index stands for a constant, whose value is
    // written unless it is 0, the reader's fallback.
    if (index >= 0) {
        for (const RNcDimension *d : m_dimensions) {
            if (d->varID == index) {
                if (count != d->fullLength)
                    e.setAttribute(QStringLiteral("primaryVarLength"), count);
                break;
            }
        }
    } else if (value != 0) {
        e.setAttribute(QStringLiteral("dmyPrimaryVarVal"), real(value));
    }

    for (const RNcDimension *d : m_dimensions) {
        // Reading touches only the dimensions named in the document, so one left out here keeps
        // whatever state the reader already has for it.
        if (!d->isUsed)
            continue;
        QDomElement de = doc.createElement(QStringLiteral("Dimension"));
        de.setAttribute(QStringLiteral("index"), d->index);
        de.setAttribute(QStringLiteral("varID"), d->varID);
        if (d->isNeeded < 1)
            de.setAttribute(QStringLiteral("isNeeded"), d->isNeeded);
        if (d->isUsed < 1)
            de.setAttribute(QStringLiteral("isUsed"), d->isUsed);
        if (d->isLeadDim > 0)
            de.setAttribute(QStringLiteral("isLeadDim"), d->isLeadDim);
        if (d->strtIDX > 0)
            de.setAttribute(QStringLiteral("strtIDX"), static_cast<qlonglong>(d->strtIDX));
        if (d->incIDX > 1)
            de.setAttribute(QStringLiteral("incIDX"), static_cast<qlonglong>(d->incIDX));
        if (d->endIDX < d->fullLength - 1)
            de.setAttribute(QStringLiteral("endIDX"), static_cast<qlonglong>(d->endIDX));
        if (d->length < d->fullLength)
            de.setAttribute(QStringLiteral("length"), static_cast<qlonglong>(d->length));
        e.appendChild(de);
    }

    for (auto it = m_metaAssociations.cbegin(); it != m_metaAssociations.cend(); ++it) {
        const RVarAssociation *a = it.value();
        if (!a)
            continue;
        QDomElement me = doc.createElement(QStringLiteral("MetaVariable"));
        me.setAttribute(QStringLiteral("index"), it.key());
        // Loading takes the target from trgVID; index repeats the same key.
        me.setAttribute(QStringLiteral("trgVID"), it.key());
        // An association without a source gets colID -1, which loading accepts as a constant and
        // not as an unknown variable.
        me.setAttribute(QStringLiteral("colID"), a->source ? a->source->valueSource() : -1);
        const int qf = a->source ? a->source->flagSource() : -1;
        if (qf >= 0)
            me.setAttribute(QStringLiteral("qfColID"), qf);
        if (a->conversion != 0)
            me.setAttribute(QStringLiteral("cnvType"), a->conversion);
        if (a->factor != 1.0)
            me.setAttribute(QStringLiteral("cnvFactor"), real(a->factor));
        if (a->offset != 0.0)
            me.setAttribute(QStringLiteral("cnvOffset"), real(a->offset));
        if (!a->text.isEmpty())
            me.setAttribute(QStringLiteral("dfltVal"), a->text);
        e.appendChild(me);
    }

    // Both lists are written even without a collection. Their empty digits_counts read back as
    // empty lists.
    QDomElement meta = doc.createElement(QStringLiteral("MetaVariables"));
    appendTextElement(doc, meta, QStringLiteral("digits_counts"),
                      collection ? joinDigits(collection->metaVariables()) : QString());
    e.appendChild(meta);
    QDomElement data = doc.createElement(QStringLiteral("Variables"));
    appendTextElement(doc, data, QStringLiteral("digits_counts"),
                      collection ? joinDigits(collection->variables()) : QString());
    e.appendChild(data);

    parent.appendChild(e);
}

// Applies the saved subsets to this reader's dimensions. parent is the node that holds the
// emulation element; if that element is absent, the result is false and no dimension changes.
// Entries that do not fit the file are passed over and do not turn the result false. Both pointers
// may be null.
bool RNetCdfFileReader::readNetcdfEmulation(const QDomElement &parent, int *leadDimension,
                                            QStringList *skipped)
{
    if (leadDimension)
        *leadDimension = -1;
    const QDomElement e = parent.firstChildElement(EmulationTag);
    if (e.isNull())
        return false;

    const QDomNodeList list = e.elementsByTagName(QStringLiteral("Dimension"));
    for (int i = 0; i < list.size(); ++i) {
        const QDomElement de = list.at(i).toElement();
        const int index = smallIntAttribute(de, "index", -1);
        const int varID = smallIntAttribute(de, "varID", -1);
        RNcDimension *d = dimension(index);
        // An element that names no record of this file has nothing to fill.
        if (index == -1 || varID == -1)
            continue;
        if (!d || !variable(varID)) {
            if (skipped)
                skipped->append(QStringLiteral("NetcdfEmulation: Dimension index %1 varID %2 names "
                                               "no dimension or variable of the file; skipped.")
                                    .arg(de.attribute(QStringLiteral("index")),
                                         de.attribute(QStringLiteral("varID"))));
            continue;
        }
        const int64_t size = d->fullLength;
        d->varID = varID;
        d->isNeeded = smallIntAttribute(de, "isNeeded", 1);
        d->isUsed = smallIntAttribute(de, "isUsed", 1);
        d->isLeadDim = smallIntAttribute(de, "isLeadDim", 0);
        // The subset is kept inside the dimension, so a damaged document
        // can never make a read run past the file's data.
        d->strtIDX = std::clamp<int64_t>(wideAttribute(de, "strtIDX", 0), 0, std::max<int64_t>(size - 1, 0));
        // A step below 1 would divide by zero in the span below or count backwards.
        d->incIDX = std::max<int64_t>(wideAttribute(de, "incIDX", 1), 1);
        // The lower bound of strtIDX - 1 allows an empty subset. For a dimension of size 0 both
        // bounds are -1, so endIDX becomes -1 and the span 0.
        d->endIDX = std::clamp<int64_t>(wideAttribute(de, "endIDX", size - 1), d->strtIDX - 1, size - 1);
        // Counts the elements that the steps reach: from 10 to 49 by 2 is 39 / 2 + 1 = 20 in whole
        // numbers.
        const int64_t span = d->endIDX < d->strtIDX ? 0 : (d->endIDX - d->strtIDX) / d->incIDX + 1;
        // A missing length falls back to the full size and is then cut to the span, so the subset
        // above gets 20. A smaller saved length, say 5, is kept.
        d->length = std::clamp<int64_t>(wideAttribute(de, "length", size), 0, span);
        // If several dimensions are marked as lead, the last one in the document is reported.
        if (d->isLeadDim && leadDimension)
            *leadDimension = index;
    }
    updateUsableVariables();
    return true;
}

// Restores a whole emulation from the element directly below the document's root. False means that
// there is none, and the reader is left as it was. True may still come with entries in skipped.
// The dimensions are read first because the default length of the primary variable depends on
// them.
bool RNetCdfFileReader::loadNetcdfEmulation(const QDomDocument &doc, QList<int> *metaVariableDigits,
                                            QList<int> *variableDigits, QStringList *skipped)
{
    const QDomElement root = doc.documentElement();
    if (root.isNull())
        return false;
    const QDomElement e = root.firstChildElement(EmulationTag);
    if (e.isNull())
        return false;

    const int primary = smallIntAttribute(e, "primaryVarID", 0);
    const double value = realAttribute(e, "dmyPrimaryVarVal", 0.0);
    int count = smallIntAttribute(e, "primaryVarLength", -1);

    int lead = -1;
    readNetcdfEmulation(root, &lead, skipped);
    // Without a saved length the primary variable takes that of the lead dimension's subset as
    // just read, not its full length; with no lead dimension it is 1.
    if (count == -1) {
        const RNcDimension *d = dimension(lead);
        count = d ? static_cast<int>(std::min<int64_t>(d->length, INT_MAX)) : 1;
    }
    if (primary >= 0 && !variable(primary) && skipped)
        skipped->append(QStringLiteral("NetcdfEmulation: primaryVarID %1 names no variable of the "
                                       "file; the constant primary variable is used.")
                            .arg(primary));
    setPrimaryVariable(primary, count, value);

    const RDateTime yearZero(0, 1, 1, 0, 0, 0);
    // elementsByTagName matches whole tag names, so the "MetaVariables" element with the digit
    // counts is not caught here.
    const QDomNodeList list = e.elementsByTagName(QStringLiteral("MetaVariable"));
    for (int i = 0; i < list.size(); ++i) {
        const QDomElement me = list.at(i).toElement();
        const int target = smallIntAttribute(me, "trgVID", 0);
        const int source = smallIntAttribute(me, "colID", 0);
        const int qfSource = smallIntAttribute(me, "qfColID", -1);
        const int conversion = smallIntAttribute(me, "cnvType", 0);
        const double factor = realAttribute(me, "cnvFactor", 1.0);
        const double offset = realAttribute(me, "cnvOffset", 0.0);
        const QString text = me.attribute(QStringLiteral("dfltVal"));
        RNcVariable *v = source >= 0 ? variable(source) : nullptr;
        // A negative source is valid and means a constant given by dfltVal. Only a source that
        // claims to be a variable must exist in the file.
        if (target < 0 || (source >= 0 && !v)) {
            if (skipped)
                skipped->append(QStringLiteral("NetcdfEmulation: MetaVariable trgVID %1 colID %2 "
                                               "names no variable; skipped.")
                                    .arg(me.attribute(QStringLiteral("trgVID")),
                                         me.attribute(QStringLiteral("colID"))));
            continue;
        }
        // An unknown flag variable does not cost the association: it is reported here and replaced
        // by -1 in setSourceColumns.
        if (qfSource >= 0 && !variable(qfSource) && skipped)
            skipped->append(QStringLiteral("NetcdfEmulation: MetaVariable trgVID %1 qfColID %2 "
                                           "names no variable; read without flags.")
                                .arg(target)
                                .arg(qfSource));
        QString label = QStringLiteral("Default");
        if (v) {
            // The conversion is set on the file's variable as well as on the association. When two
            // entries share a source, the variable keeps the factors of the later one, while each
            // association keeps its own.
            v->cnvFactor = factor;
            v->cnvOffset = offset;
            label = variableLabel(*v);
        }
        RImportVariable *iv = addImportVariable(source, label, 2, HUXVariable::BASIC,
                                                HUXVariable::FLOAT, 4, 0, QString());
        iv->setSourceColumns(source, variable(qfSource) ? qfSource : -1, -1, -1);
        setAssociation(target, new RVarAssociation(iv, conversion, factor, offset, yearZero, text));
    }

    // The counts are passed on as written, including those of entries skipped above, so their
    // positions refer to the saved collection.
    if (metaVariableDigits)
        *metaVariableDigits = digitsList(e, "MetaVariables");
    if (variableDigits)
        *variableDigits = digitsList(e, "Variables");

    // Roles and station count come last, when the dimensions, primary variable and associations
    // from the document are in place.
    setDimensionRole(3, RNcDimension::X);
    setDimensionRole(4, RNcDimension::Y);
    setDimensionRole(5, RNcDimension::T);
    updateStationCount();
    return true;
}
