// View documents: a whole view written, checked by xmllint and read back
// into a second view; versions accepted and refused; damaged documents from
// outside; writing the view file beside the old one; the save road; view
// and template names; comment text.

#include "rviewdoc.h"

#include "viewscollection.h"

#include "modaldriver.h"

#include "huxerror.h"
#include "questionbox.h"
#include "missingvalues.h"
#include "rannotationex.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgazetteer.h"
#include "rgraphicsfile.h"
#include "rgeographicmap.h"
#include "rmaplayergroup.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "rsection.h"
#include "rstationfilter.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rview.h"
#include "rviewhost.h"
#include "testsupport.h"
#include "xmlhelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace viewdoc_test {

namespace {

// One message box that the view code asked for. TestHost stores title and text, so a test can
// check the wording and the number of messages without a window opening.
struct Message
{
    QString title, text;
};

// Stands in for the program around a view: folders and map packages come from public fields,
// messages are collected in a list, and the file dialog is answered from chosenFile. Nothing here
// waits for a user, so the tests run unattended.
class TestHost : public RViewHost
{
public:
    // The set stays owned by the host. fullView passes this same pointer on to the map when it
    // sets the resolution, so the host has to outlive the views.
    RMapPackageSet *mapPackageSet() const override { return packages.get(); }
    QString userFolder() const override { return user; }
    void showMessage(const QString &title, const QString &text, const QString &,
                     int) override
    {
        messages.append({title, text});
    }
    bool getSaveFileName(const QString &, const QString &filter, QString *path) override
    {
        // The filter is kept before the cancel check, so it can be tested even after a dialog that
        // was answered with Cancel.
        fileFilter = filter;
        if (chosenFile.isEmpty())
            return false;
        *path = chosenFile;
        // True with *path filled means a chosen file; false, the answer while chosenFile is empty,
        // plays a cancelled dialog and leaves *path untouched.
        return true;
    }

    // Has to end with a slash, because the tests append names such as "gazetteers/small.gzt" to it
    // directly.
    QString user;
    std::unique_ptr<RMapPackageSet> packages;
    QList<Message> messages;
    QString chosenFile;
    QString fileFilter;
};

// The answer the save question gets, put by askYesNo.
YesNoAnswer s_answer = YesNoAnswer::Cancel;
// Counts the questions asked, so a test can tell "answered No" from "not asked". SetUp puts it
// back to 0 but leaves s_answer alone, so a test that expects a question sets s_answer first.
int s_questions = 0;

// Has the signature setYesNoQuestion takes. Being a free function it has no object to keep state
// in, hence the two file-level variables.
YesNoAnswer fixedAnswer(QWidget *, const QString &, const QString &, bool)
{
    ++s_questions;
    return s_answer;
}

// False if the file cannot be opened or fewer bytes were taken than given. WriteOnly empties an
// existing file first; f closes the file when it goes out of scope.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A file that cannot be opened gives an empty array, just like an empty file, so tests that care
// about the difference ask QFile::exists.
QByteArray readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xmllint --noout: the exit code and what it said.
int xmllint(const QString &path, QString *output)
{
    QProcess p;
    // xmllint reports problems on standard error; merging the channels puts those lines into what
    // readAll returns.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // Also false when the program could not be started. The -1 then differs from the exit code 0
    // the tests want, and *output keeps what it held.
    if (!p.waitForFinished(30000))
        return -1;
    *output = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

QDomDocument parse(const QString &text)
{
    // The result of setContent is not looked at: text that does not parse still gives a document
    // object, which the version test hands to checkViewDocument to be refused.
    QDomDocument doc;
    doc.setContent(text);
    return doc;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// temporary folder, collection, packages and user folder. The yes/no question is the one piece of
// state shared with the rest of the process, which is why it is saved and put back.
class ViewDocTest : public ::testing::Test
{
protected:
    // The ASSERT macros end SetUp at the first failure, and GoogleTest then leaves out the test
    // body, so the tests can rely on everything prepared here.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Views.hux")),
                                                    StationCount);
        ASSERT_TRUE(collection);
        // The trailing slash lets the paths below be made by plain concatenation.
        host.user = dir.filePath(QStringLiteral("user/"));
        // Package folders without settings of their own: the built-in
        // catalogue describes them.
        const QString coast = dir.filePath(QStringLiteral("coast/"));
        ASSERT_TRUE(QDir().mkpath(coast + QStringLiteral("Terrafine")));
        ASSERT_TRUE(QDir().mkpath(coast + QStringLiteral("Baltic")));
        // The folders have to exist before the set is built over them; the check that follows
        // makes sure "Baltic" was found, since fullView names it as the map's resolution.
        host.packages = std::make_unique<RMapPackageSet>(coast, QString());
        ASSERT_TRUE(host.packages->contains(QStringLiteral("Baltic")));

        ASSERT_TRUE(QDir().mkpath(host.user + QStringLiteral("gazetteers")));
        // QFile::copy does not create folders, so the mkpath before it is needed.
        ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("gazetteer/small.gzt")),
                                host.user + QStringLiteral("gazetteers/small.gzt")));
        ASSERT_TRUE(QDir().mkpath(host.user + QStringLiteral("palettes")));
        // Forty lines of an index and three numbers, the last rising from 0 to 0.975. For i = 10
        // the line is "10 0.5 0.25 0.25". The dot inside the name Blue.Red matters for the lookup
        // by a name without ".pal" in the window element test.
        QByteArray palette;
        for (int i = 0; i < 40; ++i)
            palette += QByteArray::number(i) + " 0.5 0.25 " + QByteArray::number(i / 40.0) + "\n";
        ASSERT_TRUE(writeText(host.user + QStringLiteral("palettes/Blue.Red.pal"), palette));
        // From here on save questions are answered by s_answer. The earlier handler is kept so
        // that TearDown can hand it back to whatever runs next in this process.
        previousQuestion = setYesNoQuestion(&fixedAnswer);
        s_questions = 0;
    }

    void TearDown() override { setYesNoQuestion(previousQuestion); }

    // The view gets plain pointers to the fixture's host and collection. Views are locals of the
    // test body, so they are gone before those members are destroyed.
    std::unique_ptr<RView> newView() { return std::make_unique<RView>(&host, collection.get()); }

    // A view with every map-side setting away from its default and two
    // data windows.
    std::unique_ptr<RView> fullView()
    {
        // The values below differ from one another as far as possible, so that a reader or writer
        // that swaps two fields shows up in the comparison. Several tests also use this view as
        // the target of a read, to see that old contents do not stay behind.
        auto view = newView();
        auto *map = new RGeographicMap(-60.0, 20.0, -50.0, 30.0, RGeographicMap::Mollweide,
                                       -30.0, -5.0);
        // The placement is width 20, x offset 1.5, height 14 and y offset 2, the order in which
        // getNominalPlacement returns it. The map pointer goes on being used below after the
        // window has been given it.
        RMapWindow *w = view->createMapWindow(map, 20.0, 1.5, 14.0, 2.0);
        w->setBackgroundColor(3);
        w->setAxisSettings(false, true, 5);
        w->setSymbol(2, 4, 1.1, 0.3);
        w->setAnnotationStyle(1, 12.0);
        w->setFixedFontSize(11.0);
        w->setFontScaleFactor(1.25);
        w->setTicSettings(0, 2, 10.0, 20.0);
        // Axis 2 stands for the colour bar here; its mode is what the document stores as the
        // cb_align attribute. The two 1e10 go with settings that have no tic distance.
        w->setTicSettings(2, 1, 1e10, 1e10);
        w->setResolutionName(QStringLiteral("Baltic"));
        map->setResolution(QStringLiteral("Baltic"), host.packages.get(), true);
        // Drops whatever layers the groups hold by now, so the counts 2, 1 and 0 read back later
        // come from the three addLayer calls alone. It has to follow setResolution and precede the
        // additions.
        for (int g = 0; g < 7; ++g)
            map->layerGroup(g).layers.clear();
        map->layerGroup(1).addLayer(RMapLayer(QStringLiteral("2000m"), 3, -2, 0, 0));
        // The last three numbers are fill colour 7, line style 1 and line width 2; the round trip
        // looks this layer up by name and checks all three.
        map->layerGroup(1).addLayer(RMapLayer(QStringLiteral("500m"), -1, 7, 1, 2));
        map->layerGroup(3).addLayer(RMapLayer(QStringLiteral("coast"), 0, -1, 0, 1));
        // Range -2 to 30, with the non-linear stretch from -0.3 to 0.2. The palette file is the
        // one SetUp wrote, so it can be found again when the document is read.
        RColorPalette palette(-2.0, 30.0, -0.3, 0.2,
                              host.user + QStringLiteral("palettes/Blue.Red.pal"));
        w->setPalette(palette);

        const double lon[] = {-50.0, -30.0, -10.0};
        const double lat[] = {-40.0, -20.0, 10.0};
        w->section().setTrack(lon, lat, 3);
        // In order: section file (none), name, coordinate, bathymetry source, colour and width.
        // The source lies below the user folder and is expected back as the same full path.
        w->section().setProperties(QString(), QStringLiteral("Cut A"), RSection::Latitude,
                                   host.user + QStringLiteral("bathymetry/ETOPO2.nc"), 9, 0.2);

        EXPECT_TRUE(w->pickList().add(0, 5));
        EXPECT_TRUE(w->pickList().add(3, 5));
        // The first number is the position in the list, not a station: entry 1 is station 3. Then
        // follow symbol type 3, fill 6, frame width 2, frame colour 7, line colour 8, line style 1
        // and alignment 2.
        w->pickList().setEntry(1, 3, 6, 2, 7, 8, 1, 2);

        view->setGazetteer(host.user + QStringLiteral("gazetteers/small.gzt"));
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a view. EXPECT goes on after a failure, hence the null test that follows.
        EXPECT_TRUE(view->gazetteer());
        if (view->gazetteer()) {
            view->gazetteer()->setFilters(QStringLiteral("Ridge"), QString(), 2, 5, 1.5);
            view->gazetteer()->setLabelSize(9.0);
        }

        // Becomes data window 1, with variable 1 on x, variable 0 on y and the y axis reversed.
        RDataWindow *scatter = view->addDataWindow(nullptr, RDataWindow::SCATTER, 12.0, 14.0,
                                                   8.0, 2.0, 1, false, 0, true, 2, false);
        // A deliberately narrow x range: with six significant digits 1000.001 would be written as
        // 1000 and the range would collapse, so this shows that numbers are written with enough
        // digits.
        scatter->setAxisRanges(1000.0, 1000.001, 0.0, 100.0, 0, 0);
        view->addDataWindow(nullptr, RDataWindow::STATION, 6.0, 2.0, 8.0, 11.0, 2, false, 0,
                            true, HUX::MissingInt, false);

        // The domain makes the filter differ from the default; only then can the tests tell a
        // filter read from the document from one that was merely created.
        auto *filter = new RStationFilter(collection.get(), map);
        filter->setDomain(-50.0, 0.0, -45.0, 20.0);
        view->setStationFilter(filter);
        // Differs from the collection's own order 0, 1, 2; an order equal to that one is left out
        // of the document.
        view->setVariableOrder({2, 0, 1});
        return view;
    }

    // Stations have the ids 0 to 7 and the sequence ids 1 to 8 in a document, which makes sequence
    // id 9 the first one too large in the damaged documents.
    static constexpr int StationCount = 8;
    // Declared first and therefore destroyed last: the collection and the host are gone by the
    // time the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    TestHost host;
    YesNoQuestion previousQuestion = nullptr;
};

// The document as indented text, for comparing two views as a whole or for parsing again.
QString documentText(RView *view)
{
    return RViewDoc::writeViewDocument(view).toString(1);
}

// --- A whole view, out and back -------------------------------------------------

TEST_F(ViewDocTest, WholeViewPassesXmllintAndReadsBackElementByElement)
{
    // Without xmllint the test is reported as skipped rather than failed, and none of the round
    // trip below runs.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    auto view = fullView();
    const QString path = dir.filePath(QStringLiteral("full.xview"));
    // Set so that the check after writing proves something: a successful writeViewFile has to
    // clear the flag.
    view->setModified(true);
    ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), path));
    EXPECT_FALSE(view->isModified());
    QString lint;
    EXPECT_EQ(xmllint(path, &lint), 0) << lint.toStdString();
    // The output has to be empty as well, since a warning need not change the exit code.
    EXPECT_TRUE(lint.isEmpty()) << lint.toStdString();

    const QByteArray bytes = readText(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"))
        << bytes.left(80).toStdString();
    const QDomDocument doc = loadDomDocument(path);
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.attribute(QStringLiteral("collection")), collection->name());
    // The writer stamps the newest version, the last one in viewDocumentVersions.
    EXPECT_EQ(root.attribute(QStringLiteral("xview")), QStringLiteral("0.20"));
    QStringList order;
    // firstChildElement and nextSiblingElement step over comments and text, so the list holds
    // element names alone, in document order.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName();
    EXPECT_EQ(order, QStringList({"GeographicMap", "MapWindow", "Section", "Gazetteer",
                                  "PickedStations", "DataWindow", "DataWindow",
                                  "StationSelectionCriteria", "VariableDisplayOrder"}));

    // Checked first, as a caller has to do: reading assumes a document of a known kind and
    // version. With nullptr there is no host to show a message.
    ASSERT_TRUE(RViewDoc::checkViewDocument(doc, nullptr));
    auto second = newView();
    EXPECT_TRUE(RViewDoc::readViewDocument(second.get(), doc));

    RMapWindow *w = second->mapWindow();
    ASSERT_TRUE(w);
    RGeographicMap *map = w->geographicMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->projectionKind(), RGeographicMap::Mollweide);
    double lon0, lon1, lat0, lat1;
    // From here the second view is asked for each setting through its getters. This catches an
    // error that the text comparison at the end cannot see, such as a value left out by the writer
    // and therefore absent from both texts.
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    EXPECT_DOUBLE_EQ(lon0, -60.0);
    EXPECT_DOUBLE_EQ(lon1, 20.0);
    EXPECT_DOUBLE_EQ(lat0, -50.0);
    EXPECT_DOUBLE_EQ(lat1, 30.0);
    double lonCenter, latCenter, firstLon, firstLat;
    map->getProjectionCenter(&lonCenter, &latCenter);
    // The longitude is compared with what the first map reports, not with the -30 given to its
    // constructor, so the check holds whichever convention the map keeps it in.
    view->mapWindow()->geographicMap()->getProjectionCenter(&firstLon, &firstLat);
    EXPECT_DOUBLE_EQ(lonCenter, firstLon);
    EXPECT_DOUBLE_EQ(latCenter, -5.0);
    EXPECT_EQ(w->resolutionName(), QStringLiteral("Baltic"));
    EXPECT_EQ(map->layerGroup(1).layers.size(), 2);
    EXPECT_EQ(map->layerGroup(3).layers.size(), 1);
    // An empty group has to stay empty; reading must not refill it with automatic layers.
    EXPECT_EQ(map->layerGroup(0).layers.size(), 0);
    int key = 0;
    // The key is what layer() takes to fetch the entry, so a failed lookup has to end the test
    // here.
    ASSERT_TRUE(map->layerGroup(1).findLayer(QStringLiteral("500m"), &key));
    const RMapLayer shallow = map->layerGroup(1).layer(key);
    EXPECT_EQ(shallow.fillColor, 7);
    EXPECT_EQ(shallow.lineStyle, 1);
    EXPECT_EQ(shallow.lineWidth, 2);

    int background;
    w->getBackgroundColor(&background);
    EXPECT_EQ(background, 3);
    bool labels, grid;
    int axisColor;
    w->getAxisSettings(&labels, &grid, &axisColor);
    EXPECT_FALSE(labels);
    EXPECT_TRUE(grid);
    EXPECT_EQ(axisColor, 5);
    int symbolType, symbolColor;
    double symbolSize, smallSize;
    w->getSymbol(&symbolType, &symbolColor, &symbolSize, &smallSize);
    EXPECT_EQ(symbolType, 2);
    EXPECT_EQ(symbolColor, 4);
    EXPECT_DOUBLE_EQ(symbolSize, 1.1);
    EXPECT_DOUBLE_EQ(smallSize, 0.3);
    EXPECT_DOUBLE_EQ(w->fixedFontSize(), 11.0);
    EXPECT_DOUBLE_EQ(w->fontScaleFactor(), 1.25);
    double width, x, height, y;
    w->getNominalPlacement(&width, &x, &height, &y);
    EXPECT_DOUBLE_EQ(width, 20.0);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(height, 14.0);
    EXPECT_DOUBLE_EQ(y, 2.0);
    int mode;
    double tic, longTic;
    w->getTicSettings(0, &mode, &tic, &longTic);
    EXPECT_EQ(mode, 2);
    EXPECT_DOUBLE_EQ(tic, 10.0);
    EXPECT_DOUBLE_EQ(longTic, 20.0);
    w->getTicSettings(2, &mode, &tic, &longTic);
    EXPECT_EQ(mode, 1);
    // Compared by file name, as the stored name is resolved to a folder again on reading.
    EXPECT_EQ(QFileInfo(w->palette.name()).fileName(), QStringLiteral("Blue.Red.pal"));
    EXPECT_DOUBLE_EQ(w->palette.rangeMin(), -2.0);
    EXPECT_DOUBLE_EQ(w->palette.rangeMax(), 30.0);
    EXPECT_DOUBLE_EQ(w->palette.nonLinearityStart(), -0.3);

    QString sectionFile, sectionName, source;
    int coordinate, color;
    double sectionWidth;
    w->section().getProperties(&sectionFile, &sectionName, &coordinate, &source, &color,
                               &sectionWidth);
    EXPECT_EQ(sectionName, QStringLiteral("Cut A"));
    EXPECT_EQ(coordinate, int(RSection::Latitude));
    EXPECT_EQ(color, 9);
    EXPECT_DOUBLE_EQ(sectionWidth, 0.2);
    EXPECT_EQ(source, host.user + QStringLiteral("bathymetry/ETOPO2.nc"));
    EXPECT_EQ(w->section().trackLon(), QVector<double>({-50.0, -30.0, -10.0}));
    EXPECT_EQ(w->section().trackLat(), QVector<double>({-40.0, -20.0, 10.0}));

    // Station ids, counted from 0, although the document numbers the same stations from 1.
    EXPECT_EQ(w->pickList().stationIds(), QVector<int>({0, 3}));
    int fill, frameWidth, frameColor, lineColor, lineStyle;
    RTextAlignment alignment;
    w->pickList().getEntry(1, &symbolType, &fill, &frameWidth, &frameColor, &lineColor,
                           &lineStyle, &alignment);
    EXPECT_EQ(symbolType, 3);
    EXPECT_EQ(fill, 6);
    EXPECT_EQ(frameWidth, 2);
    EXPECT_EQ(frameColor, 7);
    EXPECT_EQ(lineColor, 8);
    EXPECT_EQ(lineStyle, 1);
    EXPECT_EQ(alignment.code(), 2);

    ASSERT_TRUE(second->gazetteer());
    QString gazetteerPath, nameFilter, typeFilter;
    int markType, markColor;
    double markSize;
    second->gazetteer()->getSettings(&gazetteerPath, &nameFilter, &typeFilter, &markType,
                                     &markColor, &markSize);
    EXPECT_EQ(QFileInfo(gazetteerPath).fileName(), QStringLiteral("small.gzt"));
    EXPECT_EQ(nameFilter, QStringLiteral("Ridge"));
    EXPECT_EQ(markType, 2);
    EXPECT_EQ(markColor, 5);
    EXPECT_DOUBLE_EQ(markSize, 1.5);
    EXPECT_DOUBLE_EQ(second->gazetteer()->labelSize(), 9.0);

    ASSERT_EQ(second->dataWindowCount(), 2);
    // Data windows are numbered from 1, so with a count of 2 the valid numbers are 1 and 2.
    RDataWindow *scatter = second->dataWindow(1);
    EXPECT_EQ(scatter->windowScope, RDataWindow::SCATTER);
    EXPECT_EQ(scatter->axisVarId(0), 1);
    EXPECT_EQ(scatter->axisVarId(1), 0);
    EXPECT_TRUE(scatter->isAxisReversed(1));
    double x0, x1, y0, y1;
    scatter->getAxisRange(&x0, &x1, &y0, &y1);
    EXPECT_DOUBLE_EQ(x1, 1000.001);
    EXPECT_EQ(second->dataWindow(2)->windowScope, RDataWindow::STATION);

    ASSERT_TRUE(second->stationFilter());
    EXPECT_FALSE(second->stationFilter()->isDefault());
    EXPECT_EQ(second->variableOrder(), QList<int>({2, 0, 1}));
    EXPECT_TRUE(second->isoSurface());
    // Filling a view from a document is no change by the user. The path stays empty too, since
    // readViewDocument is given a document and not a file.
    EXPECT_FALSE(second->isModified());
    EXPECT_TRUE(second->viewFilePath().isEmpty());

    // Whatever the readers took, the writers give back unchanged.
    const QString first = documentText(view.get());
    const QString again = documentText(second.get());
    // Covers the settings without an expectation of their own above. Converted to std::string so
    // that GoogleTest prints readable text when the two differ.
    EXPECT_EQ(again.toStdString(), first.toStdString());
}

// Builds the plainest view with a map and checks that what equals the default stays out of the
// document, then reads that document back to see that the gaps are filled with the same defaults.
TEST_F(ViewDocTest, DefaultSettingsLeaveTheirElementsAndAttributesOut)
{
    auto view = newView();
    view->createMapWindow(new RGeographicMap(0.0, 90.0, -30.0, 30.0), 24.0, 2.0, 17.0, 2.5);
    // Gives the view the collection's own order, which counts as default; the element list below
    // therefore has no VariableDisplayOrder.
    view->resetVariableOrder();
    const QDomDocument doc = RViewDoc::writeViewDocument(view.get());
    const QDomElement root = doc.documentElement();
    QStringList order;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName();
    EXPECT_EQ(order, QStringList({"GeographicMap", "MapWindow"}));

    const QDomElement map = root.firstChildElement(QStringLiteral("GeographicMap"));
    EXPECT_FALSE(map.hasAttribute(QStringLiteral("projection_type")));
    EXPECT_TRUE(map.firstChildElement(QStringLiteral("ProjectionPole")).isNull());
    EXPECT_TRUE(map.firstChildElement(QStringLiteral("MapLayerSeries")).isNull());
    const QDomElement mapWindow = root.firstChildElement(QStringLiteral("MapWindow"));
    EXPECT_FALSE(mapWindow.hasAttributes());
    QStringList children;
    for (QDomElement e = mapWindow.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName();
    EXPECT_EQ(children, QStringList({"Window"}));
    const QDomElement window = mapWindow.firstChildElement(QStringLiteral("Window"));
    EXPECT_FALSE(window.hasAttributes());
    EXPECT_TRUE(window.firstChildElement(QStringLiteral("Axis")).isNull());
    EXPECT_TRUE(window.firstChildElement(QStringLiteral("ColorScale")).isNull());
    // A map window's colour bar aligns 0 unless told otherwise; 1 is written.
    view->mapWindow()->setTicSettings(2, 1, 1e10, 1e10);
    EXPECT_EQ(RViewDoc::writeViewDocument(view.get())
                  .documentElement()
                  .firstChildElement(QStringLiteral("MapWindow"))
                  .firstChildElement(QStringLiteral("Window"))
                  .firstChildElement(QStringLiteral("Axis"))
                  .attribute(QStringLiteral("cb_align")),
              QStringLiteral("1"));
    // The map's own automatic flags leave out the coastline fill; a document
    // without the flags fills the coastlines.
    QDomElement flagsElement = map.firstChildElement(QStringLiteral("AutoMapLayerSettings"));
    EXPECT_EQ(flagsElement.attributes().count(), 1);
    EXPECT_EQ(flagsElement.attribute(QStringLiteral("coastline_fill")), QStringLiteral("F"));
    QDomElement mapCopy = map;
    // QDomElement is a handle on a shared node, so removing the child through mapCopy also changes
    // map and doc. The document read below therefore has no automatic layer flags at all.
    mapCopy.removeChild(flagsElement);

    // Reading the kind-0 map back centres it on its range.
    auto second = newView();
    RViewDoc::readViewDocument(second.get(), doc);
    ASSERT_TRUE(second->mapWindow());
    double lonCenter, latCenter;
    second->mapWindow()->geographicMap()->getProjectionCenter(&lonCenter, &latCenter);
    // The middle of the range given above: (0 + 90) / 2 = 45 and (-30 + 30) / 2 = 0.
    EXPECT_DOUBLE_EQ(lonCenter, 45.0);
    EXPECT_DOUBLE_EQ(latCenter, 0.0);
    bool flags[6];
    second->mapWindow()->geographicMap()->getAutoLayerFlags(&flags[0], &flags[1], &flags[2],
                                                            &flags[3], &flags[4], &flags[5]);
    // What a document without the flags element means: the first three on, the last three off.
    EXPECT_TRUE(flags[0] && flags[1] && flags[2]);
    EXPECT_FALSE(flags[3] || flags[4] || flags[5]);
}

// Selection 0/0 counts as none and is left out. Case 2/0 shows that a zero sample alone does not
// suppress the element.
TEST_F(ViewDocTest, CurrentSelectionIsWrittenOnlyWhenSetAndNotBothZero)
{
    auto view = newView();
    view->createMapWindow(new RGeographicMap(-180.0, 180.0, -90.0, 90.0), 24.0, 2.0, 17.0, 2.5);
    view->updateView(-1, true);
    struct Case
    {
        int station, sample;
        bool written;
    };
    int checked = 0;
    for (const Case &c : {Case{0, 0, false}, Case{2, 0, true}, Case{3, 1, true}}) {
        view->setCurrentSelection(c.station, c.sample, false);
        if (view->currentStation() != c.station || view->currentSample() != c.sample)
            continue; // the map does not show that station or sample
        // Counts the cases that got past the skip above. Without the final check for 3, a view
        // that took over no selection at all would pass.
        ++checked;
        const QDomElement e = RViewDoc::writeViewDocument(view.get())
                                  .documentElement()
                                  .firstChildElement(QStringLiteral("CurrentSelection"));
        EXPECT_EQ(!e.isNull(), c.written) << c.station << " " << c.sample;
        if (!e.isNull()) {
            EXPECT_EQ(e.attribute(QStringLiteral("stationID")).toInt(), c.station);
            EXPECT_EQ(e.attribute(QStringLiteral("sampleID")).toInt(), c.sample);
        }
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(ViewDocTest, DocumentOfAnotherCollectionKeepsItsMapButNotItsPicksOrderOrFilter)
{
    auto view = fullView();
    QDomDocument doc = RViewDoc::writeViewDocument(view.get());
    // documentElement returns a handle on the node inside doc, so this renames the collection in
    // the document itself.
    doc.documentElement().setAttribute(QStringLiteral("collection"), QStringLiteral("Elsewhere"));
    auto second = newView();
    RViewDoc::readViewDocument(second.get(), doc);
    ASSERT_TRUE(second->mapWindow());
    EXPECT_EQ(second->mapWindow()->geographicMap()->projectionKind(), RGeographicMap::Mollweide);
    EXPECT_EQ(second->mapWindow()->section().nPoints(), 3);
    EXPECT_TRUE(second->gazetteer());
    EXPECT_EQ(second->dataWindowCount(), 2);
    // Picks, station filter and variable order refer to stations and variables of one collection
    // by number, so they are dropped when the name differs. Map, section track, gazetteer and data
    // windows are kept.
    EXPECT_EQ(second->mapWindow()->pickList().count(), 0);
    ASSERT_TRUE(second->stationFilter());
    // A filter still exists after reading, but one that selects nothing in particular; fullView's
    // domain has not been carried over.
    EXPECT_TRUE(second->stationFilter()->isDefault());
    EXPECT_EQ(second->variableOrder(), collection->variableIds(true, true));
}

// The display order goes into the file only when it is the user's own; an
// order the view never set up is none (it was written as an empty element
// that no reopened view wrote again).
TEST_F(ViewDocTest, TheVariableOrderSurvivesAViewFileAndNoOrderIsNotWritten)
{
    struct Case
    {
        const char *name;
        // The order given to the view; an empty list stands for an order that was not set up.
        QList<int> order;
        QString element; // "-": none
        // What a new view has after reading the file.
        QList<int> reread;
    };
    const QList<int> ids = collection->variableIds(true, true);
    // The cases below are written with these ids as literals, so the test stops if the collection
    // should number its variables differently.
    ASSERT_EQ(ids, QList<int>({0, 1, 2}));
    // The partial order shows how reading completes a list: the file holds "1", and the remaining
    // ids follow in the collection's order, giving 1, 0, 2. Where no element is written the reader
    // falls back on the collection's order.
    const Case cases[] = {{"the user's order", {2, 0, 1}, QStringLiteral("2,0,1"), {2, 0, 1}},
                          {"a partial order", {1}, QStringLiteral("1"), {1, 0, 2}},
                          {"the collection's order", ids, QStringLiteral("-"), ids},
                          {"no order", {}, QStringLiteral("-"), ids}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = fullView();
        view->setVariableOrder(c.order);
        // All cases use the same path, so from the second one on the file also replaces an
        // existing one.
        const QString path = dir.filePath(QStringLiteral("order.xview"));
        ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), path));
        const QDomElement saved = loadDomDocument(path).documentElement().firstChildElement(
            QStringLiteral("VariableDisplayOrder"));
        EXPECT_EQ(saved.isNull() ? QStringLiteral("-") : saved.text(), c.element);

        auto back = newView();
        ASSERT_TRUE(RViewDoc::readViewFile(back.get(), path));
        EXPECT_EQ(back->variableOrder(), c.reread);
        const QDomElement again = RViewDoc::writeViewDocument(back.get())
                                      .documentElement()
                                      .firstChildElement(QStringLiteral("VariableDisplayOrder"));
        QStringList reread;
        for (int id : c.reread)
            reread << QString::number(id);
        // Writing once more may differ from the first file: the partial order was completed on
        // reading and is now written as "1,0,2". Orders equal to the collection's are left out
        // again.
        EXPECT_EQ(again.isNull() ? QStringLiteral("-") : again.text(),
                  c.reread == ids ? QStringLiteral("-") : reread.join(QLatin1Char(',')));
    }
}

TEST_F(ViewDocTest, DocumentWithoutMapHasNoMapWindowButItsDataWindows)
{
    auto view = fullView();
    QDomDocument doc = RViewDoc::writeViewDocument(view.get());
    QDomElement root = doc.documentElement();
    // Takes away the map but leaves MapWindow, Gazetteer and the data windows in the document.
    root.removeChild(root.firstChildElement(QStringLiteral("GeographicMap")));
    // A full view as target, so the test also shows that an existing map window and gazetteer are
    // removed, not just that none are created.
    auto second = fullView();
    RViewDoc::readViewDocument(second.get(), doc);
    EXPECT_FALSE(second->mapWindow());
    // The Gazetteer element is still in the document, but without a map window there is nothing to
    // show it on.
    EXPECT_FALSE(second->gazetteer());
    EXPECT_FALSE(second->isoSurface());
    EXPECT_EQ(second->dataWindowCount(), 2);
}

// The document has a projection centre but no MapDomain, so the range has to come from the
// collection and be shifted until it encloses the centre.
TEST_F(ViewDocTest, PoleWithoutDomainCentresTheInventoryRangeOnIt)
{
    const QString text = QStringLiteral(
        "<View collection=\"%1\" xview=\"0.20\"><GeographicMap projection_type=\"5\">"
        "<ProjectionPole lon_center=\"-100\" lat_center=\"0\"/></GeographicMap>"
        "<MapWindow/></View>")
                             .arg(collection->name());
    auto view = newView();
    RViewDoc::readViewDocument(view.get(), parse(text));
    ASSERT_TRUE(view->mapWindow());
    double lon0, lon1, lat0, lat1;
    view->mapWindow()->geographicMap()->getRange(&lon0, &lon1, &lat0, &lat1);
    double lonCenter, latCenter;
    view->mapWindow()->geographicMap()->getProjectionCenter(&lonCenter, &latCenter);
    EXPECT_LE(lon0, lonCenter);
    EXPECT_GE(lon1, lonCenter);
    // The range may come back in the 0..360 convention.
    EXPECT_NEAR(std::fmod(lonCenter + 720.0, 360.0), 260.0, 1e-9);
}

// --- Versions ---------------------------------------------------------------------

TEST_F(ViewDocTest, VersionsAreAcceptedExactlyAsListed)
{
    // Version numbers are compared as text from a list. Read as decimal numbers 0.9 would be
    // larger than 0.20, although it is the oldest here.
    const QStringList versions = RViewDoc::viewDocumentVersions();
    ASSERT_EQ(versions.size(), 12);
    EXPECT_EQ(versions.first(), QStringLiteral("0.9"));
    EXPECT_EQ(versions.last(), QStringLiteral("0.20"));

    const QString versionText = QStringLiteral(
        "Unsupported view version.\n\nInstalling the latest HUX release may solve this problem.");
    const QString fileText = QStringLiteral("Unsupported file.");
    struct Case
    {
        const char *xml;
        // Points to one of the two texts above, which tells an unknown version from a file that is
        // no view at all.
        const QString *refusal; // none: accepted
    };
    // The match is exact: a trailing blank in "0.20 " is enough for a refusal. An empty xview
    // attribute counts as a wrong version, while an absent attribute or a root tag spelled "view"
    // makes it an unsupported file.
    const Case cases[] = {
        {"<View xview=\"0.9\"/>", nullptr},
        {"<View xview=\"0.16\"/>", nullptr},
        {"<View xview=\"0.20\"/>", nullptr},
        {"<View xview=\"0.21\"/>", &versionText},
        {"<View xview=\"0.8\"/>", &versionText},
        {"<View xview=\"1.0\"/>", &versionText},
        {"<View xview=\"0.20 \"/>", &versionText},
        {"<View xview=\"\"/>", &versionText},
        {"<view xview=\"0.20\"/>", &fileText},
        {"<View/>", &fileText},
        {"<View xview=\"0.20\"", &fileText}, // truncated: nothing parses
        {"", &fileText},
    };
    auto view = newView();
    for (const Case &c : cases) {
        const QDomDocument doc = parse(QString::fromLatin1(c.xml));
        host.messages.clear();
        EXPECT_EQ(RViewDoc::checkViewDocument(doc, nullptr), c.refusal == nullptr) << c.xml;
        // The overload with a view reports through that view's host. Both calls are made after the
        // list was cleared, so the expected single message also shows that the call with nullptr
        // stayed silent.
        EXPECT_EQ(RViewDoc::checkViewDocument(view.get(), doc), c.refusal == nullptr) << c.xml;
        if (c.refusal) {
            ASSERT_EQ(host.messages.size(), 1) << c.xml;
            EXPECT_EQ(host.messages[0].text, *c.refusal) << c.xml;
            // The title ends in the single ellipsis character U+2026, not in three dots.
            EXPECT_EQ(host.messages[0].title, QStringLiteral("Loading View") + QChar(0x2026));
        } else {
            EXPECT_TRUE(host.messages.isEmpty()) << c.xml;
        }
    }
}

// --- Damaged documents --------------------------------------------------------------

// Each document is read into a full view: nothing crashes, nothing from the
// damaged part is taken, and the view is usable afterwards.
TEST_F(ViewDocTest, DamagedDocumentsAreReadWithoutTheirDamagedParts)
{
    // Put in front of most bodies: without a GeographicMap there would be no map window, and the
    // map-side elements after it would not be read.
    const QString map = QStringLiteral(
        "<GeographicMap><MapDomain lon_min=\"-60\" lon_max=\"20\" lat_min=\"-50\" "
        "lat_max=\"30\"/></GeographicMap>");
    struct Case
    {
        const char *name;
        QString body;
        // Runs on the view after reading. An ASSERT inside it leaves the lambda alone; the loop
        // still goes on to the writing and drawing checks.
        std::function<void(RView *)> check;
    };
    const QList<Case> cases = {
        {"picked stations out of range", map + QStringLiteral(
             "<MapWindow/><PickedStations><Station sequence_id=\"0\"/>"
             "<Station sequence_id=\"-5\"/><Station sequence_id=\"9\"/>"
             "<Station sequence_id=\"99999999999\"/><Station sequence_id=\"abc\"/>"
             "<Station sequence_id=\"-2147483648\"/><Station sequence_id=\"2\" "
             "text_alignment=\"77\"/><Station sequence_id=\"2\"/></PickedStations>"),
         [](RView *v) {
             ASSERT_TRUE(v->mapWindow());
             // Sequence ids count from 1, so the valid range is 1 to 8 and "2" is station 1. Zero,
             // negative, too large and non-numeric ids are skipped, and the second entry for
             // station 2 adds nothing.
             EXPECT_EQ(v->mapWindow()->pickList().stationIds(), QVector<int>({1}));
             int s, f, fw, fc, lc, ls;
             RTextAlignment a;
             v->mapWindow()->pickList().getEntry(0, &s, &f, &fw, &fc, &lc, &ls, &a);
             // Alignment 77 is no known code; the station is still picked, with code 5.
             EXPECT_EQ(a.code(), 5);
         }},
        {"section with one node or uneven lists", map + QStringLiteral(
             "<MapWindow/><Section coordinate=\"42\" width=\"-1\"><xNodes>1</xNodes>"
             "<yNodes>2</yNodes></Section><Section><xNodes>1,2,3</xNodes><yNodes>1,2</yNodes>"
             "</Section>"),
         [](RView *v) {
             ASSERT_TRUE(v->mapWindow());
             // A track needs two points and as many x as y values. The first section has one point
             // and the second has 3 against 2, so neither is taken and the track of the full view
             // is gone too.
             EXPECT_EQ(v->mapWindow()->section().nPoints(), 0);
         }},
        {"section values out of range", map + QStringLiteral(
             "<MapWindow/><Section coordinate=\"42\" width=\"-1\" file_name=\"../../etc/x.sec\" "
             "bathymetry_name=\"../../x/deep.gob\"><xNodes>1,x,3</xNodes><yNodes>1,2,nan</yNodes>"
             "</Section>"),
         [this](RView *v) {
             ASSERT_TRUE(v->mapWindow());
             QString file, name, source;
             int coordinate, color;
             double width;
             v->mapWindow()->section().getProperties(&file, &name, &coordinate, &source,
                                                     &color, &width);
             // Values out of range fall back one by one, the coordinate to 0 and the width to
             // 0.08, while the track of the same element is kept.
             EXPECT_EQ(coordinate, 0);
             EXPECT_DOUBLE_EQ(width, 0.08);
             // Of a stored path just the file name counts. It is looked for in the views folder
             // for a section file and in the collection's folder for the bathymetry, so "../"
             // parts lead nowhere else.
             EXPECT_EQ(file, QDir::cleanPath(collection->viewsDir() + QStringLiteral("/x.sec")));
             EXPECT_EQ(source,
                       QDir::cleanPath(collection->directory() + QStringLiteral("/deep.gob")));
             // A node that is no number becomes 0 rather than being dropped, so the x and y lists
             // keep the same length and the points stay paired.
             EXPECT_EQ(v->mapWindow()->section().trackLon(), QVector<double>({1.0, 0.0, 3.0}));
         }},
        {"layer sets of no group, projection of no kind", QStringLiteral(
             "<GeographicMap projection_type=\"99\"><MapDomain lon_min=\"inf\" lon_max=\"nan\" "
             "lat_min=\"80\" lat_max=\"-80\"/><MapLayerSeries name=\"Baltic\">"
             "<LayerSet id=\"7\"><Layer name=\"a\"/></LayerSet><LayerSet id=\"-1\">"
             "<Layer name=\"b\"/></LayerSet><LayerSet id=\"2\"><Layer/><Layer name=\"c\"/>"
             "</LayerSet></MapLayerSeries></GeographicMap><MapWindow/>"),
         [](RView *v) {
             ASSERT_TRUE(v->mapWindow());
             RGeographicMap *m = v->mapWindow()->geographicMap();
             EXPECT_EQ(m->projectionKind(), 0);
             double lon0, lon1, lat0, lat1;
             m->getRange(&lon0, &lon1, &lat0, &lat1);
             // With infinite, NaN or reversed limits the map must still end up with a proper
             // range, lower limit below upper.
             EXPECT_LT(lon0, lon1);
             EXPECT_LT(lat0, lat1);
             int total = 0;
             for (int g = 0; g < 7; ++g)
                 total += m->layerGroup(g).layers.size();
             // Sets 7 and -1 lie outside the groups 0 to 6, and a layer without a name is skipped.
             // What remains is layer "c" in group 2.
             EXPECT_EQ(total, 1);
             EXPECT_EQ(m->layerGroup(2).layers.size(), 1);
         }},
        {"window geometry out of range", map + QStringLiteral(
             "<MapWindow><Window><Geometry x_length_bb=\"-4\" x_offset_bb=\"1e300\" "
             "y_length_bb=\"nan\" y_offset_bb=\"3\"/><ColorScale "
             "palette_file_name=\"../../../etc/passwd\"/></Window></MapWindow>"),
         [](RView *v) {
             ASSERT_TRUE(v->mapWindow());
             double w, x, h, y;
             v->mapWindow()->getNominalPlacement(&w, &x, &h, &y);
             // Each number is judged alone: -4, 1e300 and nan give way to the defaults 24, 2 and
             // 17, while the valid y offset 3 is taken.
             EXPECT_DOUBLE_EQ(w, 24.0);
             EXPECT_DOUBLE_EQ(x, 2.0);
             EXPECT_DOUBLE_EQ(h, 17.0);
             EXPECT_DOUBLE_EQ(y, 3.0);
             EXPECT_FALSE(v->mapWindow()->palette.name().contains(QStringLiteral("etc")));
         }},
        {"font sizes out of range", map + QStringLiteral(
             "<MapWindow><Window font_size=\"1e300\" font_size_factor=\"-3\"/></MapWindow>"),
         [](RView *v) {
             ASSERT_TRUE(v->mapWindow());
             // -1 means no fixed font size and 1 is the neutral scale factor, the same values a
             // Window element without these attributes gives.
             EXPECT_DOUBLE_EQ(v->mapWindow()->fixedFontSize(), -1.0);
             EXPECT_DOUBLE_EQ(v->mapWindow()->fontScaleFactor(), 1.0);
         }},
        {"gazetteer of another folder or none", map + QStringLiteral(
             "<MapWindow/><Gazetteer file_name=\"C:\\data\\elsewhere\\small.gzt\" "
             "mark_type=\"3\"/>"),
         [this](RView *v) {
             ASSERT_TRUE(v->gazetteer());
             QString path, nf, tf;
             int type, color;
             double size;
             v->gazetteer()->getSettings(&path, &nf, &tf, &type, &color, &size);
             // The stored path uses backslashes and a folder of another machine; its last part is
             // taken and found in this user's gazetteers folder, and the other attributes are
             // still read.
             EXPECT_EQ(QDir::cleanPath(path),
                       QDir::cleanPath(host.user + QStringLiteral("gazetteers/small.gzt")));
             EXPECT_EQ(type, 3);
             // No size stored: the unset -1 replaces the constructed size.
             EXPECT_DOUBLE_EQ(v->gazetteer()->labelSize(), -1.0);
         }},
        {"gazetteer label size of 0", map + QStringLiteral(
             "<MapWindow/><Gazetteer file_name=\"small.gzt\" font_size=\"0\"/>"),
         [](RView *v) {
             ASSERT_TRUE(v->gazetteer());
             // Zero is a stored value of its own and not the same as an absent attribute, which
             // gives -1 in the case before.
             EXPECT_DOUBLE_EQ(v->gazetteer()->labelSize(), 0.0);
         }},
        {"gazetteer file that is no file", map + QStringLiteral(
             "<MapWindow/><Gazetteer file_name=\"..\"/>"),
         [](RView *v) { EXPECT_FALSE(v->gazetteer()); }},
        {"display order of ids that do not exist", map + QStringLiteral(
             "<MapWindow/><VariableDisplayOrder>2,x,99999999999,-7,,1</VariableDisplayOrder>"),
         [this](RView *v) {
             // Sorted to show that the completed order holds every variable exactly once: unusable
             // entries are skipped and the ids not named are added. The first entry shows that the
             // stored order was respected.
             QList<int> sorted = v->variableOrder();
             std::sort(sorted.begin(), sorted.end());
             EXPECT_EQ(sorted, collection->variableIds(true, true));
             EXPECT_EQ(v->variableOrder().first(), 2);
         }},
        {"data window without axis variables", map + QStringLiteral(
             "<MapWindow/><DataWindow><AxisVariables><xAxis var_id=\"-2147483646\"/>"
             "</AxisVariables></DataWindow><DataWindow/>"),
         [](RView *v) { EXPECT_LE(v->dataWindowCount(), 1); }},
        {"map window without map", QStringLiteral("<MapWindow/><PickedStations>"
                                                  "<Station sequence_id=\"1\"/></PickedStations>"
                                                  "<Section><xNodes>1,2</xNodes><yNodes>1,2"
                                                  "</yNodes></Section>"),
         [](RView *v) { EXPECT_FALSE(v->mapWindow()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("<View collection=\"%1\" xview=\"0.20\">%2</View>")
                                 .arg(collection->name(), c.body);
        const QDomDocument doc = parse(text);
        // The damage is in the values, not in the XML: each text has to parse and pass the version
        // check, otherwise the reader would not be tested at all.
        ASSERT_FALSE(doc.isNull());
        ASSERT_TRUE(RViewDoc::checkViewDocument(doc, nullptr));
        // Read over a full view, so anything left from its former contents would be seen by the
        // checks.
        auto view = fullView();
        EXPECT_TRUE(RViewDoc::readViewDocument(view.get(), doc));
        c.check(view.get());
        // The view still writes a well-formed document and draws.
        EXPECT_TRUE(parse(documentText(view.get())).documentElement().tagName() == "View");
        // Drawing uses the values just read, so one that was wrongly let through can still show
        // here.
        view->updateView(-1, true);
    }
}

TEST_F(ViewDocTest, HugeCountsAreCutAtWhatTheViewCanHold)
{
    // The sequence ids run 1, 2, 3, 4, 1 and so on: 3000 elements but four different stations, so
    // four picks.
    QString stations;
    for (int i = 0; i < 3000; ++i)
        stations += QStringLiteral("<Station sequence_id=\"%1\"/>").arg(i % 4 + 1);
    // More windows than a view takes; reading stops adding at 256 and ignores the other 44.
    QString windows;
    for (int i = 0; i < 300; ++i)
        windows += QStringLiteral("<DataWindow><AxisVariables><xAxis var_id=\"1\"/>"
                                  "<yAxis var_id=\"0\"/></AxisVariables></DataWindow>");
    // Of 200000 ids just 0, 1 and 2 exist in the collection, so the order ends up as the
    // collection's own.
    QStringList ids;
    for (int i = 0; i < 200000; ++i)
        ids << QString::number(i);
    const QString text =
        QStringLiteral("<View collection=\"%1\" xview=\"0.20\"><GeographicMap/><MapWindow/>"
                       "<PickedStations>%2</PickedStations>%3"
                       "<VariableDisplayOrder>%4</VariableDisplayOrder></View>")
            .arg(collection->name(), stations, windows, ids.join(QLatin1Char(',')));
    auto view = newView();
    RViewDoc::readViewDocument(view.get(), parse(text));
    ASSERT_TRUE(view->mapWindow());
    EXPECT_EQ(view->mapWindow()->pickList().count(), 4);
    EXPECT_EQ(view->dataWindowCount(), 256);
    EXPECT_EQ(view->variableOrder(), collection->variableIds(true, true));
}

TEST_F(ViewDocTest, WindowElementDefaultsAndTheAutomaticStretch)
{
    struct Case
    {
        const char *xml;
        const char *paletteName;
        double stretchStart, stretchEnd;
        bool autoAdjust;
        double width; // the caller's 7.0 unless the document has its own
    };
    // With auto_adjust "T" the stored stretch is ignored and stays -0.1 to 0.1. "yes" does not
    // count as true, so there the stored start -0.5 is used and the end keeps its default.
    // "Blue.Red" gets ".pal" appended; its dot is not mistaken for an extension.
    const Case cases[] = {
        {"<Window/>", "Hux", -0.1, 0.1, false, 7.0},
        {"<Window><ColorScale palette_file_name=\"DEFAULT\" auto_adjust_non_linearity=\"T\" "
         "non_linearity_start=\"-0.5\" non_linearity_end=\"0.7\"/></Window>",
         "Hux", -0.1, 0.1, true, 7.0},
        {"<Window><ColorScale auto_adjust_non_linearity=\"yes\" non_linearity_start=\"-0.5\"/>"
         "<Geometry x_length_bb=\"12\"/></Window>",
         "Hux", -0.5, 0.1, false, 12.0},
        {"<Window><ColorScale palette_file_name=\"Blue.Red\"/></Window>", "Blue.Red.pal", -0.1,
         0.1, false, 7.0},
    };
    for (const Case &c : cases) {
        const QDomElement e = parse(QLatin1String(c.xml)).documentElement();
        // Width, offsets and height go in as the caller's defaults and come back unchanged unless
        // the element has its own Geometry. The font size, the factor and the axis values have no
        // start value: readWindowGeometry has to set them in every case.
        double fontSize, factor, width = 7.0, x = 1.0, height = 5.0, y = 2.0;
        double xMin, xMax, yMin, yMax;
        int xType, yType;
        RColorPalette palette;
        RViewDoc::readWindowGeometry(e, &host, &fontSize, &factor, &width, &x, &height, &y,
                                     &xMin, &xMax, &yMin, &yMax, &xType, &yType, &palette);
        EXPECT_EQ(QFileInfo(palette.name()).fileName(), QLatin1String(c.paletteName)) << c.xml;
        EXPECT_DOUBLE_EQ(palette.nonLinearityStart(), c.stretchStart) << c.xml;
        EXPECT_DOUBLE_EQ(palette.nonLinearityEnd(), c.stretchEnd) << c.xml;
        EXPECT_EQ(palette.autoAdjustNonLinearity(), c.autoAdjust) << c.xml;
        EXPECT_DOUBLE_EQ(width, c.width) << c.xml;
        EXPECT_DOUBLE_EQ(x, 1.0);
        EXPECT_DOUBLE_EQ(fontSize, -1.0);
        EXPECT_DOUBLE_EQ(factor, 1.0);
        // Without axis limits in the element the range comes back as -1e10 to 1e10, which marks it
        // as not given.
        EXPECT_EQ(xMin, -1e10);
        EXPECT_EQ(yMax, 1e10);
        EXPECT_EQ(xType, 0);
    }
}

TEST_F(ViewDocTest, PixelPositionsTurnIntoWindowCoordinates)
{
    auto view = newView();
    RDataWindow *w = view->addDataWindow(nullptr, RDataWindow::SCATTER, 10.0, 2.0, 8.0, 2.0, 1,
                                         false, 2, false, HUX::MissingInt, false);
    // Gives the window a scale of its own, 0 to 50 by 10 to 20, that the pixel conversions below
    // depend on.
    w->setAxisRanges(0.0, 50.0, 10.0, 20.0, 0, 0);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Annotation"));
    double x, y;
    RViewDoc::readCoordinates(e, w, &x, &y);
    // An element with neither kind of coordinate gives -1e10 for both, the mark for no position.
    EXPECT_EQ(x, -1e10);
    EXPECT_EQ(y, -1e10);
    e.setAttribute(QStringLiteral("x_coordinate"), QStringLiteral("12.5"));
    e.setAttribute(QStringLiteral("y_coordinate"), QStringLiteral("15"));
    RViewDoc::readCoordinates(e, w, &x, &y);
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, 15.0);
    // Leaves the element with pixel attributes alone, so the result has to come from those.
    e.removeAttribute(QStringLiteral("x_coordinate"));
    e.removeAttribute(QStringLiteral("y_coordinate"));
    const int px = w->toPixelX(30.0), py = w->toPixelY(12.0);
    e.setAttribute(QStringLiteral("px_coordinate"), px);
    e.setAttribute(QStringLiteral("py_coordinate"), py);
    RViewDoc::readCoordinates(e, w, &x, &y);
    // Compared in pixels: a pixel covers a span of values, so x need not be exactly 30 again, but
    // it has to fall on the same pixel.
    EXPECT_EQ(w->toPixelX(x), px);
    EXPECT_EQ(w->toPixelY(y), py);
}

// --- Writing the file and the save road -----------------------------------------------

// Writes beyond the size limit fail (as on a full disk), for the superuser
// too; the signal that would end the process is ignored meanwhile.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Ignored before the limit is lowered, and restored in the destructor after the limit is
        // raised, so no write can meet the limit while the signal still ends the process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Lowers the soft limit alone; the hard limit stays, which lets the destructor raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore limit and handler a second time, possibly while the first object still
    // needs them.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old;
    void (*m_handler)(int);
};

TEST_F(ViewDocTest, FailedWriteKeepsTheOldFileAndTheViewModified)
{
    auto view = fullView();
    const QString path = dir.filePath(QStringLiteral("kept.xview"));
    ASSERT_TRUE(writeText(path, "old contents\n"));
    // Every failed write below has to leave this flag set, since the changes are not on disk.
    view->setModified(true);
    {
        // The limit holds for the whole process, so its scope encloses just this one call. 64
        // bytes are fewer than the document needs.
        FileSizeLimit limit(64);
        EXPECT_FALSE(RViewDoc::writeViewFile(view.get(), path));
    }
    EXPECT_EQ(readText(path), QByteArray("old contents\n"));
    EXPECT_TRUE(view->isModified());
    // The wildcard would also match a half-written file beside the old one, so the failed attempt
    // must not leave any.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("kept.xview*")}, QDir::Files),
              QStringList({QStringLiteral("kept.xview")}));

    EXPECT_FALSE(
        RViewDoc::writeViewFile(view.get(), dir.filePath(QStringLiteral("no/such/x.xview"))));
    EXPECT_TRUE(view->isModified());
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());

    // The superuser may write in spite of the permission bits, so this part makes sense for
    // ordinary users alone.
    if (geteuid() != 0) {
        const QString folder = dir.filePath(QStringLiteral("ro"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeText(folder + QStringLiteral("/v.xview"), "old\n"));
        // Without write permission on the folder no new file can be created in it, although the
        // existing file itself is writable. The rights come back before the check, so that the
        // temporary folder can be removed later.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(RViewDoc::writeViewFile(view.get(), folder + QStringLiteral("/v.xview")));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(readText(folder + QStringLiteral("/v.xview")), QByteArray("old\n"));
    }

    // The same path works once the limit is gone, so the earlier failures left nothing in the way.
    ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), path));
    EXPECT_FALSE(view->isModified());
    EXPECT_TRUE(readText(path).startsWith("<?xml"));
}

TEST_F(ViewDocTest, SaveViewOfAnUnmodifiedViewOnlySetsTheRecentView)
{
    auto view = fullView();
    const QString path = collection->viewsDir() + QStringLiteral("/plain.xview");
    view->setViewFilePath(path);
    view->setModified(false);
    // As the calls in these tests show, the flags stand for: write a copy, ask first, remember as
    // recent view, and Save As. The return value tells the caller to stop; false means go on,
    // whether or not anything was written.
    EXPECT_FALSE(RViewDoc::saveView(view.get(), false, true, true, false));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(s_questions, 0);
    EXPECT_TRUE(collection->recentViewFile().endsWith(QStringLiteral("plain.xview")))
        << collection->recentViewFile().toStdString();
    // The same call without the recent flag clears the remembered view.
    EXPECT_FALSE(RViewDoc::saveView(view.get(), false, true, false, false));
    EXPECT_TRUE(collection->recentViewFile().isEmpty());
}

TEST_F(ViewDocTest, SaveViewAnswersAndTemporaryCopies)
{
    auto view = fullView();
    const QString folder = dir.filePath(QStringLiteral("views/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("mine.xview");

    view->setViewFilePath(path);
    view->setModified(true);
    s_answer = YesNoAnswer::Cancel;
    // Cancel stops the caller. No lets it go on, but the view is neither written nor marked as
    // saved.
    EXPECT_TRUE(RViewDoc::saveView(view.get(), false, true, true, false));
    s_answer = YesNoAnswer::No;
    EXPECT_FALSE(RViewDoc::saveView(view.get(), false, true, true, false));
    // One question for each of the two calls, so the second answer was not taken over from the
    // first.
    EXPECT_EQ(s_questions, 2);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(view->isModified());

    // A file that does not exist yet is written itself, even as a copy.
    EXPECT_FALSE(RViewDoc::saveView(view.get(), true, false, false, false));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(view->isModified());
    // Kept to compare with later: writing a copy must leave the user's own file byte for byte as
    // it was.
    const QByteArray original = readText(path);

    // Once it exists the copy goes into the collection's views folder,
    // where the next opening reads it back, and nothing beside the view.
    view->setViewFilePath(path);
    view->setModified(true);
    EXPECT_FALSE(RViewDoc::saveView(view.get(), true, false, false, false));
    // The name is "~", the session number, "~" and the file name, so with session number 3 it
    // would be "~3~mine.xview".
    const QString copy = QDir(collection->viewsDir())
                             .filePath(QStringLiteral("~%1~mine.xview").arg(collection->sessionNumber()));
    EXPECT_TRUE(QFile::exists(copy)) << copy.toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("~*")}, QDir::Files), QStringList());
    EXPECT_EQ(readText(path), original);

    // A view read from a legacy file is saved under its name with ".xview".
    view->setViewFilePath(folder + QStringLiteral("old.cfg"));
    view->setModified(true);
    EXPECT_FALSE(RViewDoc::saveView(view.get(), false, false, false, false));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("old.xview")));

    // Save As with a cancelled dialog stops; a chosen file is written.
    view->setModified(true);
    s_answer = YesNoAnswer::Yes;
    // chosenFile is still empty, so the dialog counts as cancelled. That is treated like Cancel in
    // the question: the caller has to stop.
    EXPECT_TRUE(RViewDoc::saveView(view.get(), false, true, false, true));
    EXPECT_EQ(host.fileFilter, QStringLiteral("HUX Views (*.xview)"));
    host.chosenFile = folder + QStringLiteral("other.xview");
    EXPECT_FALSE(RViewDoc::saveView(view.get(), false, true, false, true));
    EXPECT_TRUE(QFile::exists(host.chosenFile));
    // A cancelled dialog is no error, and none of the saves above failed, so the user has been
    // told nothing.
    EXPECT_TRUE(host.messages.isEmpty());
}

// The question as the program puts it, in a message box: Yes is the
// default, Escape is Cancel.
TEST_F(ViewDocTest, SaveQuestionDefaultsToYes)
{
    // Takes out fixedAnswer, which SetUp installed, so that the real message box is opened.
    // TearDown restores the earlier handler in any case.
    setYesNoQuestion(nullptr);
    installQuestionBox();
    auto view = fullView();
    view->setViewFilePath(dir.filePath(QStringLiteral("asked.xview")));
    view->setModified(true);
    struct Case
    {
        const char *name;
        QMessageBox::StandardButton press; // NoButton: Escape
        bool stops;
    };
    // Neither answer saves, so the view stays modified and the file absent, and the second case
    // starts like the first.
    for (const Case &c : {Case{"No", QMessageBox::No, false}, Case{"Escape", QMessageBox::NoButton, true}}) {
        SCOPED_TRACE(c.name);
        modaltest::ModalDriver driver;
        QString shown;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::StandardButtons buttons;
        // Has to be registered before saveView, which blocks while the box is open. The lambda
        // then runs on the open box, notes its texts and buttons and closes it; the locals it
        // refers to live until the call has returned.
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            shown = box->windowTitle() + QLatin1Char('|') + box->text();
            buttons = box->standardButtons();
            defaultButton = box->standardButton(box->defaultButton());
            if (c.press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(RViewDoc::saveView(view.get(), false, true, false, false), c.stops);
        // Nothing pending means the box really appeared; without this a saveView that asked
        // nothing could leave the expectations in the lambda unused.
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(shown, QStringLiteral("Save View") + QChar(0x2026)
                             + QStringLiteral("|Current view has unsaved changes!  Save now?"));
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(defaultButton, QMessageBox::Yes);
        EXPECT_FALSE(QFile::exists(view->viewFilePath()));
    }
    // Other questions keep Cancel as their default.
    modaltest::ModalDriver driver;
    QMessageBox::StandardButton otherDefault = QMessageBox::NoButton;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        otherDefault = box->standardButton(box->defaultButton());
        box->button(QMessageBox::No)->click();
    });
    // Asked directly through askYesNo, to show that the default Yes belongs to the save question
    // and not to the box in general.
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q"), nullptr, true), YesNoAnswer::No);
    EXPECT_EQ(otherDefault, QMessageBox::Cancel);
}

TEST_F(ViewDocTest, FailedSaveIsToldAndStopsWhatTheUserAskedFor)
{
    auto view = fullView();
    view->setViewFilePath(dir.filePath(QStringLiteral("no/such/folder/v.xview")));
    view->setModified(true);
    s_answer = YesNoAnswer::Yes;
    // The user said Yes and the save failed, so the answer is to stop: the action behind the
    // question would otherwise go ahead with the changes unsaved.
    EXPECT_TRUE(RViewDoc::saveView(view.get(), false, true, false, false));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("could not be saved")));
    EXPECT_TRUE(view->isModified());

    // Unasked saves go on, but the failure is told as well.
    host.messages.clear();
    // The folder is still absent, so this fails like the first time. As nobody was asked, there is
    // no decision to protect and the caller may go on.
    EXPECT_FALSE(RViewDoc::saveView(view.get(), false, false, false, false));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(view->isModified());
}

// --- Names and comments ----------------------------------------------------------------

TEST_F(ViewDocTest, ViewNamesResolveToFilesOrTheDefaultTemplate)
{
    const QString base = dir.filePath(QStringLiteral("base/"));
    ASSERT_TRUE(QDir().mkpath(base));
    ASSERT_TRUE(writeText(base + QStringLiteral("here.xview"), "x"));
    const QString fallback = QStringLiteral("$FullScreenMap$");
    // An empty name, and later one without a file, gives the full-screen map template. Names
    // between dollar signs are templates already and pass unchanged, without a look at the disk.
    EXPECT_EQ(RViewDoc::resolveViewName(QString(), base, QString()), fallback);
    EXPECT_EQ(RViewDoc::resolveViewName(QStringLiteral("$TwoPickWin$"), base, QString()),
              QStringLiteral("$TwoPickWin$"));
    EXPECT_EQ(RViewDoc::resolveViewName(QStringLiteral("here"), base, QString()),
              base + QStringLiteral("here.xview"));
    EXPECT_EQ(RViewDoc::resolveViewName(QStringLiteral("here.xview"), base, QString()),
              base + QStringLiteral("here.xview"));
    EXPECT_EQ(RViewDoc::resolveViewName(QStringLiteral("missing"), base, QString()), fallback);
    // "private:" directs the search to the third argument alone. That is empty here, so the file
    // in base is not found although it exists; in the next call the folders are swapped and it is.
    EXPECT_EQ(RViewDoc::resolveViewName(QStringLiteral("private:here"), base, QString()),
              fallback);
    EXPECT_EQ(RViewDoc::resolveViewName(QStringLiteral("private:here"), QString(), base),
              base + QStringLiteral("here.xview"));
}

TEST_F(ViewDocTest, TemplateNamesAndIds)
{
    struct Case
    {
        const char *name;
        int id;
    };
    // Dollar signs around a name and a description in brackets are ignored, while upper and lower
    // case matter. Names that are no template give -1.
    const Case cases[] = {{"TwoPickWin", 2},
                          {"$TwoPickWin$", 2},
                          {"TwoPickWin(two station windows)", 2},
                          {"twopickwin", -1},
                          {"InvalidViewTemplate", -1},
                          {"FromFileWin", 20},
                          {"", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(RViewDoc::templateIdFromName(QLatin1String(c.name)), c.id) << c.name;
    EXPECT_EQ(RViewDoc::templateName(0), QStringLiteral("FullScreenMap"));
    EXPECT_EQ(RViewDoc::templateName(19), QStringLiteral("OneIsoSurfaceOneScatterWin"));
    // 20 is the highest id tested above; an id past the end gives an empty name rather than a
    // failure.
    EXPECT_TRUE(RViewDoc::templateName(21).isEmpty());
}

// The view file is written in one piece, not through the DOM's own writer;
// its bytes are still the DOM's, markup characters, quotes, line ends and
// tabs in attributes included.
TEST_F(ViewDocTest, TheViewFileHoldsWhatTheDomWouldWrite)
{
    std::unique_ptr<RView> view = fullView();
    RWindow *canvas = view->canvasWindow();
    ASSERT_TRUE(canvas);
    // Gathers what an attribute writer can get wrong: markup characters, both kinds of quotes,
    // "]]>" beside a plain ">", a carriage return, line feed and tab, and characters outside
    // ASCII.
    const QString tricky = QStringLiteral("a<b & \"c\" ]]> d>\r\n\tx 'q' \u00e9\u6c34 --");
    canvas->gobjects << new RAnnotationEx(canvas, tricky, 2.0, 3.0, nullptr, 10.0, 0.0,
                                          RTextAlignment(0), 1, -1, -1, -1, 0, -1, true, false,
                                          true);
    // Objects of every kind in the map window and a data window: the file
    // writes them itself and must give each element the attributes, and the
    // attributes the order, that the DOM gives them.
    const QString cdt = testsupport::dataPath(QStringLiteral("maptiles/records/boxes.cdt"));
    ASSERT_TRUE(QFile::exists(cdt));
    // The cast gives both list entries the same type, which a braced list in a range loop needs.
    for (RWindow *w : {static_cast<RWindow *>(view->mapWindow()), view->window(1)}) {
        ASSERT_TRUE(w);
        const double px[] = {-20.0, 10.5, 30.25};
        const double py[] = {-10.0, 20.0, 0.125};
        w->gobjects << new RAnnotationEx(w, tricky, -30.5, 12.0, nullptr, 12.0, 45.0,
                                         RTextAlignment(4), 2, 7, 3, 1, 2, -1, false, true, false);
        // The very small and the very large coordinate test the number format, where a writer may
        // switch to exponents in its own way.
        w->gobjects << new RSymbol(w, 1e-7, -2.5e6, 7, 2.5, 4, 2, 1, 2, false, true, false);
        w->gobjects << new RPath(w, RGObject::Polyline, px, py, 3, -1, -1.0, 5.0, 2, 3, true, 4,
                                 2.5, 6, 3.5, true, true, true);
        w->gobjects << new RPath(w, RGObject::Polygon, px, py, 3, -1, 9.0, 1.0, 1, 0, false, -1,
                                 3.0, 6, 3.0, false, false, true);
        w->gobjects << new RSymbolSet(w, px, py, 2, 3, 1.5, 5, 6, 2, 1, 8, 2, 3, true, tricky,
                                      true, true, true);
        w->gobjects << new RGraphicsFile(w, nullptr, cdt, true, -1, 0.0, 4.0, 0, -1, 0, 2.0, 2, 1,
                                         false, true, true);
        auto *automatic = new RSymbol(w, 1.0, 1.0, 1, 2.0, -1, 0, 0, 0, true, true, true);
        // The flag is set after construction, hence the named pointer; the object is handed to the
        // window like the others.
        automatic->isAutomatic = true;
        w->gobjects << automatic;
    }
    const QString path = dir.filePath(QStringLiteral("same.xview"));
    ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), path)) << qPrintable(HUX::lastErrorText());

    QBuffer dom;
    ASSERT_TRUE(dom.open(QIODevice::WriteOnly));
    {
        // The inner block destroys the stream before the bytes are read, which flushes what it
        // still holds. The codec is set to UTF-8 to match the encoding the document declares.
        QTextStream stream(&dom);
        stream.setCodec("UTF-8");
        RViewDoc::writeViewDocument(view.get()).save(stream, 0, QDomNode::EncodingFromDocument);
    }
    const QByteArray written = readText(path);
    // "]]>" gets its bracket escaped while the one after "d" stays plain. Line ends and tab are
    // written as character references, as an XML reader would turn the bare characters in an
    // attribute into blanks.
    EXPECT_TRUE(written.contains("&lt;b &amp; &quot;c&quot; ]]&gt; d>&#xd;&#xa;&#x9;x 'q' "));
    EXPECT_EQ(written, dom.data());

    // Seven objects in each of the two windows and the annotation on the canvas: 2 * 7 + 1 = 15.
    EXPECT_EQ(written.count("<GObject "), 15);

    auto back = newView();
    ASSERT_TRUE(RViewDoc::readViewFile(back.get(), path));
    ASSERT_EQ(back->canvasWindow()->gobjects.size(), 1);
    auto *a = dynamic_cast<RAnnotationEx *>(back->canvasWindow()->gobjects.first());
    ASSERT_TRUE(a);
    // Reading undoes the escaping completely, carriage return and tab included.
    EXPECT_EQ(a->text, tricky);
}

// Characters beyond the Basic Multilingual Plane are written as UTF-8 (the
// DOM's writer makes a character reference of each half of their surrogate
// pair, which XML readers refuse); a lone half becomes U+FFFD.
TEST_F(ViewDocTest, CharactersBeyondTheBasicPlaneSurviveSaving)
{
    struct Case
    {
        QString text, readBack;
    };
    // Four UTF-8 bytes, one character; a QString holds it as two units, a surrogate pair, which
    // the writer has to join again.
    const QString wave = QString::fromUtf8("wave \xf0\x9f\x8c\x8a end");
    const Case cases[] = {{wave, wave},
                          {QStringLiteral("lone ") + QChar(0xd800) + QStringLiteral("!"),
                           QStringLiteral("lone ") + QChar(QChar::ReplacementCharacter)
                               + QStringLiteral("!")},
                          {QStringLiteral("tail ") + QChar(0xdc00),
                           QStringLiteral("tail ") + QChar(QChar::ReplacementCharacter)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.readBack.toStdString());
        auto view = newView();
        RWindow *canvas = view->canvasWindow();
        ASSERT_TRUE(canvas);
        canvas->gobjects << new RAnnotationEx(canvas, c.text, 2.0, 3.0, nullptr, 10.0, 0.0,
                                              RTextAlignment(0), 1, -1, -1, -1, 0, -1, true,
                                              false, true);
        const QString path = dir.filePath(QStringLiteral("plane.xview"));
        ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), path));
        // The high surrogate halves used here would begin this way if written as character
        // references.
        EXPECT_FALSE(readText(path).contains("&#xd8")) << readText(path).constData();
        // Here xmllint is an extra: without it the test still goes on to the reading check, unlike
        // the tests that skip.
        if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
            QString lint;
            EXPECT_EQ(xmllint(path, &lint), 0) << lint.toStdString();
        }
        auto back = newView();
        ASSERT_TRUE(RViewDoc::readViewFile(back.get(), path));
        ASSERT_EQ(back->canvasWindow()->gobjects.size(), 1);
        auto *a = dynamic_cast<RAnnotationEx *>(back->canvasWindow()->gobjects.first());
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text, c.readBack);
    }
}

// XML forbids "--" inside a comment and a "-" right before its end. A hyphen followed by another
// becomes "2" and a final hyphen gets a blank after it: "---" turns into "22-" and then "22- ".
TEST_F(ViewDocTest, EscapedCommentsAreWellFormed)
{
    struct Case
    {
        const char *text, *escaped;
    };
    const Case cases[] = {{"a--b", "a2-b"},      {"---", "22- "},  {"a-b", "a-b"},
                          {"end-", "end- "},     {"", ""},        {"----x", "222-x"},
                          {"T [--] -- ok", "T [2-] 2- ok"}};
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("View"));
    doc.appendChild(root);
    for (const Case &c : cases) {
        QString text = QLatin1String(c.text);
        RViewDoc::escapeCommentText(text);
        EXPECT_EQ(text, QLatin1String(c.escaped)) << c.text;
        // All the escaped texts go into one document, so a single run of xmllint judges them
        // together.
        root.appendChild(doc.createComment(text));
    }
    // Placed after the loop, so the comparisons above have run even where the program is not
    // installed.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    const QString path = dir.filePath(QStringLiteral("comments.xml"));
    ASSERT_TRUE(writeText(path, doc.toByteArray()));
    QString lint;
    EXPECT_EQ(xmllint(path, &lint), 0) << lint.toStdString();
}

} // namespace

} // namespace viewdoc_test
