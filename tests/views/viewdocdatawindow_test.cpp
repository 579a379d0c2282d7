// The data windows of a view document: every setting of a window of each
// scope written and read back into a fresh window, the written XML checked
// by xmllint, absent items giving their defaults and damaged values giving
// defaults instead of odd windows.

#include "rviewdoc.h"

#include "viewscollection.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rcolorpalette.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rpicklist.h"
#include "rprojector.h"
#include "rtextfont.h"
#include "rview.h"
#include "rviewhost.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace viewdocdatawindow_test {

namespace {

// Variables of the test collection.
constexpr int Depth = 0;
// The ids are also written as bare digits in the XML fragments and in expected texts such as
// "2,1,0", so renumbering these constants alone would leave the fragments pointing at other
// variables.
constexpr int Temperature = 1;
constexpr int Salinity = 2;

// Points the views at the temporary folder of the fixture as their user folder, so that what they
// look up there comes from SetUp and not from the machine the tests run on.
class PaletteHost : public RViewHost
{
public:
    // Ends in a slash; SetUp fills it before it constructs a view with this host.
    QString folder;
    QString userFolder() const override { return folder; }
};

// Every setting of a data window as text, keyed by what it is, so that a
// difference names the setting.
using Settings = std::vector<std::pair<std::string, QString>>;

// Fifteen significant digits keep 1000.001 apart from 1000 and print 1e10 as 10000000000, the form
// the expected texts use. With the default of six digits the first would read 1000 and the second
// 1e+10.
QString number(double v)
{
    return QString::number(v, 'g', 15);
}

// Turns the state of a window into a list of named texts in a fixed order. The number of entries
// does not depend on the window, because lists of varying length, such as the contour levels, are
// joined into one entry. That lets expectSameSettings compare two windows by position, while
// settingOf looks an entry up by its name.
Settings settingsOf(RDataWindow *w)
{
    Settings s;
    auto add = [&s](const char *name, const QString &value) { s.emplace_back(name, value); };
    // Joins the numbers with single blanks, flags as 0 or 1: a data mark that is off with colour
    // 17 and size 0.2 becomes "0 17 0.2". The expected texts of the tests rely on this form and on
    // the order of the values in each call.
    auto addNumbers = [&add](const char *name, std::initializer_list<double> values) {
        QStringList parts;
        for (double v : values)
            parts << number(v);
        add(name, parts.join(QLatin1Char(' ')));
    };

    add("scope", QString::number(w->windowScope));
    add("window type", QString::number(w->windowType));
    add("plot mode", QString::number(w->currentPlotMode()));
    // Each axis gives id, kind and reversal, so "1 1 0" is variable 1 of kind 1, not reversed. An
    // axis without a variable is listed as well, with its special id.
    for (int axis = 0; axis < 3; ++axis) {
        const RVarSpec v = w->axisVarSpec(axis);
        // The name is built in a temporary string that lives until the call ends; add copies it
        // into the entry, so no pointer to it stays behind.
        addNumbers(("axis variable " + std::to_string(axis)).c_str(),
                   {double(v.id), double(v.kind), double(w->isAxisReversed(axis))});
    }
    // Scratch variables shared by the getters below. Each group is turned into text before a later
    // getter overwrites it, so a new getter call has to keep its addNumbers directly behind it.
    int i1, i2, i3;
    double d1, d2, d3;
    bool b1, b2, b3;
    QString text;
    {
        // The block keeps these integer names away from the width declared as a double further
        // down for the placement.
        int xId, yId, color, width, style;
        double scale;
        w->getArrows(&xId, &yId, &scale, &color, &width, &style);
        addNumbers("arrows", {double(xId), double(yId), scale, double(color), double(width),
                              double(style)});
    }
    w->getAxisFrameSettings(&b1, &b2, &i1);
    addNumbers("axis frame", {double(b1), double(b2), double(i1)});
    w->getBackgroundAndHighlight(&i1, &i2);
    addNumbers("background and highlight", {double(i1), double(i2)});
    {
        bool draw;
        double pressure;
        int color, width, style;
        w->getIsopycnals(&draw, &pressure, &color, &width, &style);
        addNumbers("isopycnals",
                   {double(draw), pressure, double(color), double(width), double(style)});
    }
    w->getLineStyle(&i1, &i2, &i3);
    addNumbers("line", {double(i1), double(i2), double(i3)});
    w->getSymbol(&i1, &i2, &d1, &d2);
    addNumbers("symbol", {double(i1), double(i2), d1, d2});
    addNumbers("contour flags", {double(w->drawContours), double(w->autoCreateContours)});
    // One text for each level, its fields parted by slashes: value, label size, label count, label
    // colour, line colour, line style, line width, fill colour. "5/10/1/0/7/0/0/-1" is thus the
    // level 5 with label size 10, one label, line colour 7 and fill colour -1.
    QStringList levels;
    // The levels are held in a QMap keyed by value, so they are listed in ascending order whatever
    // the order in which they were set or read.
    for (const RContourLevel &l : w->contourLevels)
        levels << QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8")
                      .arg(number(l.value), number(l.fontSize), QString::number(l.labelCount),
                           number(l.labelColor), number(l.lineColor),
                           QString::number(l.lineStyle), QString::number(l.lineWidth),
                           number(l.fillColor));
    add("contour levels", levels.join(QLatin1Char(' ')));
    w->getGriddingSettings(&b1, &b2, &b3, &d1, &d2);
    addNumbers("gridding", {double(b1), double(b2), double(b3), d1, d2});
    // The file name cannot go through addNumbers and gets an entry of its own; the four numbers
    // are signal-to-noise ratio, an integer setting, the bathymetry value and a second integer
    // setting, by default "50 0 -10000000000 1".
    w->getDivaSettings(&d1, &i1, &text, &d2, &i2);
    addNumbers("diva", {d1, double(i1), d2, double(i2)});
    add("diva bathymetry file", text);
    w->getBadEstimateHiding(&b1, &d1);
    addNumbers("bad estimates", {double(b1), d1});
    w->getDataMark(&b1, &i1, &d1);
    addNumbers("data mark", {double(b1), double(i1), d1});
    w->getOutlierFilter(&b1, &d1, &d2, &d3);
    addNumbers("outlier filter", {double(b1), d1, d2, d3});

    double width, x, height, y;
    w->getNominalPlacement(&width, &x, &height, &y);
    addNumbers("placement", {width, x, height, y});
    double x0, x1, y0, y1;
    w->getAxisRange(&x0, &x1, &y0, &y1);
    addNumbers("axis range", {x0, x1, y0, y1});
    // A window without a projector gives -1 for both axes, so losing the projector on the way
    // through the document shows up as a difference instead of a crash.
    addNumbers("axis types", {double(w->projector ? w->projector->axisType(0) : -1),
                              double(w->projector ? w->projector->axisType(1) : -1)});
    addNumbers("fonts", {w->fixedFontSize(), w->fontScaleFactor()});
    for (int axis = 0; axis < 3; ++axis) {
        int mode;
        double spacing, longSpacing;
        w->getTicSettings(axis, &mode, &spacing, &longSpacing);
        addNumbers(("tics " + std::to_string(axis)).c_str(),
                   {double(mode), spacing, longSpacing});
    }
    const RColorPalette &p = w->palette;
    // Folder and extension are dropped: palettes/Rainbow.pal counts as "Rainbow". The comparison
    // therefore does not depend on the path by which the palette was found.
    add("palette", QFileInfo(p.name()).baseName());
    addNumbers("palette range", {p.rangeMin(), p.rangeMax(), p.nonLinearityStart(),
                                 p.nonLinearityEnd(), double(p.autoAdjustNonLinearity())});
    // The name alone would also match if the palette file had not been loaded, so a few of its
    // colours are compared too.
    add("palette colours", p.color(0).name() + p.color(1).name() + p.color(40).name());
    return s;
}

// Goes on after a difference, so one run lists every setting that differs. The size check guards
// the indexing below; as an ASSERT it leaves this function only, and the calling test carries on.
void expectSameSettings(RDataWindow *expected, RDataWindow *actual, const char *what)
{
    const Settings a = settingsOf(expected);
    const Settings b = settingsOf(actual);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].second, b[i].second) << what << ": " << a[i].first;
}

// Reads all settings again on each call, so the value is the current one.
QString settingOf(RDataWindow *w, const std::string &name)
{
    for (const auto &entry : settingsOf(w)) {
        if (entry.first == name)
            return entry.second;
    }
    // A misspelt name has to fail here: the null string returned next compares equal to an empty
    // one, and a test expecting an empty text, like that of the contour levels, would otherwise
    // pass.
    ADD_FAILURE() << "no setting " << name;
    return QString();
}

// xmllint is an optional tool. Without it the document test is skipped, and the axis title test
// falls back on parsing with Qt alone.
bool haveXmllint()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty();
}

// Returns true when xmllint ended by itself with exit code 0. The output is filled in either case,
// so that the caller can show the messages of a failed run.
bool runXmllint(const QString &path, QString *output)
{
    QProcess lint;
    // xmllint reports errors on the standard error channel; merged, they arrive in the one text
    // that readAll returns.
    lint.setProcessChannelMode(QProcess::MergedChannels);
    // With --noout the parsed document is not echoed, which leaves nothing but messages in the
    // output. The path is an argument of its own, so blanks in it need no quoting.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // False after 30 seconds without an end, and also when the program could not be started; both
    // count as a failed check.
    const bool finished = lint.waitForFinished(30000);
    *output = QString::fromLocal8Bit(lint.readAll());
    // The exit code means something only after a normal exit, hence the status is tested before
    // it.
    return finished && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

// Gives each test two views over one collection. Windows are made and changed in the source view,
// written as XML, and read into the target view, so nothing but the document can carry a setting
// from one to the other.
class ViewDocDataWindow : public ::testing::Test
{
protected:
    // A failed ASSERT in here makes GoogleTest skip the body of the test, so the tests may use the
    // collection and both views without checking them. The views come last because they are given
    // the host and the collection.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Windows.hux")), 6);
        ASSERT_TRUE(collection);
        // QTemporaryDir returns its path without a trailing separator; it is added here because
        // the host hands the string out unchanged.
        host.folder = dir.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("palettes")));
        QFile pal(dir.filePath(QStringLiteral("palettes/Rainbow.pal")));
        ASSERT_TRUE(pal.open(QIODevice::WriteOnly));
        pal.write("  0  1.000  0.000  0.000\n  1  0.000  1.000  0.000\n  2  0.000  0.000  1.000\n");
        // Closing flushes the three rows to the disk before a palette is built from this file.
        pal.close();
        source = std::make_unique<RView>(&host, collection.get());
        target = std::make_unique<RView>(&host, collection.get());
    }

    // The four geometry numbers differ from each other and from the default placement "1 0 1 0",
    // so a value that is dropped or swapped on the way through the document shows in the
    // "placement" setting.
    RDataWindow *addWindow(RDataWindow::WindowScope scope, int x, bool xReversed, int y,
                           bool yReversed, int z)
    {
        return source->addDataWindow(nullptr, scope, 9.0, 2.5, 7.25, 3.0, x, xReversed, y,
                                     yReversed, z, false);
    }

    // The window's element in a whole document, as text.
    QString documentText(RDataWindow *w)
    {
        // Wraps the element in a complete document with declaration and root, which is what both
        // xmllint and QDomDocument need to parse it. The declaration says UTF-8, so callers that
        // store the text in a file have to write it with toUtf8.
        QDomDocument doc;
        doc.appendChild(doc.createProcessingInstruction(
            QStringLiteral("xml"),
            QStringLiteral("version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"")));
        QDomElement root = doc.createElement(QStringLiteral("View"));
        doc.appendChild(root);
        // The window's own view: its boxes name that view's canvas.
        RView *owner = target->dataWindows().contains(w) ? target.get() : source.get();
        root.appendChild(RViewDoc::writeDataWindow(doc, owner, w));
        // An indent of 0 still breaks lines but adds no leading blanks. The text depends on the
        // content alone, which lets a test compare two documents as strings.
        return doc.toString(0);
    }

    // Reads the first "DataWindow" of the text into the target view.
    RDataWindow *readText(const QString &text, int version = 20)
    {
        // Returns null when the reader refuses the element. A text that does not parse is reported
        // by the EXPECT and then ends the same way, since the element found in the empty document
        // is null; an ASSERT is not possible in a function that returns a value.
        QDomDocument doc;
        QString error;
        EXPECT_TRUE(doc.setContent(text, &error)) << qPrintable(error);
        const QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("DataWindow"));
        RDataWindow *w = RViewDoc::readDataWindow(target.get(), version, e);
        // Index 0 appends: six fragments read one after the other leave six windows in the target
        // view. Refused windows are not added. Tests that leave out this step own the window
        // themselves and hold it in a unique_ptr.
        if (w)
            target->setDataWindow(w, 0);
        return w;
    }

    // The fragment has to have "DataWindow" at its top level, because readText looks for it among
    // the direct children of the root.
    RDataWindow *readFragment(const QString &fragment)
    {
        return readText(QStringLiteral("<View>") + fragment + QStringLiteral("</View>"));
    }

    // Writes and reads with the default version 20, so the window's own sample selection is read
    // as well; version 16 would leave it out.
    RDataWindow *roundTrip(RDataWindow *w) { return readText(documentText(w)); }

    QString palettePath() const { return dir.filePath(QStringLiteral("palettes/Rainbow.pal")); }

    // Gives 0 for an id the collection does not have and for a variable without a set of quality
    // flags.
    int schemeIdOf(int varId) const
    {
        const HUXVariable *var = collection->variable(varId);
        return var && var->qualityFlagSet() ? var->qualityFlagSet()->id() : 0;
    }

    // Members are destroyed from the last to the first: the views go before the host and the
    // collection they were given, and the folder is removed when the collection using its file is
    // gone. Keep this order when adding members.
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    PaletteHost host;
    std::unique_ptr<RView> source;
    std::unique_ptr<RView> target;
};

// --- Round trip of every setting ---

struct SettingsCase
{
    const char *name;
    RDataWindow::WindowScope scope;
    // Variable ids of the axes. Special ids such as RVarSpec::NoId and SectionCoordinateId are
    // allowed, but the set has to suit the scope.
    int x, y, z;
    bool xReversed, yReversed;
    // Changes the new window before it is written. The palette path is passed in because the
    // temporary folder is known only when the test runs, not when this table is built.
    std::function<void(RDataWindow *, const QString &palette)> apply;
};

// Values are chosen away from the defaults where possible, since a setting that was not written
// would otherwise read back correctly by accident. The third entry is also used by position in
// WrittenDocumentPassesXmllint; put new cases at the end.
const SettingsCase settingsCases[] = {
    {"station profile with styles", RDataWindow::STATION, Temperature, Depth,
     RVarSpec::NoId, false, true,
     [](RDataWindow *w, const QString &) {
         // An absent attribute pair reads as "-1 2", so 5 and 1 both have to come from the
         // document.
         w->setBackgroundAndHighlight(5, 1);
         w->setAxisFrameSettings(false, true, 3);
         w->setLineStyle(4, 3, 2);
         w->setSymbol(3, 6, 2.5, 0.75);
         w->setIsopycnals(true, 1000.0, 9, 2, 1);
         w->setDataMark(true, 12, 0.35);
         w->setFixedFontSize(12.0);
         w->setFontScaleFactor(1.5);
         // Both ranges start at their larger end, x too although its axis is not marked as
         // reversed, so the direction of a range has to survive along with its numbers.
         w->setAxisRanges(30.0, 0.0, 4000.0, 0.0, RProjector::Linear, RProjector::Linear);
         w->setTicSettings(0, 2, 5.0, 10.0);
         w->setTicSettings(1, 0, 250.0, 1000.0);
     }},
    {"scatter arrows", RDataWindow::SCATTER, Salinity, Temperature, Depth, true, false,
     [](RDataWindow *w, const QString &palette) {
         // The reader ignores the arrows in other plot modes, so the mode is part of what makes
         // the next line read back.
         w->setPlotMode(RDataWindow::Arrows);
         // The colour -2 is a special value that has to be kept; the next lower one, -3, is
         // treated as damage and read as 0, as damageCases shows.
         w->setArrows(Depth, Salinity, 2.5, -2, 3, 1);
         w->setWindowType(1);
         // These are the standard parameters. Other numbers would not read back, as
         // OutlierFilterReadsBackWithItsStandardParameters shows with 4, 2.5 and 0.5.
         w->setOutlierFilter(true, 3.0, 1.5, 1.5);
         // The mark is off with the very values an absent element gives, "0 17 0.2", so the
         // comparison holds whether or not the element is written.
         w->setDataMark(false, 17, 0.2);
         w->setPalette(RColorPalette(-2.0, 30.0, -0.25, 0.5, palette));
         // A logarithmic axis needs a range above zero, hence 1 to 1000 for x; the other axis
         // takes a different transform so that mixing up the two is noticed.
         w->setAxisRanges(1.0, 1000.0, -2.0, 30.0, RProjector::Logarithmic,
                          RProjector::StretchedMiddle);
         w->setTicSettings(2, 2, 1.0, 5.0);
     }},
    {"section DIVA field with contours", RDataWindow::SECTION, RVarSpec::SectionCoordinateId,
     Depth, Temperature, false, true,
     [](RDataWindow *w, const QString &palette) {
         // DIVA settings are written in this mode only among the gridding modes tested here; under
         // quick gridding they are left out of the document.
         w->setPlotMode(RDataWindow::DivaGridding);
         // With automatic scale lengths switched off, the two lengths are the window's own. They
         // differ, so exchanging x and y would show.
         w->setGriddingSettings(false, false, true, 12.5, 7.75);
         w->setDivaSettings(25.0, 1, QStringLiteral("topo/gebco.nc"), -4500.0, 0);
         // The setter keeps the bathymetry of map windows only; the document
         // keeps it for every window.
         w->divaBathymetryFile = QStringLiteral("topo/gebco.nc");
         w->divaBathymetryValue = -4500.0;
         w->setBadEstimateHiding(false, 4.5);
         QMap<double, RContourLevel> levels;
         // The key in the map repeats the value of the level. The three levels vary the styles and
         // include the negative colours -1 and -2, which have to pass through unchanged.
         levels.insert(2.0, RContourLevel(2.0, 3.0, 1, 2, 2, 5.0, 8.0, 40.0));
         levels.insert(4.5, RContourLevel(4.5, -1.0, 0, 0, 1, 0.0, 10.0, -1.0));
         levels.insert(10.0, RContourLevel(10.0, -2.0, 2, 4, 0, 7.0, 12.0, -2.0));
         w->setContours(&levels, true, true);
         RColorPalette p(0.0, 25.0, -0.1, 0.1, palette);
         // Off by default, so a lost flag changes the last number of "palette range" from 1 to 0.
         p.setAutoAdjustNonLinearity(true);
         w->setPalette(p);
         w->setAxisRanges(0.0, 1250.0, 5000.0, 0.0, RProjector::Linear, RProjector::Linear);
     }},
    {"scatter DIVA field keeping a bathymetry it does not use", RDataWindow::SCATTER,
     Salinity, Temperature, Depth, false, false,
     [](RDataWindow *w, const QString &) {
         w->setPlotMode(RDataWindow::DivaGridding);
         // Left from when the window showed a map: the setter would not take
         // it for this window, but the window keeps it.
         w->divaBathymetryFile = QStringLiteral("etopo.nc");
         w->divaBathymetryValue = -200.0;
     }},
    {"section quick gridding", RDataWindow::SECTION, RVarSpec::SectionCoordinateId, Depth,
     Salinity, false, false,
     [](RDataWindow *w, const QString &) {
         w->setPlotMode(RDataWindow::QuickGridding);
         w->setGriddingSettings(true, true, false, 2.0, 2.0);
         w->setBadEstimateHiding(true, 3.0);
         QMap<double, RContourLevel> levels;
         levels.insert(34.5, RContourLevel(34.5, 0.0, 0, 0, 1, 0.0, 10.0, -1.0));
         // Both contour flags are off although a level exists: the levels have to be kept even
         // when they are not drawn.
         w->setContours(&levels, false, false);
     }},
    {"surface weighted field", RDataWindow::SURFACE, 0, 1, 2, false, false,
     [](RDataWindow *w, const QString &) {
         w->setPlotMode(RDataWindow::WeightedGridding);
         w->setGriddingSettings(true, false, false, 5.0, 3.25);
         w->setBadEstimateHiding(true, 2.0);
         w->setSymbol(1, 2, 0.8, 0.3);
         w->setBackgroundAndHighlight(15, 3);
     }},
    {"surface numbers", RDataWindow::SURFACE, 0, 1, 2, false, false,
     [](RDataWindow *w, const QString &) {
         w->setPlotMode(RDataWindow::Numbers);
         w->setDataMark(true, 3, 0.5);
     }},
    {"scatter sized dots", RDataWindow::SCATTER, Temperature, Salinity, Depth, false, false,
     [](RDataWindow *w, const QString &) {
         w->setPlotMode(RDataWindow::SizedDots);
         // Six digits would write both ends as 1000.
         w->setAxisRanges(1000.0, 1000.001, 0.0, 100.0, RProjector::Linear,
                          RProjector::Linear);
     }},
};

// Compares twice, since each check sees what the other misses: the settings catch a value the
// reader drops or changes, and the second document catches differences in items that settingsOf
// does not list.
TEST_F(ViewDocDataWindow, EverySettingOfEachScopeReadsBack)
{
    for (const SettingsCase &c : settingsCases) {
        RDataWindow *w = addWindow(c.scope, c.x, c.xReversed, c.y, c.yReversed, c.z);
        ASSERT_TRUE(w) << c.name;
        // Has to come before roundTrip, as the document is a snapshot of the window at the moment
        // of writing.
        c.apply(w, palettePath());
        RDataWindow *back = roundTrip(w);
        ASSERT_TRUE(back) << c.name;
        expectSameSettings(w, back, c.name);
        // Written again, the read window gives the same document.
        EXPECT_EQ(documentText(back), documentText(w)) << c.name;
    }
}

// Checks that the defaults of the reader agree with those of a window just created. Were they to
// drift apart, items left out of the document as defaults would come back with other values.
TEST_F(ViewDocDataWindow, FreshWindowsOfEachScopeReadBackUnchanged)
{
    const struct
    {
        RDataWindow::WindowScope scope;
        int x, y, z;
    } windows[] = {{RDataWindow::STATION, Temperature, Depth, RVarSpec::NoId},
                   {RDataWindow::SCATTER, Salinity, Temperature, Depth},
                   {RDataWindow::SECTION, RVarSpec::SectionCoordinateId, Depth, Temperature},
                   {RDataWindow::SURFACE, 0, 1, 2}};
    for (const auto &c : windows) {
        RDataWindow *w = addWindow(c.scope, c.x, false, c.y, false, c.z);
        ASSERT_TRUE(w);
        RDataWindow *back = roundTrip(w);
        ASSERT_TRUE(back);
        // The temporary string behind qPrintable lives until the call returns, which is long
        // enough for the messages printed inside it.
        expectSameSettings(w, back, qPrintable(QStringLiteral("scope %1").arg(c.scope)));
    }
}

// The map exists in the target view only. The source window is written without one, so the map of
// the window read back can come only from the view it is read into.
TEST_F(ViewDocDataWindow, LonLatWindowDrawsInTheMapOfTheView)
{
    auto *map = new RGeographicMap(0, 360, -90, 90);
    ASSERT_TRUE(target->createMapWindow(map, 18.0, 1.0, 9.0, 1.0));
    RDataWindow *w = addWindow(RDataWindow::SCATTER, RVarSpec::LongitudeId, false,
                               RVarSpec::LatitudeId, false, Temperature);
    RDataWindow *back = roundTrip(w);
    ASSERT_TRUE(back);
    // Compares pointers: the window has to share the very map object of the map window, not hold
    // an equal copy.
    EXPECT_EQ(back->geographicMap(), target->mapWindow()->geographicMap());

    // Without a map window the same element gives a window of plain axes.
    RView plain(&host, collection.get());
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(documentText(w)));
    // Read straight into the local view without being added to it, so the pointer owns the window.
    // Being declared after the view, it is destroyed before it.
    std::unique_ptr<RDataWindow> lone(RViewDoc::readDataWindow(
        &plain, doc.documentElement().firstChildElement(QStringLiteral("DataWindow"))));
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->geographicMap(), nullptr);
}

// --- The written XML ---

TEST_F(ViewDocDataWindow, WrittenDocumentPassesXmllint)
{
    RDataWindow *w = addWindow(RDataWindow::SECTION, RVarSpec::SectionCoordinateId, false,
                               Depth, true, Temperature);
    // The skip ends the test at once; nothing below runs without xmllint.
    if (!haveXmllint())
        GTEST_SKIP() << "xmllint is not installed";
    // Entry 2 is the section with the DIVA field, contours and palette. The window made above has
    // the same scope and axes as that entry.
    settingsCases[2].apply(w, palettePath());
    const QString path = dir.filePath(QStringLiteral("window.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(documentText(w).toUtf8());
    // xmllint is another process and sees the whole text only after it has been flushed to the
    // disk.
    file.close();
    QString output;
    EXPECT_TRUE(runXmllint(path, &output)) << qPrintable(output);
}

// XML forbids two hyphens in a row inside a comment and a hyphen right before its end. The labels
// cover both: hyphens in the middle, in longer runs, at the end, and a label that is nothing else.
TEST_F(ViewDocDataWindow, AxisTitlesStandAsCommentsThatKeepTheDocumentWellFormed)
{
    const char *const labels[] = {"T--S", "A---B", "Slope -", "x ----", "-"};
    for (const char *label : labels) {
        collection->variable(Temperature)->setLabel(QString::fromLatin1(label));
        // Without units the title ends with the label, so a trailing hyphen of the label really
        // reaches the end of the comment.
        collection->variable(Temperature)->setUnits(QString());
        RDataWindow *w =
            addWindow(RDataWindow::STATION, Temperature, false, Depth, true, RVarSpec::NoId);
        const QString text = documentText(w);
        const QString path = dir.filePath(QStringLiteral("titles.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        QString output;
        // Without xmllint the checks below still run; they parse the text with Qt and look at the
        // comment itself.
        if (haveXmllint()) {
            EXPECT_TRUE(runXmllint(path, &output)) << label << ": " << qPrintable(output);
        }

        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(text)) << label;
        // The title is the first node below "AxisVariables". A comment is no element, so
        // firstChild is needed here where the steps above use firstChildElement.
        const QString comment = doc.documentElement()
                                    .firstChildElement(QStringLiteral("DataWindow"))
                                    .firstChildElement(QStringLiteral("AxisVariables"))
                                    .firstChild()
                                    .toComment()
                                    .data();
        EXPECT_FALSE(comment.contains(QLatin1String("--"))) << label;
        EXPECT_FALSE(comment.endsWith(QLatin1Char('-'))) << label;
        // The two checks above hold for an empty text as well; comparing the whole text for one
        // label also proves that a comment was written.
        if (QLatin1String(label) == QLatin1String("T--S")) {
            EXPECT_EQ(comment, QStringLiteral("T2-S"));
        }
        EXPECT_TRUE(readText(text)) << label;
    }
}

// A window with default settings writes three child elements and no colour attributes. What is
// missing here must have the same default in the reader, which the tests of fresh windows and of
// absent items cover.
TEST_F(ViewDocDataWindow, DefaultsAreLeftOutOfTheDocument)
{
    RDataWindow *w =
        addWindow(RDataWindow::STATION, Temperature, false, Depth, true, RVarSpec::NoId);
    // Gives the data mark exactly the values that an absent element stands for, so that it has no
    // reason to appear.
    w->setDataMark(false, 17, 0.2);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(documentText(w)));
    const QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("DataWindow"));
    QStringList children;
    // Steps from element to element, so comments between them would not count.
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        children << c.tagName();
    EXPECT_EQ(children, (QStringList{QStringLiteral("AxisVariables"), QStringLiteral("Modes"),
                                     QStringLiteral("Window")}));
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("background_color")));
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("highlight_style")));
    EXPECT_TRUE(e.firstChildElement(QStringLiteral("AxisVariables"))
                    .firstChildElement(QStringLiteral("zAxis"))
                    .isNull());
}

// Sets DIVA values that all differ from the defaults in a window that grids in another way, and
// expects them to be gone after reading.
TEST_F(ViewDocDataWindow, GriddingOfOtherModesCarriesNoDivaSettings)
{
    RDataWindow *w = addWindow(RDataWindow::SCATTER, Salinity, false, Temperature, false, Depth);
    w->setPlotMode(RDataWindow::QuickGridding);
    w->setDivaSettings(20.0, 1, QStringLiteral("b.nc"), -10.0, 0);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(documentText(w)));
    const QDomElement g = doc.documentElement()
                              .firstChildElement(QStringLiteral("DataWindow"))
                              .firstChildElement(QStringLiteral("Gridding"));
    ASSERT_FALSE(g.isNull());
    // Tests the prefix instead of a list of names, so DIVA attributes added to the writer later
    // are covered too.
    for (int i = 0; i < g.attributes().count(); ++i)
        EXPECT_FALSE(g.attributes().item(i).nodeName().startsWith(QLatin1String("DIVA")))
            << qPrintable(g.attributes().item(i).nodeName());
    RDataWindow *back = roundTrip(w);
    ASSERT_TRUE(back);
    // The values set were 20, 1, -10 and 0 in this order; none of them comes back.
    EXPECT_EQ(settingOf(back, "diva"), QStringLiteral("50 0 -10000000000 1"));
    EXPECT_EQ(settingOf(back, "diva bathymetry file"), QString());
}

// The document keeps that the filter is active but not its numbers: 4, 2.5 and 0.5 come back as
// the standard 3, 1.5 and 1.5.
TEST_F(ViewDocDataWindow, OutlierFilterReadsBackWithItsStandardParameters)
{
    RDataWindow *w = addWindow(RDataWindow::SCATTER, Salinity, false, Temperature, false, Depth);
    w->setOutlierFilter(true, 4.0, 2.5, 0.5);
    RDataWindow *back = roundTrip(w);
    ASSERT_TRUE(back);
    EXPECT_EQ(settingOf(back, "outlier filter"), QStringLiteral("1 3 1.5 1.5"));
}

// --- Sample selection of the window ---

TEST_F(ViewDocDataWindow, SampleSelectionOfTheWindowReadsBack)
{
    RDataWindow *w = addWindow(RDataWindow::SCATTER, Salinity, false, Temperature, false, Depth);
    const HUXQualityFlagSet scheme(schemeIdOf(Temperature));
    // The flags with index 1 and 2 are rejected below, which takes a scheme of at least three.
    ASSERT_GE(scheme.flagCount(), 3);
    QBitArray accepted = HUXSampleFilter::allFlags();
    // A set bit means that the flag is accepted, its index being the flag code. The cast keeps
    // codes above 127 from becoming negative indexes where char is signed.
    accepted.clearBit(static_cast<unsigned char>(scheme.flagCode(1)));
    accepted.clearBit(static_cast<unsigned char>(scheme.flagCode(2)));
    HUXSampleFilter filter;
    filter.setAcceptedFlags(Depth, accepted);
    filter.setAcceptedFlags(Temperature, accepted);
    filter.setAcceptedFlags(Salinity, accepted);
    filter.setValueRange(Depth, 10.0, 500.0);
    w->setSampleFilter(filter);

    const QString text = documentText(w);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text));
    const QDomElement criteria = doc.documentElement()
                                     .firstChildElement(QStringLiteral("DataWindow"))
                                     .firstChildElement(QStringLiteral("SampleSelectionCriteria"));
    ASSERT_FALSE(criteria.isNull());
    // One entry for the variables of one scheme and the same flags: the
    // others from the last on, then the first.
    const QDomElement quality = criteria.firstChildElement();
    EXPECT_EQ(quality.attribute(QStringLiteral("var_ids")), QStringLiteral("2,1,0"));
    // The document lists the rejected codes, those whose bits were cleared, not the accepted ones.
    EXPECT_EQ(quality.firstChildElement(QStringLiteral("QualityFilter")).text(),
              QStringLiteral("%1,%2")
                  .arg(int(static_cast<unsigned char>(scheme.flagCode(1))))
                  .arg(int(static_cast<unsigned char>(scheme.flagCode(2)))));
    // The depth range stands in a second entry of its own, although depth also appears in the
    // quality entry.
    const QDomElement range = quality.nextSiblingElement().firstChildElement();
    EXPECT_EQ(range.attribute(QStringLiteral("min_value")), QStringLiteral("10"));
    EXPECT_EQ(range.attribute(QStringLiteral("max_value")), QStringLiteral("500"));

    RDataWindow *back = readText(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sampleFilter == filter) << qPrintable(back->sampleFilter.stateText());
    // Documents up to 0.16 keep the criteria under the root, for all
    // windows: the caller sets them.
    RDataWindow *legacy = readText(text, 16);
    ASSERT_TRUE(legacy);
    EXPECT_TRUE(legacy->sampleFilter.isEmpty());
}

// Each entry mixes usable and useless parts. Of "77,x,1" only variable 1 exists, and of "999,a,-3"
// and the real code only the last is a flag. The second entry has a scheme id and a minimum that
// are no numbers, and the third names the unknown variable 55 next to variable 0.
TEST_F(ViewDocDataWindow, SampleSelectionSkipsWhatNamesNothing)
{
    const QString code = QString::number(
        int(static_cast<unsigned char>(HUXQualityFlagSet(schemeIdOf(Temperature)).flagCode(1))));
    RDataWindow *w = readFragment(
        QStringLiteral(
            "<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"0\"/>"
            "</AxisVariables><SampleSelectionCriteria>"
            "<SampleSelectionEntry var_ids=\"77,x,1\"><QualityFilter schema_id=\"%1\">"
            "999,a,-3,%2</QualityFilter></SampleSelectionEntry>"
            "<SampleSelectionEntry var_ids=\"2\"><QualityFilter schema_id=\"many\">%2"
            "</QualityFilter><RangeFilter min_value=\"x\"/></SampleSelectionEntry>"
            "<SampleSelectionEntry var_id=\"55\" var_ids=\"0\"><RangeFilter min_value=\"1\"/>"
            "</SampleSelectionEntry></SampleSelectionCriteria></DataWindow>")
            .arg(schemeIdOf(Temperature))
            .arg(code));
    ASSERT_TRUE(w);
    const HUXSampleFilter &f = w->sampleFilter;
    // Salinity must not appear: the scheme "many" of its entry matches none.
    EXPECT_EQ(f.qualityFilterVars(), QList<int>{Temperature});
    // One rejected flag is left of the four codes in the list.
    EXPECT_EQ(f.acceptedFlags(Temperature).count(false), 1);
    EXPECT_FALSE(f.hasRangeFilter(-1));
}

// Up to 0.16 the criteria under the root apply to all windows and override a window's own; from
// 0.17 on each window has its own. The two minima, 10 at the root and 20 in the first window, tell
// which one was used.
TEST_F(ViewDocDataWindow, LegacyDocumentsGiveTheirOneSelectionToEveryWindow)
{
    const QString windows = QStringLiteral(
        "<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"0\"/></AxisVariables>"
        "%1</DataWindow><DataWindow><AxisVariables><xAxis var_id=\"2\"/><yAxis var_id=\"1\"/>"
        "</AxisVariables></DataWindow>");
    const QString criteria = QStringLiteral(
        "<SampleSelectionCriteria><SampleSelectionEntry var_ids=\"0\">"
        "<RangeFilter min_value=\"%1\" max_value=\"100\"/></SampleSelectionEntry>"
        "</SampleSelectionCriteria>");
    const struct
    {
        // The part after the point counts as a whole number: 0.9 is older than 0.16 and 0.17,
        // though as a decimal fraction it would be larger.
        const char *version;
        // The collection of the fixture is "Windows". With another name in the document the root's
        // criteria are not applied, as their variable ids belong to that other collection.
        const char *collectionName;
        double expectedMinimum; // of depth in both windows; 1e10 none
    } cases[] = {{"0.16", "Windows", 10.0}, {"0.9", "Windows", 10.0}, {"0.17", "Windows", 20.0},
                 {"0.16", "Other", 1e10}};
    for (const auto &c : cases) {
        // The root's criteria say 10, the first window's own 20.
        const QString text =
            QStringLiteral("<View collection=\"%1\" xview=\"%2\">%3%4</View>")
                .arg(QLatin1String(c.collectionName), QLatin1String(c.version),
                     windows.arg(criteria.arg(20)), criteria.arg(10));
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(text));
        ASSERT_TRUE(RViewDoc::readViewDocument(target.get(), doc)) << c.version;
        // Also shows that a document replaces the windows of the view: the target is the same in
        // all rounds, yet it holds two each time.
        ASSERT_EQ(target->dataWindowCount(), 2) << c.version;
        // Data windows are counted from 1.
        const HUXSampleFilter::Range first = target->dataWindow(1)->sampleFilter.valueRange(Depth);
        if (c.expectedMinimum == 1e10) {
            EXPECT_TRUE(target->dataWindow(1)->sampleFilter.isEmpty()) << c.collectionName;
            // Nothing else to compare for the foreign collection; going on also keeps 1e10, used
            // here as a mark for "none", out of the comparisons below.
            continue;
        }
        EXPECT_EQ(first.first, c.expectedMinimum) << c.version;
        const HUXSampleFilter &second = target->dataWindow(2)->sampleFilter;
        if (c.expectedMinimum == 10.0) {
            EXPECT_EQ(second.valueRange(Depth).first, 10.0) << c.version;
        } else {
            EXPECT_TRUE(second.isEmpty()) << c.version;
        }
    }
}

// Patterns belong to text variables and ranges to numeric ones. The collection of the fixture is
// replaced by one with an additional text variable, so this test uses its own view and not the
// target view.
TEST_F(ViewDocDataWindow, TextPatternsAndRangesGoWithTheirKindOfVariable)
{
    const QString path = dir.filePath(QStringLiteral("Bottles.hux"));
    {
        QList<HUXVariable *> data = binarytest::profileVariables();
        data << binarytest::dataVariable(QStringLiteral("Bottle"), binarytest::V::TEXT, 8);
        ASSERT_TRUE(binarytest::createCollection(path, QString(),
                                                 binarytest::mandatoryMeta(102), data, 0));
    }
    RCollection bottles(path, QString());
    ASSERT_EQ(bottles.open(3, QString()), HUX::NoErr);
    // The text variable was appended last, behind depth, temperature and salinity with the ids 0
    // to 2. The check that follows stops the test if that no longer holds.
    const int bottle = 3;
    ASSERT_FALSE(bottles.variable(bottle)->isNumeric());
    RView view(&host, &bottles);
    RDataWindow *w = view.addDataWindow(nullptr, RDataWindow::SCATTER, 8, 1, 6, 1, Salinity,
                                        false, Temperature, false, RVarSpec::NoId, false);
    HUXSampleFilter filter;
    filter.setWildcards(bottle, {QStringLiteral("A*"), QStringLiteral("B?")});
    filter.setValueRange(Depth, -5.0, 125.5);
    w->setSampleFilter(filter);

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("View"));
    doc.appendChild(root);
    root.appendChild(RViewDoc::writeDataWindow(doc, &view, w));
    const QDomElement criteria = root.firstChildElement(QStringLiteral("DataWindow"))
                                     .firstChildElement(QStringLiteral("SampleSelectionCriteria"));
    // Data variables in collection order: the depth range, then the patterns.
    const QDomElement depth = criteria.firstChildElement();
    EXPECT_EQ(depth.attribute(QStringLiteral("var_ids")), QStringLiteral("0"));
    EXPECT_EQ(depth.firstChildElement(QStringLiteral("RangeFilter")).attribute(
                  QStringLiteral("min_value")),
              QStringLiteral("-5"));
    const QDomElement patterns = depth.nextSiblingElement().firstChildElement();
    // Several patterns share one attribute, joined by " || ".
    EXPECT_EQ(patterns.attribute(QStringLiteral("wildcard_expression")),
              QStringLiteral("A* || B?"));
    EXPECT_FALSE(patterns.hasAttribute(QStringLiteral("min_value")));

    // A range on the text variable and patterns on a number mean nothing.
    QDomElement extra = doc.createElement(QStringLiteral("SampleSelectionEntry"));
    // One entry for a text and a numeric variable, with both a range and a pattern. Each variable
    // has to take the part that suits its kind and leave the other.
    extra.setAttribute(QStringLiteral("var_ids"), QStringLiteral("3,1"));
    QDomElement r = doc.createElement(QStringLiteral("RangeFilter"));
    r.setAttribute(QStringLiteral("min_value"), QStringLiteral("2"));
    // The text begins with the separator, so its first pattern is empty and has to be dropped,
    // leaving "C*".
    r.setAttribute(QStringLiteral("wildcard_expression"), QStringLiteral(" || C*"));
    extra.appendChild(r);
    // A QDomElement is a handle to a shared node. Appending through this copy, needed because the
    // first handle is const, changes the document that is read below.
    QDomElement criteriaElement = criteria;
    criteriaElement.appendChild(extra);

    std::unique_ptr<RDataWindow> back(
        RViewDoc::readDataWindow(&view, root.firstChildElement(QStringLiteral("DataWindow"))));
    ASSERT_TRUE(back);
    const HUXSampleFilter &f = back->sampleFilter;
    // The later entry replaces the patterns "A*" and "B?" instead of adding to them.
    EXPECT_EQ(f.wildcards(bottle), (QStringList{QStringLiteral("C*")}));
    EXPECT_FALSE(f.hasRangeFilter(bottle));
    // Only a minimum was given, so the upper end stays at 1e10, the value for no limit.
    EXPECT_EQ(f.valueRange(Temperature), HUXSampleFilter::Range(2.0, 1e10));
    EXPECT_FALSE(f.hasWildcardFilter(Temperature));
    EXPECT_EQ(f.valueRange(Depth), HUXSampleFilter::Range(-5.0, 125.5));
}

// --- Absent items ---

TEST_F(ViewDocDataWindow, AbsentItemsTakeTheirDefaults)
{
    RDataWindow *w = readFragment(QStringLiteral("<DataWindow/>"));
    ASSERT_TRUE(w);
    const struct
    {
        const char *setting;
        const char *value;
    } expected[] = {
        {"scope", "0"},
        {"window type", "0"},
        {"plot mode", "0"},
        {"axis variable 0", "0 1 0"},
        {"axis variable 1", "0 1 0"},
        {"axis variable 2", "-2147483646 1 0"},
        {"axis frame", "1 1 0"},
        {"background and highlight", "-1 2"},
        {"isopycnals", "0 0 8 1 0"},
        {"line", "0 1 0"},
        {"symbol", "0 0 1.8 1"},
        {"contour flags", "0 0"},
        {"contour levels", ""},
        {"gridding", "1 1 0 2 2"},
        {"data mark", "0 17 0.2"},
        {"outlier filter", "0 3 1.5 1.5"},
        {"placement", "1 0 1 0"},
        {"fonts", "-1 1"},
        {"tics 0", "1 10000000000 10000000000"},
        {"tics 2", "1 10000000000 10000000000"},
        {"palette", "Hux"},
        {"palette range", "-10000000000 10000000000 -0.1 0.1 0"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(settingOf(w, e.setting), QLatin1String(e.value)) << e.setting;
}

// An element that is present can mean something else than one that is absent: it switches its
// feature on, and its missing attributes take the defaults. Isopycnals thus read "1 0 8 1 0" here
// and "0 0 8 1 0" without the element.
TEST_F(ViewDocDataWindow, PresentElementsWithoutAttributesTakeTheirDefaults)
{
    RDataWindow *w = readFragment(QStringLiteral(
        "<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"0\"/><zAxis/>"
        "</AxisVariables><Modes plot_mode=\"1\"/><Isopycnal/><Line/><Symbol/><Contours>"
        "<Contour/></Contours><Gridding/><DataMark/><OutlierFilter/><Window/></DataWindow>"));
    ASSERT_TRUE(w);
    // An empty "zAxis" stands for variable 0, while a missing one stands for no variable,
    // -2147483646.
    EXPECT_EQ(settingOf(w, "axis variable 2"), QStringLiteral("0 1 0"));
    EXPECT_EQ(settingOf(w, "isopycnals"), QStringLiteral("1 0 8 1 0"));
    // A contour without any attribute is still a level, at value 0.
    EXPECT_EQ(settingOf(w, "contour levels"), QStringLiteral("0/10/1/0/0/0/0/-1"));
    EXPECT_EQ(settingOf(w, "gridding"), QStringLiteral("1 1 0 2 2"));
    // Gridding without bad-estimate hiding shows every estimate.
    EXPECT_EQ(settingOf(w, "bad estimates"), QStringLiteral("0 0"));
    EXPECT_EQ(settingOf(w, "diva"), QStringLiteral("50 0 -10000000000 1"));
    EXPECT_EQ(settingOf(w, "data mark"), QStringLiteral("1 17 0.2"));
    EXPECT_EQ(settingOf(w, "outlier filter"), QStringLiteral("1 3 1.5 1.5"));
}

// Valid elements in the wrong surroundings must leave no trace, so their values differ from the
// defaults expected below.
TEST_F(ViewDocDataWindow, ElementsThatOnlyApplyInTheirModeAreIgnoredElsewhere)
{
    // Arrows belong to plot mode 6; bad-estimate hiding to a gridding element.
    RDataWindow *w = readFragment(QStringLiteral(
        "<DataWindow><AxisVariables><xAxis var_id=\"2\"/><yAxis var_id=\"1\"/>"
        "<zAxis var_id=\"0\"/></AxisVariables><Modes plot_mode=\"0\"/>"
        "<Arrows x_var_id=\"1\" y_var_id=\"2\" scale=\"5\"/>"
        "<BadEstimateHiding hide=\"F\" max_distance=\"9\"/>"
        "<OutlierFilter is_active=\"F\"/></DataWindow>"));
    ASSERT_TRUE(w);
    // The variables stay at -1. In plot mode 6 an "Arrows" element without variable ids would give
    // 0 for both.
    EXPECT_EQ(settingOf(w, "arrows"), QStringLiteral("-1 -1 1 0 1 0"));
    // There is no "Gridding" element, so the hiding given as off with distance 9 does not count
    // and the default, on with distance 3, remains.
    EXPECT_EQ(settingOf(w, "bad estimates"), QStringLiteral("1 3"));
    // Being present does not switch the filter on when is_active says otherwise.
    EXPECT_EQ(settingOf(w, "outlier filter"), QStringLiteral("0 3 1.5 1.5"));
}

TEST_F(ViewDocDataWindow, LaterContourOfTheSameLevelWins)
{
    RDataWindow *w = readFragment(QStringLiteral(
        "<DataWindow><AxisVariables><xAxis var_id=\"2\"/><yAxis var_id=\"1\"/>"
        "<zAxis var_id=\"0\"/></AxisVariables><Contours draw=\"T\">"
        "<Contour z_value=\"5\" line_color=\"3\"/><Contour z_value=\"1\"/>"
        "<Contour z_value=\"5\" line_color=\"7\"/></Contours></DataWindow>"));
    ASSERT_TRUE(w);
    // Levels are keyed by value, so 5 appears once, with the line colour 7 of its second entry,
    // and 1 comes first although it was read between the two.
    EXPECT_EQ(settingOf(w, "contour levels"),
              QStringLiteral("1/10/1/0/0/0/0/-1 5/10/1/0/7/0/0/-1"));
}

// A window needs variables on x and y. The id -2147483646 stands for no variable and leads to
// null, as does a null element; a missing id would be read as variable 0 and accepted.
TEST_F(ViewDocDataWindow, WindowWithoutXOrYVariableIsRefused)
{
    const char *const fragments[] = {
        "<DataWindow><AxisVariables><xAxis var_id=\"-2147483646\"/><yAxis var_id=\"0\"/>"
        "</AxisVariables></DataWindow>",
        "<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"-2147483646\"/>"
        "</AxisVariables></DataWindow>"};
    for (const char *f : fragments)
        EXPECT_EQ(readFragment(QString::fromLatin1(f)), nullptr) << f;
    EXPECT_EQ(RViewDoc::readDataWindow(target.get(), QDomElement()), nullptr);
    // Refused windows have to leave the view as it was.
    EXPECT_EQ(target->dataWindowCount(), 0);
}

// --- Damaged values ---

struct DamageCase
{
    // Printed with a failure, since all cases run through the same check.
    const char *what;
    const char *rootAttributes; // of "DataWindow"
    const char *xAxisAttributes; // beside var_id="1"
    const char *fragment;        // inside "DataWindow", after the axis variables
    // Name of an entry of settingsOf; a name that is not in its list fails the test.
    const char *setting;
    const char *expected;
};

// Each case damages one item or a group that settingsOf reports together. Intact neighbours have
// to be kept: the symbol with type 77 and colour 256 falls back to 0 for both but keeps its size
// 2. Numbers out of range, texts, "inf" and "nan" are all treated the same way.
const DamageCase damageCases[] = {
    {"unknown scope", "", "", "<Modes window_mode=\"9\"/>", "scope", "0"},
    {"negative scope", "", "", "<Modes window_mode=\"-1\"/>", "scope", "0"},
    {"unknown plot mode", "", "", "<Modes plot_mode=\"5\"/>", "plot mode", "0"},
    {"text as plot mode", "", "", "<Modes plot_mode=\"dots\"/>", "plot mode", "0"},
    {"unknown window type", "", "", "<Modes window_type=\"7\"/>", "window type", "0"},
    {"background beyond the palette", "background_color=\"4096\"", "", "",
     "background and highlight", "-1 2"},
    {"unknown highlight style", "highlight_style=\"17\"", "", "", "background and highlight",
     "-1 2"},
    {"unknown axis variable kind", "", "var_list=\"9\"", "", "axis variable 0", "1 1 0"},
    {"axis colour", "", "", "<Axis auto_label=\"F\" axis_color=\"999\"/>", "axis frame",
     "0 1 0"},
    {"line width and style", "", "", "<Line color=\"-7\" width=\"40\" style=\"-3\"/>", "line",
     "0 1 0"},
    {"symbol type and colour", "", "", "<Symbol type=\"77\" color=\"256\" size=\"2\"/>",
     "symbol", "0 0 2 1"},
    {"symbol size no number", "", "", "<Symbol size=\"big\" small_size=\"inf\"/>", "symbol",
     "0 0 1.8 1"},
    {"isopycnal colour and width", "", "",
     "<Isopycnal isopycnal_color=\"1000\" line_width=\"9\"/>", "isopycnals", "1 0 8 1 0"},
    {"data mark colour", "", "", "<DataMark color=\"-9\" size=\"nan\"/>", "data mark",
     "1 17 0.2"},
    {"arrow colour and line", "", "",
     "<Modes plot_mode=\"6\"/><Arrows arrow_color=\"-3\" line_width=\"8\" line_style=\"5\"/>",
     "arrows", "0 0 1 0 1 0"},
    {"contour colours and widths", "", "",
     "<Contours><Contour z_value=\"1\" line_color=\"500\" fill_color=\"-3\" label_color=\"1e9\""
     " line_width=\"99\" line_style=\"12\" font_size=\"-4\"/></Contours>",
     "contour levels", "1/10/1/0/0/0/0/-1"},
    {"contour level no number", "", "", "<Contours><Contour z_value=\"x\"/></Contours>",
     "contour levels", "0/10/1/0/0/0/0/-1"},
    {"scale lengths", "", "",
     "<Modes plot_mode=\"1\"/><Gridding auto_scale_lengths=\"F\" x_scale_length=\"-1\""
     " y_scale_length=\"0\"/>",
     "gridding", "1 0 0 2 2"},
    {"placement", "", "",
     "<Window><Geometry x_length_bb=\"-3\" x_offset_bb=\"1e9\" y_length_bb=\"1e12\""
     " y_offset_bb=\"nan\"/></Window>",
     "placement", "1 0 1 0"},
    {"axis transform", "", "",
     "<Window><Geometry x_projection=\"7\" y_projection=\"100\"/></Window>", "axis types",
     "0 0"},
    {"fonts", "", "", "<Window font_size=\"1e300\" font_size_factor=\"0\"/>", "fonts", "-1 1"},
};

TEST_F(ViewDocDataWindow, DamagedValuesGiveDefaults)
{
    // Every case adds its window to the same target view, but settingOf looks at the window just
    // read, so the cases do not influence each other.
    for (const DamageCase &c : damageCases) {
        const QString text =
            QStringLiteral("<DataWindow %1><AxisVariables><xAxis var_id=\"1\" %2/>"
                           "<yAxis var_id=\"0\"/><zAxis var_id=\"2\"/></AxisVariables>%3"
                           "</DataWindow>")
                .arg(QLatin1String(c.rootAttributes), QLatin1String(c.xAxisAttributes),
                     QLatin1String(c.fragment));
        RDataWindow *w = readFragment(text);
        // The window itself must load; a damaged value is no reason to refuse it.
        ASSERT_TRUE(w) << c.what;
        EXPECT_EQ(settingOf(w, c.setting), QLatin1String(c.expected)) << c.what;
    }
}

TEST_F(ViewDocDataWindow, WindowsOfExtremeDocumentsPaint)
{
    // Values the reader lets through as they are: the windows must still
    // load, grid and draw (the sanitizers watch).
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    // Painting needs a canvas, so its size and the map window are set up before the windows are
    // read and drawn.
    target->onCanvasSizeChanged(1200, 900);
    ASSERT_TRUE(target->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 10, 1, 6, 1));
    // The first fragment has an x range from 5 to 5, a y range from 1e300 to -1e300 and a tic
    // spacing of 1e-300; others name missing variables, claim map axes or give arrows the scale 0.
    // Loops and divisions that depend on such values have to end and stay in bounds. Keep the last
    // fragment last, as it is checked by its number below.
    const char *const windows[] = {
        "<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"0\"/>"
        "<zAxis var_id=\"2\"/></AxisVariables><Modes window_mode=\"1\" plot_mode=\"1\"/>"
        "<Symbol size=\"1e300\" small_size=\"-5\"/><DataMark size=\"1e300\"/>"
        "<Contours draw=\"T\"><Contour z_value=\"35\" label_count=\"2147483647\"/>"
        "<Contour z_value=\"35.02\" label_count=\"-4\" fill_color=\"-2\"/></Contours>"
        "<Gridding auto_scale_lengths=\"F\" x_scale_length=\"1e-300\" y_scale_length=\"1e300\"/>"
        "<BadEstimateHiding max_distance=\"-1e300\"/><OutlierFilter/>"
        "<Window font_size_factor=\"100\"><Axis x_tic=\"1e-300\" y_tic=\"-1\" cb_tic=\"1e300\""
        " x_align=\"99\"/><Geometry x_length_bb=\"0.001\" y_length_bb=\"999\" x_left=\"5\""
        " x_right=\"5\" y_bottom=\"1e300\" y_top=\"-1e300\"/><ColorScale z_range_start=\"40\""
        " z_range_end=\"-40\" non_linearity_start=\"5\" non_linearity_end=\"-5\"/></Window>"
        "</DataWindow>",
        "<DataWindow><AxisVariables><xAxis var_id=\"2\"/><yAxis var_id=\"1\"/>"
        "<zAxis var_id=\"0\"/></AxisVariables><Modes window_mode=\"1\" plot_mode=\"6\"/>"
        "<Arrows x_var_id=\"-7\" y_var_id=\"99999\" scale=\"0\"/>"
        "<Window><Geometry x_length_bb=\"8\" x_offset_bb=\"12\" y_length_bb=\"6\""
        " y_offset_bb=\"1\" x_left=\"-1\" x_right=\"1e-300\" x_projection=\"1\"/></Window>"
        "</DataWindow>",
        "<DataWindow><AxisVariables><xAxis var_id=\"200000\"/><yAxis var_id=\"0\""
        " is_reversed=\"T\"/><zAxis var_id=\"1\"/></AxisVariables>"
        "<Modes window_mode=\"2\" plot_mode=\"7\"/><Gridding isopycnic_gridding=\"T\""
        " DIVA_signal_to_noise_ratio=\"-1\" DIVA_bathymetry_value=\"1e300\"/>"
        "<Isopycnal ref_pressure=\"-1e300\"/><Window><Geometry x_length_bb=\"8\""
        " x_offset_bb=\"12\" y_length_bb=\"6\" y_offset_bb=\"8\"/></Window></DataWindow>",
        "<DataWindow><AxisVariables><xAxis var_id=\"0\" var_list=\"2\"/><yAxis var_id=\"1\""
        " var_list=\"2\"/><zAxis var_id=\"40\" var_list=\"2\"/></AxisVariables>"
        "<Modes window_mode=\"3\" plot_mode=\"2\"/><Window><Geometry x_length_bb=\"8\""
        " x_offset_bb=\"1\" y_length_bb=\"6\" y_offset_bb=\"8\" x_projection=\"100\""
        " y_projection=\"100\"/></Window></DataWindow>",
        "<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"0\"/>"
        "</AxisVariables><Modes plot_mode=\"8\"/><Line width=\"7\" style=\"4\"/>"
        "<Symbol type=\"-1\"/></DataWindow>",
        "<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"0\"/>"
        "<zAxis var_id=\"2\"/></AxisVariables><Modes window_mode=\"1\" plot_mode=\"2\"/>"
        "<Contours draw=\"T\"><Contour z_value=\"35.01\" label_count=\"2147483647\""
        " font_size=\"999\"/><Contour z_value=\"35.02\" fill_color=\"-2\" line_color=\"-1\"/>"
        "</Contours><Gridding auto_scale_lengths=\"F\" x_scale_length=\"1e-9\""
        " y_scale_length=\"1e9\"/><OutlierFilter/><Window><Geometry x_length_bb=\"8\""
        " x_offset_bb=\"12\" y_length_bb=\"6\" y_offset_bb=\"15\"/></Window></DataWindow>",
    };
    // A fragment that was refused would test no painting at all, so each has to give a window.
    for (const char *text : windows)
        ASSERT_TRUE(readFragment(QString::fromLatin1(text))) << text;
    target->paintWindows(0);
    // Samples are picked between two rounds of painting, so the second one has to draw the extreme
    // windows with picks present.
    EXPECT_TRUE(target->mapWindow()->pickList().add(0, 5));
    EXPECT_TRUE(target->mapWindow()->pickList().add(3, 5));
    target->paintWindows(-1);
    target->composeCanvas(-1);
    // One window for each fragment; the map window is not counted.
    EXPECT_EQ(target->dataWindowCount(), 6);
    // The last window did grid its values and draw its contours over them.
    EXPECT_GT(target->dataWindow(6)->estimator.nx, 1);
    // Guards against a test that passes because the gridding was skipped: after painting, the last
    // window must have an estimated field with values in it.
    EXPECT_GT(target->dataWindow(6)->estimator.count, 0);
}

// Ids outside the collection, here 77, the largest int and -5, are replaced by the variables a
// window of that scope starts with: temperature on x, depth on y and temperature on z. The window
// is kept, unlike one that names no variable for x or y.
TEST_F(ViewDocDataWindow, AxisVariablesTheCollectionLacksGoBackToTheScopeDefaults)
{
    RDataWindow *w = readFragment(QStringLiteral(
        "<DataWindow><AxisVariables><xAxis var_id=\"77\"/><yAxis var_id=\"2147483647\"/>"
        "<zAxis var_id=\"-5\"/></AxisVariables></DataWindow>"));
    ASSERT_TRUE(w);
    EXPECT_EQ(settingOf(w, "axis variable 0"), QStringLiteral("1 1 0"));
    EXPECT_EQ(settingOf(w, "axis variable 1"), QStringLiteral("0 1 0"));
    EXPECT_EQ(settingOf(w, "axis variable 2"), QStringLiteral("1 1 0"));
    // The fixed coordinates are no collection variables but stay.
    w = readFragment(QStringLiteral(
        "<DataWindow><AxisVariables><xAxis var_id=\"200000\"/><yAxis var_id=\"0\"/>"
        "</AxisVariables><Modes window_mode=\"2\"/></DataWindow>"));
    ASSERT_TRUE(w);
    // 200000 is no index into the collection either, yet it is kept, because the id is checked
    // against the fixed coordinates too.
    EXPECT_EQ(settingOf(w, "axis variable 0"), QStringLiteral("200000 1 0"));
}

TEST_F(ViewDocDataWindow, MapAxisTypeOfADocumentNeverPosesAsAMap)
{
    // A plain window told to have map axes would be taken for a geographic
    // map by everything that asks the window for its map.
    RDataWindow *w = readFragment(QStringLiteral(
        "<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"0\"/></AxisVariables>"
        "<Window><Geometry x_left=\"0\" x_right=\"10\" y_bottom=\"0\" y_top=\"5\""
        " x_projection=\"100\" y_projection=\"100\"/></Window></DataWindow>"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->geographicMap(), nullptr);
    // Only the map transform is dropped; the ranges given with it remain.
    EXPECT_EQ(settingOf(w, "axis range"), QStringLiteral("0 10 0 5"));
}

// The reader stops at 2000 levels, which bounds the work a document can cause.
TEST_F(ViewDocDataWindow, ContourLevelsBeyondTheLimitAreNotRead)
{
    QString contours;
    // The values 0 to 2499 are distinct, so none is lost by replacing another and the size of the
    // map equals the number of contours read.
    for (int i = 0; i < 2500; ++i)
        contours += QStringLiteral("<Contour z_value=\"%1\"/>").arg(i);
    RDataWindow *w = readFragment(
        QStringLiteral("<DataWindow><AxisVariables><xAxis var_id=\"1\"/><yAxis var_id=\"0\"/>"
                       "<zAxis var_id=\"2\"/></AxisVariables><Contours>%1</Contours>"
                       "</DataWindow>")
            .arg(contours));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->contourLevels.size(), 2000);
    // The first 2000 contours in the order of the document are kept, the values 0 to 1999, and the
    // 500 behind them are dropped.
    EXPECT_EQ(w->contourLevels.lastKey(), 1999.0);
}

} // namespace

} // namespace viewdocdatawindow_test
