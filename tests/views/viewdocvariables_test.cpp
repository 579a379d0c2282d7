// The variable elements of the view document: ranges of the collection's
// variables, derived variables with their parameters, expressions and
// patches, the passes that build variables using later ones, and the names
// of files taken from a document.

#include "viewfixture.h"
#include "domdifference.h"

#include "allkinds.h"
#include "drvdvartypes.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "restimator.h"
#include "rpatch.h"
#include "rviewdoc.h"
#include "testsupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace viewdocvariables_test {

namespace {

using viewstest::DepthId;
using viewstest::SalinityId;
using viewstest::TemperatureId;
using viewstest::ViewFixture;

// Adds the helpers these tests share: addExpression() puts a variable into the collection,
// document() writes the view out, readDerived() reads variables into the view's set and derived()
// looks up what came of them.
class ViewDocVariables : public ViewFixture
{
protected:
    // The kinds are registered before the base class builds the collection and the view, so they
    // are known by the time a test constructs or reads a derived variable.
    void SetUp() override
    {
        registerAllDerivedKinds();
        ViewFixture::SetUp();
    }

    // In the postfix text "#1" and "#2" stand for the first and second entry of inputs. The text
    // is passed as text parameter 1, behind an empty parameter 0. The tests add an input before
    // the variable that uses it, as with 5001 and 5000. The pointer comes back so that a caller
    // can still set the comment, the range or the error variable.
    RDrvdVariable *addExpression(int id, const QString &postfix, const QVector<int> &inputs)
    {
        int status = HUX::NoErr;
        QString message;
        auto *v = new RDrvdVariable(&status, &message, collection.get(), QStringLiteral("E%1").arg(id),
                                    QStringLiteral("u"), DRVDVART::EXPRESSION, 3, inputs, {}, {},
                                    {QString(), postfix});
        EXPECT_EQ(status, HUX::NoErr) << qPrintable(message);
        EXPECT_EQ(collection->addDerivedVariable(v, id), id);
        return v;
    }

    QDomDocument document() { return RViewDoc::writeViewDocument(view.get()); }

    // The "DerivedVariables" of the text read into the view's emptied set.
    int readDerived(const QString &variables)
    {
        // Wraps the given Variable elements in the root the reader is handed. The result is the
        // number of variables built, which the tests compare with the number they gave.
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(QStringLiteral("<DerivedVariables>") + variables
                                   + QStringLiteral("</DerivedVariables>")));
        return RViewDoc::readDerivedVariables(view.get(), doc.documentElement(), false);
    }

    // Null when the view's set has no variable of this id, which is how a refused or unbuilt one
    // shows.
    RDrvdVariable *derived(int id) const { return view->derivedVariables()->variable(id); }
};

// A limit is written only where it differs from the unset values -1e10 and 1e10, and a variable
// with neither limit set gets no element.
TEST_F(ViewDocVariables, RangesOfTheCollectionsVariables)
{
    // The fixture's drawing widened the ranges to its data: start unset.
    RViewDoc::readBasicVariables(view.get(), collection.get(), QDomElement());
    // The upper limit equals the unset value, so only min_value is expected for this range.
    collection->variable(TemperatureId)->setRange(2.5, 1e10);
    collection->variable(DepthId)->setRange(10.0, 250.0);
    const QDomDocument doc = document();
    const QDomElement basic = doc.documentElement().firstChildElement(QStringLiteral("BasicVariables"));
    ASSERT_FALSE(basic.isNull());
    QStringList written;
    for (QDomElement v = basic.firstChildElement(); !v.isNull(); v = v.nextSiblingElement()) {
        // The names are looked up from a fixed list, so the joined text does not depend on the
        // order in which the document keeps its attributes.
        QStringList attributes;
        for (const QString &name : {QStringLiteral("var_id"), QStringLiteral("min_value"),
                                    QStringLiteral("max_value")})
            if (v.hasAttribute(name))
                attributes << name + QLatin1Char('=') + v.attribute(name);
        written << attributes.join(QLatin1Char(' '));
    }
    // Depth comes first although its range was set last: the elements follow the ids. Salinity
    // still has both limits unset and is absent.
    EXPECT_EQ(written, (QStringList{QStringLiteral("var_id=0 min_value=10 max_value=250"),
                                    QStringLiteral("var_id=1 min_value=2.5")}));
    // firstChild() sees nodes of any kind, while the element loop above stepped over this comment.
    EXPECT_TRUE(basic.firstChild().isComment());

    // Reading resets every range first; ids outside the collection do
    // nothing.
    collection->variable(SalinityId)->setRange(30.0, 40.0);
    // Of the four elements only the first names a variable of the collection; 99 and -1 lie
    // outside it and the last has no id at all.
    QDomDocument other;
    ASSERT_TRUE(other.setContent(QStringLiteral(
        "<BasicVariables><Variable var_id='1' min_value='2.5'/><Variable var_id='99' "
        "min_value='1'/><Variable var_id='-1' max_value='3'/><Variable/></BasicVariables>")));
    RViewDoc::readBasicVariables(view.get(), collection.get(), other.documentElement());
    double lo, hi;
    collection->variable(TemperatureId)->range(&lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(2.5, 1e10));
    // Salinity was given 30 to 40 but is not named in the element, so it has to be back at the
    // unset limits.
    collection->variable(SalinityId)->range(&lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(-1e10, 1e10));

    // A null element names no variable, so only the reset is left; the test relies on the same
    // effect at its start.
    RViewDoc::readBasicVariables(view.get(), collection.get(), QDomElement());
    collection->variable(TemperatureId)->range(&lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(-1e10, 1e10));
    // With no range left to write, the element is omitted rather than written empty.
    EXPECT_TRUE(document().documentElement().firstChildElement(QStringLiteral("BasicVariables")).isNull());
}

TEST_F(ViewDocVariables, DerivedVariablesReadBackAndUseEachOtherInAnyOrder)
{
    EXPECT_TRUE(document().documentElement().firstChildElement(QStringLiteral("DerivedVariables")).isNull());
    // 5000 uses 5001, which comes after it in the document.
    addExpression(5001, QStringLiteral("#1 2 *"), {TemperatureId});
    // For a temperature of 3 and a salinity of 35, 5001 gives 3 * 2 = 6 and 5000 gives 6 + 35 =
    // 41.
    RDrvdVariable *sum = addExpression(5000, QStringLiteral("#1 #2 +"), {5001, SalinityId});
    sum->setComment(QStringLiteral("twice T plus S"));
    // A set lower limit beside an unset upper one: both have to come back as they are.
    sum->setRange(1.0, 1e10);
    sum->setErrorVariableIndex(2);
    const QDomDocument doc = document();
    const QDomElement list = doc.documentElement().firstChildElement(QStringLiteral("DerivedVariables"));
    ASSERT_FALSE(list.isNull());
    QString variables;
    {
        QTextStream stream(&variables);
        // Only the Variable children are copied, because readDerived() puts its own
        // DerivedVariables element around them.
        for (QDomElement v = list.firstChildElement(QStringLiteral("Variable")); !v.isNull();
             v = v.nextSiblingElement(QStringLiteral("Variable")))
            v.save(stream, 0);
    }

    // In the first pass 5000 finds no 5001 in the emptied set and is put off, then 5001 is built
    // from temperature alone. The count adds up both passes.
    EXPECT_EQ(readDerived(variables), 2) << "the second pass builds 5000";
    ASSERT_TRUE(derived(5000));
    ASSERT_TRUE(derived(5001));
    EXPECT_EQ(derived(5000)->inputIds(), (QVector<int>{5001, SalinityId}));
    EXPECT_EQ(derived(5000)->textParam(1), QStringLiteral("#1 #2 +"));
    EXPECT_EQ(derived(5000)->comment(), QStringLiteral("twice T plus S"));
    EXPECT_EQ(derived(5000)->rangeMinimum(), 1.0);
    EXPECT_EQ(derived(5000)->rangeMaximum(), 1e10);
    EXPECT_EQ(derived(5000)->errorVariableIndex(), 2);

    // The whole document reads back the same through a fresh view.
    RView back(&host, collection.get());
    // The new view gets its surface size before it reads, in the same order as SetUp() uses for
    // the first view.
    back.onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
    ASSERT_TRUE(RViewDoc::readViewDocument(&back, doc));
    ASSERT_TRUE(back.derivedVariables()->variable(5000));
    const QDomDocument again = RViewDoc::writeViewDocument(&back);
    // text() joins the character data of the descendants in document order, so this compares
    // content such as the expressions; attributes are not part of it.
    EXPECT_EQ(again.documentElement().firstChildElement(QStringLiteral("DerivedVariables")).text(),
              list.text());
}

TEST_F(ViewDocVariables, PassesEndWhenNothingNewIsBuilt)
{
    // A chain of eleven, each using the next in document order: one more
    // is built per pass, so ten passes leave the first one unbuilt.
    QString chain;
    for (int k = 0; k < 11; ++k) {
        // Variable 6000 + k takes 6001 + k as its input, and the last one, 6010, takes
        // temperature, which exists from the start.
        const int input = k < 10 ? 6001 + k : TemperatureId;
        chain += QStringLiteral("<Variable var_id='%1' type='45' label='C%1'><Input>%2</Input>"
                                "<Expression>#1 1 +</Expression></Variable>")
                     .arg(6000 + k)
                     .arg(input);
    }
    // Pass 1 can build only 6010, pass 2 then 6009, and so on down to 6001 in pass 10; 6000 would
    // need an eleventh.
    EXPECT_EQ(readDerived(chain), 10);
    EXPECT_FALSE(derived(6000));
    EXPECT_TRUE(derived(6001));

    // Refusals: no id, no kind, an id taken, an unknown input, a kind the
    // program does not compute.
    const QString refused = QStringLiteral(
        "<Variable type='45'><Expression>1</Expression></Variable>"
        "<Variable var_id='7000'/>"
        "<Variable var_id='%1' type='45'><Expression>1</Expression></Variable>"
        "<Variable var_id='7001' type='45'><Input>1,777</Input><Expression>1</Expression></Variable>"
        "<Variable var_id='7002' type='9999'/>").arg(TemperatureId);
    // TemperatureId fills the var_id of the third element, an id the collection already uses. In
    // the input list "1,777" the 1 is known, so a single unknown id is enough to refuse a
    // variable.
    EXPECT_EQ(readDerived(refused), 0);
    // The variables 6001 to 6010 of the chain are gone too, since the set is emptied before a
    // read.
    EXPECT_TRUE(view->derivedVariables()->ids().isEmpty());
}

// Each case in the table must still be built: a missing or unusable parameter gets a default or is
// blanked. The reference fields after the loop are refused instead.
TEST_F(ViewDocVariables, KindParametersAreCompletedAsTheyWereWritten)
{
    const struct
    {
        const char *name;
        // The XML parser turns "&amp;#xd;" into the plain characters "&#xd;". The view's reader
        // then makes one line break of these and the blank behind them, so the "2" starts the new
        // line directly.
        QString element;
        // Left empty, the integer parameters are not compared. A missing iParameter gives {0}, and
        // "x,3" gives {0, 3}: the entry that is no number counts as 0 but keeps its place, so the
        // 3 stays second.
        QVector<int> intParams;
        // Compared from text parameter 0 on: the macro file's name, then the expression. A path
        // leading out of the macros folder leaves the name empty while the expression beside it is
        // kept.
        QVector<QString> firstTexts;
    } cases[] = {
        {"expression with a line break",
         QStringLiteral("<Variable var_id='8000' type='45'><Input>1</Input>"
                        "<Expression>#1 &amp;#xd; 2 *</Expression></Variable>"),
         {},
         {QString(), QStringLiteral("#1 \n2 *")}},
        {"macro file kept as a name",
         QStringLiteral("<Variable var_id='8001' type='45'><Input>1</Input>"
                        "<MacroFile>mine.mac</MacroFile><Expression>#1</Expression></Variable>"),
         {},
         {QStringLiteral("mine.mac"), QStringLiteral("#1")}},
        {"macro file outside the macros folder",
         QStringLiteral("<Variable var_id='8002' type='45'><Input>1</Input>"
                        "<MacroFile>../../elsewhere/evil.mac</MacroFile><Expression>#1</Expression>"
                        "</Variable>"),
         {},
         {QString(), QStringLiteral("#1")}},
        {"derivative with its default order",
         QStringLiteral("<Variable var_id='8003' type='10'><Input>1,0</Input></Variable>"),
         {0},
         {}},
        {"parameters that are no numbers",
         QStringLiteral("<Variable var_id='8004' type='10'><Input>1,0</Input>"
                        "<iParameter>x,3</iParameter></Variable>"),
         {0, 3},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(readDerived(c.element), 1);
        // The set holds just this case's variable, so the first entry is the right one whatever
        // its id. value() gives null on an empty list, which the next line catches.
        const RDrvdVariable *v = view->derivedVariables()->variables().value(0);
        ASSERT_TRUE(v);
        if (!c.intParams.isEmpty()) {
            EXPECT_EQ(v->intParams(), c.intParams);
        }
        for (int i = 0; i < c.firstTexts.size(); ++i)
            EXPECT_EQ(v->textParam(i), c.firstTexts[i]) << i;
    }

    // A reference field must be named, and only by a name in the user's
    // "reference/" folder.
    for (const char *name : {"", "../../x", "sub/field", ".."}) {
        SCOPED_TRACE(name);
        // A macro name that cannot be used was only blanked above; here the whole variable is
        // refused, so the count is 0.
        EXPECT_EQ(readDerived(QStringLiteral("<Variable var_id='8100' type='18'><Input>1,0</Input>"
                                             "<DiffReference file_name='%1'/></Variable>")
                                  .arg(QLatin1String(name))),
                  0);
    }
    // Leaving out the DiffReference element has the same result as an empty name.
    EXPECT_EQ(readDerived(QStringLiteral("<Variable var_id='8101' type='18'><Input>1,0</Input>"
                                         "</Variable>")),
              0);
}

TEST_F(ViewDocVariables, PatchIdsAreNotAddedToTheInputsAgainOnEachSave)
{
    // The list reaches the variable as an address cast to quint64, the last constructor argument,
    // so both the list and its patch are made on the heap.
    auto *patches = new QList<RPatch *>;
    auto *patch = new RPatch;
    const float x[] = {0.f, 10.f, 10.f, 0.f};
    const float y[] = {30.f, 30.f, 40.f, 40.f};
    // Four corners go in, and the outline is closed by repeating the first one, hence the five
    // values "0,10,10,0,0" in the document.
    patch->setPoints(4, x, y);
    // The second argument is a position in the variable's inputs, not an id: axis 0 takes input 0,
    // temperature with id 1, and axis 1 takes input 1, salinity with id 2. The document holds the
    // ids, 1 as input_x and 2 as input_y.
    patch->setAxisVarId(0, 0);
    patch->setAxisVarId(1, 1);
    patch->comment = QStringLiteral("box");
    patches->append(patch);
    int status = HUX::NoErr;
    QString message;
    auto *v = new RDrvdVariable(&status, &message, collection.get(), QStringLiteral("P"),
                                QString(), DRVDVART::PATCHES, 2,
                                QVector<int>{TemperatureId, SalinityId}, {}, {}, {},
                                quint64(quintptr(patches)));
    ASSERT_EQ(status, HUX::NoErr) << qPrintable(message);
    ASSERT_EQ(collection->addDerivedVariable(v, 9000), 9000);

    QDomDocument doc = document();
    // Round 0 starts from the variable built above, rounds 1 and 2 from the document the round
    // before wrote, so ids added on a save would pile up and show.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QDomElement variable = doc.documentElement()
                                         .firstChildElement(QStringLiteral("DerivedVariables"))
                                         .firstChildElement(QStringLiteral("Variable"));
        // The patch's own input_x and input_y carry the ids, and the reader gets the input list
        // back from them without an Input element.
        EXPECT_TRUE(variable.firstChildElement(QStringLiteral("Input")).isNull());
        const QDomElement p = variable.firstChildElement(QStringLiteral("Patch"));
        EXPECT_EQ(p.attribute(QStringLiteral("input_x")), QString::number(TemperatureId));
        EXPECT_EQ(p.attribute(QStringLiteral("input_y")), QString::number(SalinityId));
        EXPECT_EQ(p.attribute(QStringLiteral("comment")), QStringLiteral("box"));
        EXPECT_EQ(p.firstChildElement(QStringLiteral("xValues")).text(),
                  QStringLiteral("0,10,10,0,0"));

        RView back(&host, collection.get());
        back.onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
        ASSERT_TRUE(RViewDoc::readViewDocument(&back, doc));
        const RDrvdVariable *read = back.derivedVariables()->variable(9000);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->inputIds(), (QVector<int>{TemperatureId, SalinityId}));
        ASSERT_TRUE(read->patches());
        ASSERT_EQ(read->patches()->size(), 1);
        // The outline read is already closed and must not be closed again: five points stay five.
        EXPECT_EQ(read->patches()->first()->x.size(), 5);
        doc = RViewDoc::writeViewDocument(&back);
    }

    // A broken patch refuses the variable.
    EXPECT_EQ(readDerived(QStringLiteral(
                  "<Variable var_id='9001' type='17'><Patch input_x='1' input_y='2'>"
                  "<xValues>1,2,3</xValues><yValues>1,2</yValues></Patch></Variable>")),
              0);
}

TEST_F(ViewDocVariables, MacroTimeAndReferenceKindsSurviveASavedViewFile)
{
    // A reference field (value lat + lon / 4 every 10 degrees) in the user's
    // "reference/" folder, where a view document's name must point.
    struct UserHost : viewstest::RecordingHost
    {
        QString user;
        QString userFolder() const override { return user; }
    } userHost;
    // The slash at the end is needed because the folder names are joined as plain text, as in the
    // next line.
    userHost.user = dir.filePath(QStringLiteral("user")) + QLatin1Char('/');
    const QString references = userHost.user + QStringLiteral("reference/");
    ASSERT_TRUE(QDir().mkpath(references));
    {
        REstimator field;
        ASSERT_TRUE(field.allocateData(37 * 13, "lon", "lat", "ref", false, false, false, false));
        int n = 0;
        for (int i = 0; i < 37; ++i)
            for (int j = 0; j < 13; ++j, ++n) {
                // i steps through 37 longitudes and j through 13 latitudes. The first point, at
                // -180 and -60, gets the value -60 + -180 / 4 = -105.
                field.x[n] = -180 + 10 * i;
                field.y[n] = -60 + 10 * j;
                field.value[n] = field.y[n] + field.x[n] / 4;
                field.use[n] = 1;
            }
        // n has reached 37 * 13 = 481, the size allocated above.
        field.count = n;
        ASSERT_GT(field.setupGrid(-180, 180, 7.5, -60, 60, 7.5, 37, 13, false), 0);
        // The three writers share this base path, and its last part is the name the DIFFREF case
        // below refers to.
        const QString base = references + QStringLiteral("field");
        ASSERT_EQ(field.writeOaiFile(base, nullptr, true), 0);
        ASSERT_EQ(field.writeOalFile(base, -180, 180, 10, 0, -60, 60, 10, 0), 0);
        ASSERT_EQ(field.writeOagFile(base, nullptr), 0);
    }

    struct Case
    {
        int id;
        int kind;
        QVector<int> inputs;
        QVector<int> intParams;
        QVector<QString> texts;
        const char *child; // the kind's own element
    };
    // The inputs differ on purpose: TIME has none and is described by integers alone, while
    // DIFFREF keeps folder and file name as two separate texts.
    const Case cases[] = {
        {7001, DRVDVART::MACRO, {TemperatureId, SalinityId}, {}, {QString(), QStringLiteral("#2 #1 +")},
         "Expression"},
        {7002, DRVDVART::TIME, {}, {0, 0, 0, 1, 1}, {}, nullptr},
        {7003, DRVDVART::DIFFREF, {TemperatureId, SalinityId, DepthId}, {},
         {references, QStringLiteral("field")}, "DiffReference"},
    };
    for (const Case &c : cases) {
        int status = HUX::NoErr;
        QString message;
        auto *v = new RDrvdVariable(&status, &message, collection.get(),
                                    QStringLiteral("K%1").arg(c.kind), QStringLiteral("u"),
                                    c.kind, 3, c.inputs, c.intParams, {}, c.texts);
        ASSERT_EQ(status, HUX::NoErr) << c.kind << ": " << qPrintable(message);
        // The label and units of the kind, as a reader gives them.
        v->updateLabelAndUnits();
        ASSERT_EQ(collection->addDerivedVariable(v, c.id), c.id);
    }
    // A chain: an expression on the macro variable.
    addExpression(7004, QStringLiteral("#1 2 *"), {7001});

    const QString path = dir.filePath(QStringLiteral("Kinds.xview"));
    ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), path));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // A second opinion from an outside parser, skipped where the tool is not installed; --noout
    // leaves only error messages as output.
    if (!xmllint.isEmpty()) {
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), path});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument saved;
    ASSERT_TRUE(saved.setContent(&file));
    const QDomElement written =
        saved.documentElement().firstChildElement(QStringLiteral("DerivedVariables"));
    // QMap returns its keys in ascending order, so the check of the ids does not depend on their
    // order in the file.
    QMap<int, QDomElement> byId;
    for (QDomElement e = written.firstChildElement(QStringLiteral("Variable")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Variable")))
        byId.insert(e.attribute(QStringLiteral("var_id")).toInt(), e);
    // Stopping here also protects the lookup of 7003 below, since operator[] would insert a null
    // element for a missing key.
    ASSERT_EQ(byId.keys(), (QList<int>{7001, 7002, 7003, 7004}));
    EXPECT_EQ(byId[7003].firstChildElement(QStringLiteral("DiffReference"))
                  .attribute(QStringLiteral("file_name")),
              QStringLiteral("field"))
        << "the name alone, not the folder";

    // The document has only the name "field", so this view needs the host whose userFolder() leads
    // to the files written above. userHost is declared earlier and therefore outlives the view.
    RView back(&userHost, collection.get());
    back.onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
    ASSERT_TRUE(RViewDoc::readViewDocument(&back, saved));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const RDrvdVariable *read = back.derivedVariables()->variable(c.id);
        ASSERT_TRUE(read) << "read back";
        EXPECT_EQ(read->kind(), c.kind);
        EXPECT_EQ(read->inputIds(), c.inputs);
        if (!c.intParams.isEmpty()) {
            EXPECT_EQ(read->intParams(), c.intParams);
        }
        // For DIFFREF text 0 is the full folder again, although the file did not contain it: it
        // comes from the reading view's host.
        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(read->textParam(i), c.texts[i]) << i;
    }
    // 7004 can be built only when 7001 is there, so this also shows that the macro variable serves
    // as an input after reading.
    ASSERT_TRUE(back.derivedVariables()->variable(7004));
    EXPECT_EQ(back.derivedVariables()->variable(7004)->inputIds(), (QVector<int>{7001}));
    // Written again, the variables are the same element by element.
    const auto derivedOnly = [](const QDomDocument &doc) {
        // importNode() with true copies the element and all below it into a new document, which
        // keeps windows and other settings out of the comparison.
        QDomDocument out;
        out.appendChild(out.importNode(
            doc.documentElement().firstChildElement(QStringLiteral("DerivedVariables")), true));
        return out;
    };
    // An empty text means no difference; otherwise the text itself appears in the failure message.
    EXPECT_EQ(viewstest::documentDifference(derivedOnly(RViewDoc::writeViewDocument(&back)),
                                            derivedOnly(saved))
                  .toStdString(),
              "");
}

} // namespace

} // namespace viewdocvariables_test
