// The variable elements of the view document: the value ranges of the
// collection's own variables ("BasicVariables") and the view's derived
// variables ("DerivedVariables"), read in passes so that a variable may use
// one defined after it.

#include "rviewdoc.h"

#include "drvdvartypes.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rpatch.h"
#include "rtracegashistory.h"
#include "rview.h"
#include "rviewhost.h"
#include "textutils.h"
#include "xmlhelpers.h"

#include <QDomComment>
#include <QSet>

#include <cmath>
#include <limits>
#include <type_traits>
#include <memory>

namespace {

// These two ends mean that no range was set. They are compared exactly: the writers leave out an
// end that equals its constant, and the readers use the same constant for a missing attribute, so
// an open end survives a save and a read.
constexpr double DocVariablesUnsetMin = -1e10;
constexpr double DocVariablesUnsetMax = 1e10;
// Stands in for a missing "var_id". It lies above every possible variable count, so the range
// check in readBasicVariables skips the element.
constexpr int NoVariable = std::numeric_limits<int>::max();
// Input ids that name no collection variable but are understood by the
// kinds: the section coordinate and the station time of an export.
constexpr int SectionCoordinateInput = 200000;
// As a 32-bit int this is -2147483646. It is stored in "Input" as that negative number, which
// toInt still accepts because it lies inside its lower bound.
constexpr int SpecialInput = int(0x80000002u);
// Bounds the retries in readDerivedVariables. Where each variable needs the one after it, a pass
// resolves one link, so a chain of up to ten variables can be read.
constexpr int MaxPasses = 10;
// More parameters or points than this in one element are damage.
constexpr int MaxListValues = 1000000;

// Keeps six significant digits, so 1234567 is stored as 1.23457e+06. The decimal sign is a point
// in every locale, which leaves the comma free to separate list values.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Real values go through number() and lose digits beyond the sixth, while whole numbers such as
// ids keep all of theirs. An empty list gives empty text, which splitList turns back into an empty
// list.
template <class T> QString joined(const QVector<T> &values)
{
    QStringList parts;
    parts.reserve(values.size());
    for (const T &v : values) {
        if constexpr (std::is_floating_point_v<T>)
            parts << number(v);
        else
            parts << QString::number(v);
    }
    return parts.join(QLatin1Char(','));
}

QStringList splitList(const QString &text)
{
    // Splitting empty text would give one empty part, and that would be read as the value 0. Empty
    // parts inside a list do stay: "1,,3" has three parts, the middle one reading as 0, so later
    // values keep their positions.
    if (text.isEmpty())
        return {};
    QStringList parts = text.split(QLatin1Char(','));
    // An oversized list is dropped whole, not cut short. Parameters then count as absent, and a
    // patch with such a list is refused.
    if (parts.size() > MaxListValues)
        parts.clear();
    return parts;
}

// Whole numbers as the document's value forms read them: the number
// truncated toward zero, 0 for text that is no number.
int toInt(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The range has to be checked before the cast, since converting a double that does not fit an
    // int is undefined. "3.9" gives 3 and "-3.9" gives -3, but "2147483648" gives 0 and not the
    // largest int.
    if (!ok || !std::isfinite(v) || v >= 2147483648.0 || v < -2147483648.0)
        return 0;
    return int(v);
}

// Text that is no number, and also "inf" or "nan", which Qt parses successfully, become 0, so only
// finite values reach the parameters and patch points.
double toDouble(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void appendLabelComment(QDomDocument &doc, QDomElement &parent, const HUXVariable *var)
{
    // The label is there for people who open the document. The readers step from element to
    // element and pass over comments. XML forbids a double hyphen inside a comment, so the text is
    // escaped before it is used.
    QString text = textCodesToUnicode(var->displayLabel());
    RViewDoc::escapeCommentText(text);
    parent.appendChild(doc.createComment(text));
}

// A file name taken from a document names one entry of its folder: no
// folder part, not "." or "..". Empty when the text is not such a name.
QString plainFileName(const QString &text)
{
    const QString name = text.trimmed();
    // Both separators are refused on every platform, since a document may come from another one. A
    // name with a folder part is rejected as a whole and not shortened: "sub/a.txt" gives an empty
    // string, which makes a DIFFREF element fail and leaves a macro without a file.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    return name;
}

// The input positions that the patches of a PATCHES variable use.
QSet<int> patchPositions(const RDrvdVariable *var)
{
    // These are indexes into the variable's input list and not variable ids, because the same id
    // may also stand in the list as an ordinary input.
    QSet<int> positions;
    if (const QList<RPatch *> *patches = var->patches())
        for (const RPatch *p : *patches)
            positions << p->xInput << p->yInput;
    return positions;
}

// Builds the element that readDerivedVariable takes apart. "label" and "unit" keep the raw text
// codes and are what is read back, while "ulabel" and "uunit" are readable copies that the reader
// ignores. An optional attribute is left out when it equals the reader's default, such as -1 for
// "error_id".
QDomElement writeDerived(QDomDocument &doc, const RDrvdVariable *var)
{
    QDomElement e = doc.createElement(QStringLiteral("Variable"));
    e.setAttribute(QStringLiteral("label"), var->label());
    e.setAttribute(QStringLiteral("ulabel"), textCodesToUnicode(var->label()));
    e.setAttribute(QStringLiteral("unit"), var->units());
    e.setAttribute(QStringLiteral("uunit"), textCodesToUnicode(var->units()));
    e.setAttribute(QStringLiteral("var_id"), var->id());
    e.setAttribute(QStringLiteral("type"), var->kind());
    e.setAttribute(QStringLiteral("digits_count"), var->significantDigits());
    if (!var->comment().isEmpty())
        e.setAttribute(QStringLiteral("comment"), var->comment());
    if (var->rangeMinimum() != DocVariablesUnsetMin)
        e.setAttribute(QStringLiteral("min_value"), number(var->rangeMinimum()));
    if (var->rangeMaximum() != DocVariablesUnsetMax)
        e.setAttribute(QStringLiteral("max_value"), number(var->rangeMaximum()));
    if (var->errorVariableIndex() != -1)
        e.setAttribute(QStringLiteral("error_id"), var->errorVariableIndex());

    // The patches' axis ids go with each "Patch" (the reader appends them
    // to the inputs): "Input" holds the others, so a document read and
    // saved again keeps the same inputs.
    const QSet<int> patched = var->kind() == DRVDVART::PATCHES ? patchPositions(var) : QSet<int>();
    // Filtering by position keeps an id that serves twice. With inputs 5, 7, 5 and one patch on
    // positions 1 and 2, only position 0 remains and "Input" holds "5". Filtering by id would lose
    // that 5 as well.
    QVector<int> inputs;
    const QVector<int> all = var->inputIds();
    for (int i = 0; i < all.size(); ++i)
        if (!patched.contains(i))
            inputs << all[i];
    if (!inputs.isEmpty())
        appendTextElement(doc, e, QStringLiteral("Input"), joined(inputs));
    if (!var->intParams().isEmpty())
        appendTextElement(doc, e, QStringLiteral("iParameter"), joined(var->intParams()));
    if (!var->doubleParams().isEmpty())
        appendTextElement(doc, e, QStringLiteral("fParameter"), joined(var->doubleParams()));

    switch (var->kind()) {
    case DRVDVART::MACRO:
    case DRVDVART::EXPRESSION: {
        // The positions 0 and 1 match the order in which completeDocDerivedKindParameters fills
        // the text parameters. The bathymetry paths behind them are not stored, since they are
        // worked out again from the host on reading.
        const QString file = var->textParam(0);
        const QString expression = var->textParam(1).trimmed();
        if (!file.isEmpty())
            appendTextElement(doc, e, QStringLiteral("MacroFile"), file);
        if (!expression.isEmpty())
            appendTextElement(doc, e, QStringLiteral("Expression"), expression);
        break;
    }
    case DRVDVART::PATCHES:
        if (const QList<RPatch *> *patches = var->patches()) {
            for (const RPatch *p : *patches) {
                QDomElement pe = doc.createElement(QStringLiteral("Patch"));
                if (!p->comment.isEmpty())
                    pe.setAttribute(QStringLiteral("comment"), p->comment);
                // A patch holds positions in the input list. They are turned back into variable
                // ids here, because the positions are assigned anew on reading.
                pe.setAttribute(QStringLiteral("input_x"), var->inputId(p->xInput));
                pe.setAttribute(QStringLiteral("input_y"), var->inputId(p->yInput));
                appendTextElement(doc, pe, QStringLiteral("xValues"), joined(p->x));
                appendTextElement(doc, pe, QStringLiteral("yValues"), joined(p->y));
                e.appendChild(pe);
            }
        }
        break;
    case DRVDVART::DIFFREF: {
        QDomElement r = doc.createElement(QStringLiteral("DiffReference"));
        // Only the file name, text parameter 1, is stored. Parameter 0 is the folder, which the
        // reader takes from the current user's settings.
        r.setAttribute(QStringLiteral("file_name"), var->textParam(1));
        e.appendChild(r);
        break;
    }
    default:
        break;
    }
    return e;
}

// Owns the patches while an element is being read, so that every early return frees them. Two
// copies would both delete the same patches, so it is handed on by pointer, and its list must be
// cleared once another object takes the patches over.
struct PatchList
{
    QList<RPatch *> patches;
    ~PatchList() { qDeleteAll(patches); }
};

// The patches of a PATCHES element; false when one is broken.
bool readPatches(const QDomElement &e, QVector<int> *inputIds, PatchList *out)
{
    for (QDomElement pe = e.firstChildElement(QStringLiteral("Patch")); !pe.isNull();
         pe = pe.nextSiblingElement(QStringLiteral("Patch"))) {
        const QStringList xs = splitList(pe.firstChildElement(QStringLiteral("xValues")).text());
        const QStringList ys = splitList(pe.firstChildElement(QStringLiteral("yValues")).text());
        // The points are pairs, so both lists must have the same length and at least one value.
        // Patches read before a broken one stay in the output list and are deleted with it.
        if (xs.isEmpty() || ys.size() != xs.size())
            return false;
        QVector<float> x(xs.size()), y(ys.size());
        for (int i = 0; i < xs.size(); ++i) {
            x[i] = float(toDouble(xs[i]));
            y[i] = float(toDouble(ys[i]));
        }
        auto patch = std::make_unique<RPatch>();
        patch->setPoints(x.size(), x.constData(), y.constData());
        // The position must be taken before the two ids are appended. With two inputs already
        // present, the first patch gets positions 2 and 3 and the next one 4 and 5. A missing axis
        // id reads as 0, which names variable 0.
        const int n = inputIds->size();
        patch->setAxisVarId(0, n);
        patch->setAxisVarId(1, n + 1);
        inputIds->append(intAttribute(pe, QStringLiteral("input_x"), 0));
        inputIds->append(intAttribute(pe, QStringLiteral("input_y"), 0));
        patch->comment = stringAttribute(pe, QStringLiteral("comment"), QString()).trimmed();
        out->patches.append(patch.release());
    }
    return true;
}

// During the passes of readDerivedVariables the answer for an id can change from false to true,
// once the derived variable it names has been added to the collection.
bool knownInput(RCollection *collection, int id)
{
    return id == SectionCoordinateInput || id == SpecialInput || collection->variable(id);
}

// What a derived variable of a view document is built from, beside its
// label, units and kind.
struct DocDerivedParameters
{
    // The order matters: patches refer to their axes by position in this list, so the ids from
    // "Input" come first and the patch axes follow.
    QVector<int> inputIds;
    QVector<int> intParams;
    QVector<double> doubleParams;
    QVector<QString> textParams;
    // Carries an object's address as a number: the map range for LONGITUDE, the patch list for
    // PATCHES. It stays 0 for the other kinds and when there is no map.
    quint64 extra = 0;
    PatchList patches;
};

// The input variables and the integer and real parameters of the element;
// false when an input is no variable of the collection.
bool readDocDerivedParameters(RCollection *collection, const QDomElement &e,
                              DocDerivedParameters *p)
{
    const QDomElement input = e.firstChildElement(QStringLiteral("Input"));
    if (!input.isNull()) {
        for (const QString &part : splitList(input.text())) {
            const int inputId = toInt(part);
            // Failing here is not final. The id may belong to a derived variable further down the
            // document, and a later pass tries the element again.
            if (!knownInput(collection, inputId))
                return false;
            p->inputIds << inputId;
        }
    }
    // A part that is no number becomes 0 and is not skipped, so the parameters after it keep their
    // positions.
    for (const QString &part : splitList(e.firstChildElement(QStringLiteral("iParameter")).text()))
        p->intParams << toInt(part);
    for (const QString &part : splitList(e.firstChildElement(QStringLiteral("fParameter")).text()))
        p->doubleParams << toDouble(part);
    return true;
}

// What the kind takes beside the stored parameters: defaults of missing
// integer parameters, the files it reads, the map or the patches; false
// when the element lacks what the kind needs.
bool completeDocDerivedKindParameters(RView *view, const QDomElement &e, int kind,
                                      DocDerivedParameters *p)
{
    RViewHost *host = view->host();
    const QString install = host ? host->installationFolder() : QString();
    const QString user = host ? host->userFolder() : QString();
    switch (kind) {
    case DRVDVART::DERIVATIVE:
    case DRVDVART::DERIVATIVE2:
    case DRVDVART::INTERPOLATEDVAR:
        if (p->intParams.isEmpty())
            p->intParams = {0};
        break;
    case DRVDVART::MACRO:
    case DRVDVART::EXPRESSION: {
        // The macro file is a name in the user's "macros/" folder.
        const QString file = e.firstChildElement(QStringLiteral("MacroFile")).text().trimmed();
        // A line break in an expression can still be spelled out as escaped characters after the
        // XML has been parsed. Each such sequence, with the space behind it, becomes a newline.
        QString expression = e.firstChildElement(QStringLiteral("Expression")).text().trimmed();
        expression.replace(QStringLiteral("&#xd; "), QStringLiteral("\n"));
        const QString bathymetry = user.isEmpty() ? QString() : user + QStringLiteral("bathymetry/");
        p->textParams = {plainFileName(file), expression,
                         host ? host->utilityFile(QStringLiteral("Gebco1File")) : QString(),
                         bathymetry + QStringLiteral("GEBCO_2014_6x6min_Global.nc"),
                         host ? host->utilityFile(QStringLiteral("Etopo2File")) : QString(),
                         bathymetry + QStringLiteral("ETOPO1_6x6min_Global.nc")};
        break;
    }
    case DRVDVART::TIME:
        // A missing first parameter becomes 0, and a list of one then gets the four defaults: an
        // empty list ends as 0,0,0,1,1 and a list holding 3 as 3,0,0,1,1. Lists of two or more are
        // left as they are.
        if (p->intParams.isEmpty())
            p->intParams << 0;
        if (p->intParams.size() < 2)
            p->intParams << 0 << 0 << 1 << 1;
        break;
    case DRVDVART::TIMEVAR:
        if (p->intParams.size() < 2)
            p->intParams << 0 << 0 << 1 << 1;
        break;
    case DRVDVART::LONGITUDE:
        // The variable reads the map through its range interface, which
        // is not where the map object starts.
        if (RMapWindow *map = view->mapWindow())
            if (RGeographicMap *geo = map->geographicMap())
                p->extra = quint64(quintptr(static_cast<RDrvdMapRange *>(geo)));
        break;
    case DRVDVART::PATCHES:
        // This appends the axis ids to the inputs after readDocDerivedParameters has checked the
        // others, so the caller has to check the list once more.
        if (!readPatches(e, &p->inputIds, &p->patches))
            return false;
        break;
    case DRVDVART::DIFFREF: {
        // The reference field is an entry of the user's "reference/" folder.
        const QDomElement reference = e.firstChildElement(QStringLiteral("DiffReference"));
        const QString name =
            plainFileName(stringAttribute(reference, QStringLiteral("file_name"), QString()));
        if (reference.isNull() || name.isEmpty())
            return false;
        p->textParams = {user + QStringLiteral("reference/"), name};
        break;
    }
    case DRVDVART::GAMMA_N:
        p->textParams = {install + QStringLiteral("include/gamma_n/")};
        break;
    default:
        // A trace gas kind is recognised by having a history file. For other kinds the name is
        // empty and the text parameters stay empty.
        if (const QString file = RTraceGasHistory::fileNameForKind(kind); !file.isEmpty())
            p->textParams = {install + QStringLiteral("include/atmhist/") + file};
        break;
    }
    return true;
}

} // namespace

void RViewDoc::writeBasicVariables(RView *view, QDomDocument &doc, QDomElement &root)
{
    RCollection *collection = view ? view->collection() : nullptr;
    if (!collection)
        return;
    QDomElement e = doc.createElement(QStringLiteral("BasicVariables"));
    for (int id : collection->variableIds(true, false)) {
        const HUXVariable *var = collection->variable(id);
        if (!var)
            continue;
        const double lo = var->rangeMinimum(), hi = var->rangeMaximum();
        // A variable with no limit at all is left out, together with its label comment. If only
        // one end is set, just that attribute is written and the other end reads back as open.
        if (lo == DocVariablesUnsetMin && hi == DocVariablesUnsetMax)
            continue;
        appendLabelComment(doc, e, var);
        QDomElement v = doc.createElement(QStringLiteral("Variable"));
        v.setAttribute(QStringLiteral("var_id"), id);
        if (lo != DocVariablesUnsetMin)
            v.setAttribute(QStringLiteral("min_value"), number(lo));
        if (hi != DocVariablesUnsetMax)
            v.setAttribute(QStringLiteral("max_value"), number(hi));
        e.appendChild(v);
    }
    // The element is added only when it has a variable, so a view without ranges leaves no empty
    // element in the document.
    if (!e.firstChildElement().isNull())
        root.appendChild(e);
}

void RViewDoc::readBasicVariables(RView *view, RCollection *collection, const QDomElement &e)
{
    (void)view;
    if (!collection)
        return;
    const int count = collection->variableCount();
    // All ranges are opened before the element is looked at. Otherwise a variable that the
    // document does not mention would keep the range of the view shown before, also when the whole
    // element is missing.
    for (int id = 0; id < count; ++id)
        if (HUXVariable *var = collection->variable(id))
            var->setRange(DocVariablesUnsetMin, DocVariablesUnsetMax);
    if (e.isNull())
        return;
    for (QDomElement v = e.firstChildElement(QStringLiteral("Variable")); !v.isNull();
         v = v.nextSiblingElement(QStringLiteral("Variable"))) {
        const int id = intAttribute(v, QStringLiteral("var_id"), NoVariable);
        // The id comes from the document and may be negative, too large or missing. Such an entry
        // is skipped and the rest are still read.
        if (id < 0 || id >= count)
            continue;
        if (HUXVariable *var = collection->variable(id))
            var->setRange(doubleAttribute(v, QStringLiteral("min_value"), DocVariablesUnsetMin),
                          doubleAttribute(v, QStringLiteral("max_value"), DocVariablesUnsetMax));
    }
}

void RViewDoc::writeDerivedVariables(RView *view, QDomDocument &doc, QDomElement &root)
{
    RDrvdVariableSet *set = view ? view->derivedVariables() : nullptr;
    if (!set)
        return;
    QDomElement e = doc.createElement(QStringLiteral("DerivedVariables"));
    for (int id : set->ids()) {
        // Ids from the section coordinate upwards are not stored. The loop goes on instead of
        // stopping, so it does not depend on the ids being sorted.
        if (id >= RDrvdVariableSet::SectionCoordinateId)
            continue;
        const RDrvdVariable *var = set->variable(id);
        if (!var)
            continue;
        appendLabelComment(doc, e, var);
        e.appendChild(writeDerived(doc, var));
    }
    if (!e.firstChildElement().isNull())
        root.appendChild(e);
}

// Builds one variable and adds it under the id the document gives it. False covers both a damaged
// element and one whose inputs are not there yet; the caller does not tell them apart and simply
// tries again.
bool RViewDoc::readDerivedVariable(RView *view, const QDomElement &e)
{
    RCollection *collection = view ? view->collection() : nullptr;
    if (!collection)
        return false;
    const int id = intAttribute(e, QStringLiteral("var_id"), -1);
    const int kind = intAttribute(e, QStringLiteral("type"), -1);
    // An id already in use is refused, so nothing is replaced. This also makes elements read in an
    // earlier pass fail in the next one, which keeps them from being added twice.
    if (id == -1 || kind == -1 || collection->variable(id))
        return false;
    const int digits = intAttribute(e, QStringLiteral("digits_count"), 2);
    const QString label = stringAttribute(e, QStringLiteral("label"), QStringLiteral("undefined"));
    const QString units = stringAttribute(e, QStringLiteral("unit"), QStringLiteral("undefined"));
    const QString comment = stringAttribute(e, QStringLiteral("comment"), QString());
    const int errorId = intAttribute(e, QStringLiteral("error_id"), -1);
    const double lo = doubleAttribute(e, QStringLiteral("min_value"), DocVariablesUnsetMin);
    const double hi = doubleAttribute(e, QStringLiteral("max_value"), DocVariablesUnsetMax);

    DocDerivedParameters p;
    if (!readDocDerivedParameters(collection, e, &p)
        || !completeDocDerivedKindParameters(view, e, kind, &p))
        return false;
    // Covers the patch axes added since the first check. They too may name a derived variable that
    // a later pass provides.
    for (int inputId : p.inputIds)
        if (!knownInput(collection, inputId))
            return false;
    if (!RDrvdVariable::checkInputs(collection, kind, p.intParams, &p.inputIds))
        return false;

    std::unique_ptr<QList<RPatch *>> patchList;
    if (kind == DRVDVART::PATCHES) {
        // Moves the patches from the local parameters to a list on the heap, whose address the
        // variable receives. The local list must be cleared, or its destructor would delete
        // patches that the variable still uses.
        patchList = std::make_unique<QList<RPatch *>>(p.patches.patches);
        p.patches.patches.clear();
        p.extra = quint64(quintptr(patchList.get()));
    }
    int status = HUX::NoErr;
    QString message;
    auto var = std::make_unique<RDrvdVariable>(&status, &message, collection, label, units, kind,
                                               digits, p.inputIds, p.intParams, p.doubleParams,
                                               p.textParams, p.extra);
    // The variable owns the patch list from here on, whatever its status.
    patchList.release();
    if (status != HUX::NoErr)
        return false;
    var->updateLabelAndUnits();
    var->setRange(lo, hi);
    var->setErrorVariableIndex(errorId);
    var->setComment(comment);
    // Other elements refer to this variable by its stored id, so any other result counts as
    // failure and the variable is deleted on return. Ownership is given up only after the id has
    // been confirmed.
    if (collection->addDerivedVariable(var.get(), id) != id)
        return false;
    var.release();
    return true;
}

int RViewDoc::readDerivedVariables(RView *view, const QDomElement &e, bool keepSection)
{
    RDrvdVariableSet *set = view ? view->derivedVariables() : nullptr;
    if (!set)
        return 0;
    // The old variables must go first, since their ids would otherwise block those of the
    // document.
    set->clear(keepSection);
    int total = 0;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        int failures = 0;
        const int before = total;
        for (QDomElement v = e.firstChildElement(QStringLiteral("Variable")); !v.isNull();
             v = v.nextSiblingElement(QStringLiteral("Variable"))) {
            if (readDerivedVariable(view, v))
                ++total;
            else
                ++failures;
        }
        // With A using B and B listed second, pass 1 adds B, pass 2 adds A while B fails as
        // already present, and pass 3 adds nothing and ends the loop. A pass without failures ends
        // it at once, so documents in order need one pass.
        if (failures == 0 || total == before)
            break;
    }
    return total;
}
