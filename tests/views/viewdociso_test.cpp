// The isosurface variables of the view document: the user's entries and
// the set's sample filter round-trip through a saved file (checked by
// xmllint) into a second view; entries that name nothing of the collection,
// the built-in ids and surface values that are no number are not taken.

#include "viewfixture.h"

#include "huxsamplefilter.h"
#include "missingvalues.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rviewdoc.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace viewdociso_test {

namespace {

using viewstest::DepthId;
using viewstest::SalinityId;
using viewstest::TemperatureId;
using viewstest::ViewFixture;

// The three values that identify an isosurface variable, copied out of the set so that entries of
// different sets can be compared without their pointers.
struct Entry
{
    int varId;
    int surfaceId;
    double level;
    // Levels are compared exactly. That suits the values used here, such as 25.0 and 34.5, which a
    // double holds without rounding, and the special levels, which are fixed constants.
    bool operator==(const Entry &o) const
    {
        return varId == o.varId && surfaceId == o.surfaceId && level == o.level;
    }
};

// The entries the user added, in the order of the set's ids. Ids below BuiltInCount are the set's
// own and are skipped, as is an id without a variable.
std::vector<Entry> userEntries(const RIsoSurface *set)
{
    std::vector<Entry> entries;
    for (int id : set->ids())
        if (id >= RIsoSurface::BuiltInCount)
            if (const RIsoSurfaceVar *v = set->variable(id))
                entries.push_back({v->varId(), v->surfaceVarId(), v->surfaceValue()});
    return entries;
}

class ViewDocIso : public ViewFixture
{
protected:
    // The base class has to run first, since it makes the view used here. A set is added just when
    // the view has none; it is given a pointer to the station points of that view's map window.
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (!view->isoSurface())
            view->setIsoSurfaceSet(new RIsoSurface(collection.get(),
                                                   &view->mapWindow()->stationPoints(),
                                                   view->mapWindow()->geographicMap()));
    }

    // The view gets no set from SetUp(), which works on the fixture's view alone. If it has one
    // afterwards, it came from the view itself or from reading, so the tests assert it before
    // using it.
    std::unique_ptr<RView> reopened(const QDomDocument &doc)
    {
        auto back = std::make_unique<RView>(&host, collection.get());
        back->onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
        EXPECT_TRUE(RViewDoc::readViewDocument(back.get(), doc));
        return back;
    }
};

TEST_F(ViewDocIso, EntriesAndTheSetsFilterSurviveASavedFile)
{
    RIsoSurface *set = view->isoSurface();
    // One plain number and two special levels, because the special ones are written as words and
    // take a different way through writer and reader.
    set->add(new RIsoSurfaceVar(set, TemperatureId, DepthId, 25.0), HUX::MissingInt);
    set->add(new RIsoSurfaceVar(set, SalinityId, DepthId, HUX::LastValue), HUX::MissingInt);
    set->add(new RIsoSurfaceVar(set, TemperatureId, SalinityId, HUX::MaximumValue),
             HUX::MissingInt);
    HUXSampleFilter filter;
    // A filter on the set itself, apart from its entries; it must come back with them.
    filter.setValueRange(DepthId, 0.0, 40.0);
    set->setSampleFilter(filter);

    const QString path = dir.filePath(QStringLiteral("Iso.xview"));
    ASSERT_TRUE(view->save(path, false));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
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

    // The written form: a comment before each entry, the words for the
    // special levels, the filter after the entries.
    const QDomElement e = saved.documentElement().firstChildElement(QStringLiteral("IsoSurfaceVariables"));
    ASSERT_FALSE(e.isNull());
    QStringList levels;
    for (QDomElement v = e.firstChildElement(QStringLiteral("IsoVariable")); !v.isNull();
         v = v.nextSiblingElement(QStringLiteral("IsoVariable"))) {
        // previousSibling() also sees comment nodes, while the loop's nextSiblingElement() steps
        // over them.
        EXPECT_TRUE(v.previousSibling().isComment());
        levels << v.attribute(QStringLiteral("surface_value"));
    }
    // Three and not more: the built-in entries of the set are not written.
    ASSERT_EQ(levels.size(), 3);
    EXPECT_EQ(levels[1], QStringLiteral("last"));
    EXPECT_EQ(levels[2], QStringLiteral("maximum"));
    // Compared as a number, since the test does not fix how many digits 25 is written with.
    EXPECT_EQ(levels[0].toDouble(), 25.0);
    EXPECT_EQ(e.lastChildElement().tagName(), QStringLiteral("SampleSelectionCriteria"));

    auto back = reopened(saved);
    ASSERT_TRUE(back->isoSurface());
    EXPECT_EQ(userEntries(back->isoSurface()), userEntries(set));
    // Shows that a range for the depth exists; its limits 0 and 40 are covered by the text
    // comparison below.
    EXPECT_TRUE(back->isoSurface()->sampleFilter().hasRangeFilter(DepthId));
    const QDomDocument again = RViewDoc::writeViewDocument(back.get());
    QString first, second;
    // Both elements are written with the same indent, so the texts are equal only if entries,
    // comments and filter all are.
    QTextStream a(&first), b(&second);
    e.save(a, 1);
    again.documentElement().firstChildElement(QStringLiteral("IsoSurfaceVariables")).save(b, 1);
    EXPECT_EQ(second, first);
}

TEST_F(ViewDocIso, EntriesThatNameNothingAreSkipped)
{
    // Each line an entry; the first two are taken, the one whose unreadable
    // "var_id" reads as 0 (the depth), and the last, whose ids are whole
    // numbers written as reals.
    const QString entries = QStringLiteral(
        "<IsoVariable var_id=\"1\" surface_var_id=\"0\" surface_value=\"30\"/>"
        "<IsoVariable var_id=\"2\" surface_var_id=\"0\" surface_value=\"ten\"/>"
        "<IsoVariable var_id=\"77\" surface_var_id=\"0\" surface_value=\"30\"/>"
        "<IsoVariable var_id=\"1\" surface_var_id=\"-5\" surface_value=\"30\"/>"
        "<IsoVariable var_id=\"100000\" surface_var_id=\"0\" surface_value=\"30\"/>"
        "<IsoVariable var_id=\"x\" surface_var_id=\"0\"/>"
        "<IsoVariable var_id=\"2.9\" surface_var_id=\"0.0\" surface_value=\"12\"/>");
    RView *v = view.get();
    QDomDocument doc = RViewDoc::writeViewDocument(v);
    QDomDocument part;
    // The entries have no common root, so the wrapper element makes them a document that can be
    // parsed; it is then imported, as nodes belong to the document that made them.
    ASSERT_TRUE(part.setContent(QStringLiteral("<IsoSurfaceVariables>") + entries
                                + QStringLiteral("</IsoSurfaceVariables>")));
    doc.documentElement().appendChild(doc.importNode(part.documentElement(), true));
    auto back = reopened(doc);
    ASSERT_TRUE(back->isoSurface());
    // Four of the seven rows remain. "ten" and a missing surface_value both give MissingValue. 2.9
    // is cut to 2, the salinity, and not rounded to 3. The ids 77, -5 and 100000 drop their rows
    // without disturbing the ones after them.
    EXPECT_EQ(userEntries(back->isoSurface()),
              (std::vector<Entry>{{TemperatureId, DepthId, 30.0},
                                  {SalinityId, DepthId, HUX::MissingValue},
                                  {DepthId, DepthId, HUX::MissingValue},
                                  {SalinityId, DepthId, 12.0}}));

    // "nan" and "inf" are numbers to the parser but no surface: "first".
    EXPECT_EQ(RIsoSurfaceVar::isoLevelFromText(QStringLiteral("nan")), HUX::MissingValue);
    EXPECT_EQ(RIsoSurfaceVar::isoLevelFromText(QStringLiteral("inf")), HUX::MissingValue);
    // The counter-check: an ordinary number still passes through unchanged.
    EXPECT_EQ(RIsoSurfaceVar::isoLevelFromText(QStringLiteral("12.5")), 12.5);
}

// A document names its collection: its entries come back only into that
// collection's view. Without the element the set keeps its four built-in
// entries; a document of another collection leaves the set its defaults.
TEST_F(ViewDocIso, EntriesOfAnotherCollectionGiveWayToTheDefaults)
{
    RIsoSurface *set = view->isoSurface();
    set->add(new RIsoSurfaceVar(set, TemperatureId, SalinityId, 34.5), HUX::MissingInt);
    const QDomDocument doc = RViewDoc::writeViewDocument(view.get());
    ASSERT_FALSE(doc.documentElement().firstChildElement(QStringLiteral("IsoSurfaceVariables")).isNull());

    // A separate set over the same collection, filled with its defaults, supplies the expected
    // entries, so they need not be listed here and follow the collection.
    RIsoSurface defaults(collection.get(), &view->mapWindow()->stationPoints(),
                         view->mapWindow()->geographicMap());
    defaults.resetWithDefaults();
    // The defaults must add something beyond the built-in entries. Otherwise the expected list for
    // another collection would be empty, and the rows could not tell defaults from a set left with
    // its built-in entries.
    ASSERT_GT(defaults.count(), RIsoSurface::BuiltInCount);

    struct Case
    {
        const char *name;
        bool otherCollection;
        bool dropElement;
        // User entries expected after reading, without the built-in ones.
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {"same collection", false, false, {{TemperatureId, SalinityId, 34.5}}},
        {"same collection, no element", false, true, {}},
        {"another collection", true, false, userEntries(&defaults)},
        {"another collection, no element", true, true, userEntries(&defaults)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A deep clone is needed because copies of a QDomDocument share one tree; with a plain
        // copy the changed attribute and the removed element would carry over into the next rows.
        QDomDocument copy = doc.cloneNode(true).toDocument();
        QDomElement root = copy.documentElement();
        if (c.otherCollection)
            root.setAttribute(QStringLiteral("collection"), QStringLiteral("Elsewhere"));
        if (c.dropElement)
            root.removeChild(root.firstChildElement(QStringLiteral("IsoSurfaceVariables")));
        auto back = reopened(copy);
        ASSERT_TRUE(back->isoSurface());
        // With one expected entry the count is BuiltInCount + 1. This also catches lost or doubled
        // built-in entries, which userEntries() does not show.
        EXPECT_EQ(back->isoSurface()->count(),
                  RIsoSurface::BuiltInCount + static_cast<int>(c.expected.size()));
        EXPECT_EQ(userEntries(back->isoSurface()), c.expected);
    }
}

} // namespace

} // namespace viewdociso_test
