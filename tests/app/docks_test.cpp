// The dock windows of an offscreen main window on the 20-station collection
// of dockscollection.h: which docks a view gets, the rows, colours and
// tooltips of the current station and sample, the link cells and where a
// click on one leads (a stand-in browser records its arguments), the
// sample dock's search and the variable that the pointer chooses.

#include "rmainwindow.h"

#include "../views/modaldriver.h"
#include "docksfixture.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "dlgselectitem.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdockwidget.h"
#include "rdockwidgettable.h"
#include "rdockwidgettitlebar.h"
#include "rmapwindow.h"
#include "rsearchbox.h"
#include "rsettingsfile.h"
#include "rstation.h"
#include "rview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace docks_test {

namespace {

using dockstest::DocksTest;
using dockstest::StationCount;
using dockstest::VocabRoot;
using dockstest::readAll;
using dockstest::writeFile;

// The docks are looked up by kind while the collection is open and again after closeCollection().
// The first pass checks name, area, features, column count and width; the second expects no dock
// to be left and both settings files to hold the stored layout.
TEST_F(DocksTest, ViewGetsItsDocksAndReleasingTheLayoutStoresThem)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    struct Case
    {
        // The kind is the key of dockWidget(), the name is the dock's object name. Four columns
        // belong to the sample dock (label, value, flag, info mark), two to the others (label,
        // value).
        int kind;
        const char *name;
        int columns;
    };
    const Case cases[] = {{RDockWidget::StationDock, "CurrStation", 2},
                          {RDockWidget::SampleDock, "CurrSample", 4},
                          {RDockWidget::IsosurfaceDock, "CurrIsov", 2}};
    // Whether the third dock exists depends on the view, so the test asks the view instead of
    // assuming one answer. With a count of 0 the lookup of the isosurface dock has to give null,
    // and the remaining checks are skipped for it.
    const bool withIso = w->currentView()->isoSurfaceVariableCount() > 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RDockWidget *dock = w->dockWidget(c.kind);
        if (c.kind == RDockWidget::IsosurfaceDock && !withIso) {
            EXPECT_EQ(dock, nullptr);
            continue;
        }
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(dock->objectName(), QLatin1String(c.name));
        EXPECT_EQ(w->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        EXPECT_EQ(dock->features(), QDockWidget::NoDockWidgetFeatures);
        EXPECT_TRUE(dock->isVisible());
        EXPECT_EQ(dock->table()->columnCount(), c.columns);
        EXPECT_GE(dock->minimumWidth(), 190);
        // Cells are neither edited nor checked.
        ASSERT_GT(dock->table()->rowCount(), 0);
        // The mask keeps just the two unwanted flags, so the cell may still be enabled or
        // selectable. The row count is asserted first because item(0, 0) is null in a table
        // without rows.
        EXPECT_EQ(dock->table()->item(0, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable),
                  Qt::NoItemFlags);
    }
    // The path is copied before the collection is closed, because the file is read afterwards,
    // when the window can no longer be asked for its current collection.
    const QString settingsPath = w->currentCollection()->settingsFilePath();
    ASSERT_TRUE(w->collectionManager()->closeCollection(true, false));
    for (const Case &c : cases)
        EXPECT_EQ(w->dockWidget(c.kind), nullptr) << c.name;
    RSettingsFile stored(settingsPath, "UTF-8", QStringLiteral("Application Window"));
    EXPECT_FALSE(stored.bytesValue(QStringLiteral("Status")).isEmpty());
    RSettingsFile main(home + QStringLiteral(".hux_settings_l64"), "UTF-8",
                       QStringLiteral("Geometry"));
    // The default of -1 makes a missing key fail the comparison. The limit of 190 is the same as
    // the minimum width checked on the docks above.
    EXPECT_GE(main.intValue(QStringLiteral("StatDock-Width"), -1), 190);
}

// Three ways to call createDockWindows() are tried: with no collection, with a collection but no
// isosurface variables, and with a collection that has no stations. The old docks are deleted
// before the first and the last, since a dock left over from openWindow() would be found by the
// lookup and spoil the check for null.
TEST_F(DocksTest, NoDocksWithoutStationsAndThreeRowsWithoutTheIsosurfaceDock)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RCollection *c = w->currentCollection();
    w->deleteDockWindows(c);
    // The count of 4 is not zero, so the missing dock is due to the null collection and not to the
    // count.
    w->createDockWindows(nullptr, 4);
    EXPECT_EQ(w->dockWidget(RDockWidget::StationDock), nullptr);

    // Without isosurface variables the docks may shrink to three rows.
    w->createDockWindows(c, 0);
    EXPECT_EQ(w->dockWidget(RDockWidget::IsosurfaceDock), nullptr);
    RDockWidget *station = w->dockWidget(RDockWidget::StationDock);
    ASSERT_NE(station, nullptr);
    // This is the condition for the three-row minimum: the docks together do not fit, so
    // updateSizeLimits() lets a dock shrink to 3 * row height and its table scroll.
    EXPECT_TRUE(w->docksTooTall());
    station->updateSizeLimits();
    EXPECT_EQ(station->minimumHeight(), 3 * station->table()->rowHeight(0));
    const int r = station->table()->rowHeight(0);
    // The content height is the rows plus one more row height and half a row, with integer
    // division. For 12 rows of 21 pixels it is 13 * 21 + 10 = 283.
    EXPECT_EQ(station->contentHeight(), (station->table()->rowCount() + 1) * r + r / 2);

    // A collection of no stations.
    const QString emptyPath = root.filePath(QStringLiteral("data/Empty.hux"));
    {
        // The inner scope ends the life of the returned object before the same path is opened as a
        // collection below. The last argument, 0, is the number of stations.
        auto made = binarytest::createCollection(emptyPath, QString(),
                                                 binarytest::mandatoryMeta(102),
                                                 binarytest::profileVariables(), 0);
        ASSERT_TRUE(made);
    }
    RCollection empty(emptyPath, QString());
    const HUX::Status opened = empty.open(1, QString());
    // Read-only is accepted besides NoErr, since the docks only need a collection that can be
    // read. Any other status stops the test here and is printed as a number.
    ASSERT_TRUE(opened == HUX::NoErr || opened == HUX::CollReadOnly) << int(opened);
    w->deleteDockWindows(nullptr);
    w->createDockWindows(&empty, 4);
    EXPECT_EQ(w->dockWidget(RDockWidget::StationDock), nullptr);
    EXPECT_EQ(w->dockWidget(RDockWidget::SampleDock), nullptr);
}

// The expected texts come partly from literals and partly from the station object itself, so that
// formats such as that of the position are not repeated here. Row numbers are counted from
// "first", because an optional accession row moves the others down by one.
TEST_F(DocksTest, StationDockShowsTheCurrentStation)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    // Station indexes start at 0 while the title shows the ID: index 2 appears as "Station ID: 3"
    // and has the label S2.
    select(w, 2, 0);
    RDockWidget *dock = w->dockWidget(RDockWidget::StationDock);
    ASSERT_NE(dock, nullptr);
    RCollection *c = w->currentCollection();
    const bool accession = c->metaVariableByType(HUXVariable::METAACCESSIONNUMBER) != nullptr;
    EXPECT_EQ(dock->hasAccessionRow(), accession);
    EXPECT_EQ(dock->fixedRowCount(), accession ? 7 : 6);
    // Five rows for further meta variables follow the fixed ones. With an accession row that makes
    // 7 + 5 = 12 rows, without it 6 + 5 = 11, so the last row is first + 10 in both cases, the one
    // checked for "Remark".
    EXPECT_EQ(dock->table()->rowCount(), dock->fixedRowCount() + 5);
    EXPECT_EQ(dock->titleBar()->titleLabel()->text(), QStringLiteral("<b>Station ID: 3</b>"));

    const int first = accession ? 1 : 0;
    // The first and the last depth of the station's five samples.
    RStation *loaded = c->workingStation();
    const QString rangeText = QStringLiteral("[%1 - %2]").arg(
        loaded->valueText(c->variable(0), 0), loaded->valueText(c->variable(0), 4));
    // The range was built from the station's own values, so these two checks tie it to the known
    // depths 0 and 40. They look at the start of each number only and leave the decimals open.
    EXPECT_TRUE(rangeText.startsWith(QStringLiteral("[0"))) << rangeText.toStdString();
    EXPECT_TRUE(rangeText.contains(QStringLiteral(" - 40"))) << rangeText.toStdString();
    struct Row
    {
        int row;
        QString label;
        QString value;
        // The id is compared with rowIds(), which links a table row to its meta variable.
        // NoVariableRow stands for a row computed from samples, such as the depth range; -2 in
        // this table means that the id is not compared.
        int id;
    };
    const QList<Row> rows = {
        {first + 0, c->metaVariableByType(HUXVariable::METACRUISE)->label(true),
         QStringLiteral("CR0"), 0},
        {first + 2, QStringLiteral("Position"), c->workingStation()->positionText(1), 3},
        {first + 3, QStringLiteral("Date"), c->workingStation()->dateText(3), 5},
        {first + 4, QStringLiteral("Time"), c->workingStation()->timeText(0), 8},
        {first + 5, QStringLiteral("Depth Range [m]"), rangeText, RDockWidget::NoVariableRow},
        {first + 10, QStringLiteral("Remark"), QStringLiteral("plain text"), -2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        EXPECT_EQ(dock->table()->item(row.row, 0)->text(), row.label);
        // The position is checked by its label and id but not by its text.
        if (row.label != QLatin1String("Position")) {
            EXPECT_EQ(dock->table()->item(row.row, 1)->text(), row.value);
        }
        if (row.id != -2) {
            EXPECT_EQ(dock->rowIds().value(row.row), row.id);
        }
    }
    EXPECT_TRUE(dock->table()->item(first + 1, 1)->text().contains(QStringLiteral("S2")));
    EXPECT_TRUE(dock->table()->item(first + 3, 1)->text().contains(QStringLiteral("2021")));

    // Plain rows say "label: value", meta rows without a comment the same.
    const QTableWidgetItem *range = dock->table()->item(first + 5, 1);
    EXPECT_EQ(range->toolTip(), QStringLiteral("Depth Range [m]: ") + rangeText);
    EXPECT_EQ(dock->table()->item(first + 10, 0)->toolTip(), QStringLiteral("Remark: plain text"));

    // The same station again shows nothing new; a cleared dock waits.
    dock->clearValues();
    EXPECT_EQ(dock->titleBar()->titleLabel()->text(), QStringLiteral("<b>Station ID:</b>"));
    EXPECT_TRUE(dock->table()->item(first, 1)->text().isEmpty());
    // A different station is chosen, so the dock has to fill its cells again after clearValues().
    // Station 5 belongs to cruise CR1, station 2 to CR0, so the text also shows that the values
    // are new.
    select(w, 5, 0);
    EXPECT_EQ(dock->table()->item(first, 1)->text(), QStringLiteral("CR1"));
}

// isLinkCell() and the text colour are checked side by side: a cell in the link colour has to be
// one that can be clicked, and a black one must not be.
TEST_F(DocksTest, LinkCellsAreDrawnInTheLinkColour)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RDockWidget *dock = w->dockWidget(RDockWidget::StationDock);
    ASSERT_NE(dock, nullptr);
    struct Case
    {
        int station;
        const char *label;
        bool link;
    };
    const Case cases[] = {
        {2, "Reference DOI", true}, {3, "Website", true},     {2, "Parameters", true},
        {2, "Documents", true},     {2, "Remark", false},
        // The document of station 5 lies outside the link folder.
        {5, "Documents", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " of station " + std::to_string(c.station));
        select(w, c.station, 0);
        // The row is looked up by label after the station has been selected. A result below 0
        // means that the label was not found, and item() would then return null.
        const int row = rowOf(dock, QLatin1String(c.label));
        ASSERT_GE(row, 0);
        EXPECT_EQ(dock->isLinkCell(row, 1), c.link);
        EXPECT_EQ(dock->table()->item(row, 1)->foreground().color(),
                  c.link ? RDockWidget::linkColor() : QColor(Qt::black));
    }
}

// Row 0 is the depth, row 1 the temperature and row 2 the salinity. The cases go through the
// quality flags of the temperature, whose colour is used for the value cell and the flag cell
// alike.
TEST_F(DocksTest, SampleDockShowsValuesFlagsAndInfos)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    ASSERT_EQ(dock->table()->rowCount(), 3);
    RDockWidgetTable *table = dock->table();

    // The temperature's codes make its label a vocabulary link.
    EXPECT_EQ(table->item(1, 0)->foreground().color(), RDockWidget::linkColor());
    EXPECT_EQ(table->item(0, 0)->foreground().color(), QColor(Qt::black));

    struct Case
    {
        int station;
        int sample;
        QString value;
        QChar flag;
        // Flag 0 gives dark green, 4 dark red, 8 bright red and 1 black. A missing value is black
        // too. A null flag in a case selects the checks for a missing value.
        QColor colour;
        bool info;
    };
    const QList<Case> cases = {
        {2, 0, QStringLiteral("5"), '0', Qt::darkGreen, true},
        {2, 1, QStringLiteral("6"), '4', QColor(160, 0, 0), false},
        {2, 2, QStringLiteral("7"), '8', Qt::red, false},
        {2, 3, QStringLiteral("8"), '1', Qt::black, false},
        // No temperature at sample 1 of every third station (the flag is
        // the storage's own for a missing value).
        {3, 1, QString(), QChar(), Qt::black, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("station %1 sample %2").arg(c.station).arg(c.sample)
                         .toStdString());
        select(w, c.station, c.sample);
        // The title counts samples from 1, the selection from 0: sample 3 is shown as "Sample: 4 /
        // n", with n the number of samples at that station.
        EXPECT_EQ(dock->titleBar()->titleLabel()->text(),
                  QStringLiteral("<b>Sample: %1 / %2</b>")
                      .arg(c.sample + 1)
                      .arg(dockstest::samplesOf(c.station)));
        const QTableWidgetItem *value = table->item(1, 1);
        // Only the start is compared, so "5" also accepts added decimals. Any text starts with an
        // empty string, so the missing value is really checked by the "no data" line of the
        // tooltip further down.
        EXPECT_TRUE(value->text().startsWith(c.value)) << value->text().toStdString();
        const QString tip = value->toolTip();
        if (!c.flag.isNull()) {
            EXPECT_EQ(table->item(1, 2)->text(), QString(c.flag));
            EXPECT_TRUE(tip.contains(QStringLiteral("\nQF:\t%1 (").arg(c.flag))) << tip.toStdString();
        } else {
            // An empty value shows no flag, in its cell or its tooltip.
            EXPECT_TRUE(table->item(1, 2)->text().trimmed().isEmpty());
            EXPECT_FALSE(tip.contains(QStringLiteral("\nQF:\t"))) << tip.toStdString();
        }
        EXPECT_EQ(value->foreground().color(), c.colour);
        EXPECT_EQ(table->item(1, 2)->foreground().color(), c.colour);
        // The head of the tooltip describes the variable and is the same for a present and a
        // missing value. What follows "Value:" depends on the sample, then come the flag line and,
        // last, the info line.
        EXPECT_TRUE(tip.startsWith(QStringLiteral(
            "Temperature [degC]\n\nCodes: SDN:P01::TEMPPR01SDN:P06::UPAA \nDescr: Sea temperature"
            "\n\nValue:\t")))
            << tip.toStdString();
        if (c.value.isEmpty()) {
            EXPECT_TRUE(tip.contains(QStringLiteral("Value:\tno data"))) << tip.toStdString();
        }
        const QTableWidgetItem *info = table->item(1, 3);
        if (c.info) {
            EXPECT_EQ(info->text(), QString(QChar(RDockWidget::InfoMark)));
            EXPECT_EQ(info->foreground().color(), RDockWidget::infoColor());
            EXPECT_EQ(info->toolTip(), QStringLiteral("calibrated"));
            EXPECT_TRUE(tip.endsWith(QStringLiteral("\nINFO:\tcalibrated"))) << tip.toStdString();
        } else {
            EXPECT_TRUE(info->text().isEmpty());
        }
    }

    // Salinity only at even stations: "no data" and black at an odd one.
    select(w, 3, 0);
    EXPECT_TRUE(table->item(2, 1)->toolTip().contains(QStringLiteral("Value:\tno data")));
    EXPECT_EQ(table->item(2, 1)->foreground().color(), QColor(Qt::black));
}

// linkUrl() is called on the class with a label and an entry, so no window is needed. An empty
// result means that the entry leads nowhere; a null and an empty QString compare equal.
TEST_F(DocksTest, LinkAddressesOfEntries)
{
    const QString cdi = QStringLiteral("https://cdi.seadatanet.org/");
    const QString edmo = QStringLiteral("https://edmo.seadatanet.org/");
    struct Case
    {
        const char *label;
        const char *entry;
        QString url;
    };
    // Both the label and the entry count. A bare number is a link only under a label such as
    // "edmo_code", while "doi:" is found in the text of a "Cruise" entry too. The address ends at
    // a blank, comma or closing bracket, and a final dot is dropped: "see doi:10.1/a), more" gives
    // 10.1/a. DOIs starting with 10.1594 go to the PANGAEA host, others to doi.org. "1234:XYZ" is
    // split at the colon into two path parts; "XYZ" alone has no number and gives nothing. The
    // last two cases swap the XML script for the report page and keep the query.
    const QList<Case> cases = {
        {"Reference DOI", "doi:10.1234/abc.", QStringLiteral("https://doi.org/10.1234/abc")},
        {"Reference DOI", "doi:10.1594/PANGAEA.801",
         QStringLiteral("https://doi.pangaea.de/10.1594/PANGAEA.801")},
        {"Source doi", " 10.5555/xyz ", QStringLiteral("https://doi.org/10.5555/xyz")},
        {"Cruise", "see doi:10.1/a), more", QStringLiteral("https://doi.org/10.1/a")},
        {"local_cdi_id", "1234:XYZ", cdi + QStringLiteral("report/edmo/1234/XYZ")},
        {"LOCAL_CDI_ID", "XYZ", QString()},
        {"edmo_code", "486", edmo + QStringLiteral("report/486")},
        {"Website", "at http://example.org/cruise2,extra",
         QStringLiteral("http://example.org/cruise2")},
        {"Website", "(https://x.example/p).", QStringLiteral("https://x.example/p")},
        {"Website", "https://x.example/a b", QStringLiteral("https://x.example/a")},
        {"Website", "ftp://x.example/a", QString()},
        // Only the web address of an entry is taken, never another scheme.
        {"Website", "file:///etc/passwd", QString()},
        {"Website", "javascript:alert(1) http://x.example/", QStringLiteral("http://x.example/")},
        // A DOI host without a scheme is a web address, never a path.
        {"Website", "doi.pangaea.de/10.1594/X", QStringLiteral("https://doi.pangaea.de/10.1594/X")},
        {"Report", "https://csr.example/cgi-csr/XML/xmlDownload_V2.pl?csrref=12",
         QStringLiteral("https://csr.example/cgi-csr/retrieve_sdn2/viewReport.pl?csrref=12")},
        {"Report", "http://cdi.example/v_cdi_v3/PRINT_XML.asp?id=1",
         QStringLiteral("http://cdi.example/v_cdi_v3/print_wfs.asp?id=1")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RDockWidget::linkUrl(QLatin1String(c.label), QLatin1String(c.entry)), c.url)
            << c.label << " / " << c.entry;
    }
}

// The whole way is tested here, from a mouse click on the cell through the link lookup to the
// started browser. The earlier test covers only the making of the address.
TEST_F(DocksTest, ClickedLinkReachesTheBrowserAsOneArgument)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RDockWidget *dock = w->dockWidget(RDockWidget::StationDock);
    ASSERT_NE(dock, nullptr);
    // A local document is handed over as a file URL, so the expected text is built with
    // fromLocalFile() from the collection's own folder.
    const QString report =
        QUrl::fromLocalFile(w->currentCollection()->miscDir() + QStringLiteral("report.txt"))
            .toString();
    struct Case
    {
        int station;
        const char *label;
        QString argument;
    };
    const QList<Case> cases = {
        {2, "Reference DOI", QStringLiteral("https://doi.org/10.1234/abc")},
        {1, "Reference DOI", QStringLiteral("https://doi.pangaea.de/10.1594/PANGAEA.801")},
        {2, "Website", QStringLiteral("http://example.org/cruise2")},
        // Shell characters reach the browser untouched, in one argument.
        {7, "Website", QLatin1String(dockstest::shellLikeAddress())},
        {2, "Documents", report},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " of station " + std::to_string(c.station));
        select(w, c.station, 0);
        const int row = rowOf(dock, QLatin1String(c.label));
        ASSERT_GE(row, 0);
        click(dock->table(), row, 1);
        const QStringList args = browserArguments();
        // The record holds the number of arguments and then the arguments, so a single address
        // gives two entries, the first being "1". An address split at a blank or a shell character
        // would give a larger number and more entries.
        ASSERT_EQ(args.size(), 2) << args.join('|').toStdString();
        EXPECT_EQ(args.at(0), QStringLiteral("1"));
        EXPECT_EQ(args.at(1), c.argument);
    }

    // A right click opens no link; neither does a cell that is no link.
    select(w, 2, 0);
    click(dock->table(), rowOf(dock, QStringLiteral("Website")), 1, Qt::RightButton);
    click(dock->table(), rowOf(dock, QStringLiteral("Remark")), 1);
    EXPECT_TRUE(browserArguments(300).isEmpty());
}

TEST_F(DocksTest, LinkFileOutsideTheLinkFolderIsNeverOpened)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RDockWidget *dock = w->dockWidget(RDockWidget::StationDock);
    ASSERT_NE(dock, nullptr);
    select(w, 5, 0);
    const int row = rowOf(dock, QStringLiteral("Documents"));
    ASSERT_GE(row, 0);
    // The file has to exist. Otherwise the empty results below could come from a missing file and
    // would say nothing about the folder rule. cleanPath() resolves the ".." for this check.
    ASSERT_TRUE(QFileInfo::exists(
        QDir::cleanPath(w->currentCollection()->miscDir() + QStringLiteral("../outside.txt"))));
    // The rule is checked at three levels: the path list is empty, openLink() reports that nothing
    // was opened, and a real click starts no browser.
    EXPECT_TRUE(dock->localFilePaths(row, {QStringLiteral("lf:../outside.txt")}).isEmpty());
    EXPECT_FALSE(dock->openLink(row, 1));
    click(dock->table(), row, 1);
    EXPECT_TRUE(browserArguments(300).isEmpty());
}

TEST_F(DocksTest, SeveralTargetsAreOfferedForChoice)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RDockWidget *dock = w->dockWidget(RDockWidget::StationDock);
    ASSERT_NE(dock, nullptr);
    select(w, 2, 0);
    const int parameters = rowOf(dock, QStringLiteral("Parameters"));
    ASSERT_GE(parameters, 0);
    // Inside this test the name is the vocabulary's web address, not the folder that another test
    // uses to place its files.
    const QString root = QString::fromLatin1(VocabRoot);
    // The order matters, because the dialog below is answered by row: row 0 is the P01 address and
    // row 1 the P06 address.
    EXPECT_EQ(dock->linkTargets(parameters, 1),
              QStringList({root + QStringLiteral("P01/current/TEMPPR01/"),
                           root + QStringLiteral("P06/current/UPAA/")}));

    modaltest::ModalDriver driver;
    QStringList offered;
    QSize size;
    // The answer is registered before the click, because the click brings up a modal dialog that
    // needs something to close it. The lambda fills the two locals by reference, and they are
    // compared after the dialog has gone.
    driver.expect<DlgSelectItem>([&](DlgSelectItem *d) {
        for (int i = 0; i < d->list()->count(); ++i)
            offered << d->list()->item(i)->text();
        size = d->size();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select an Item"));
        // The second row is chosen on purpose: code that ignored the choice and took the first
        // target would open the P01 address and fail.
        d->list()->setCurrentRow(1);
        d->accept();
    });
    click(dock->table(), parameters, 1);
    QStringList args = browserArguments();
    EXPECT_EQ(offered.size(), 2);
    EXPECT_EQ(size, QSize(560, 400));
    EXPECT_EQ(args, QStringList({QStringLiteral("1"), root + QStringLiteral("P06/current/UPAA/")}));

    // Cancelling opens nothing: two website entries of station 3.
    select(w, 3, 0);
    driver.expect<DlgSelectItem>([](DlgSelectItem *d) { d->reject(); });
    click(dock->table(), rowOf(dock, QStringLiteral("Website")), 1);
    EXPECT_TRUE(browserArguments(500).isEmpty());
    // No pending answer shows that both dialogs did appear; without this, the cancelled case would
    // also pass if no dialog had been offered. The second count rules out dialogs nobody asked
    // for.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

// matchRows() and matchColumns() run in parallel: entry i of both is one found cell. A row appears
// once, at its first matching column, even if several of its cells contain the text.
TEST_F(DocksTest, SampleDockSearchCountsEachRowOnce)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    select(w, 2, 0);
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    RDockWidgetTable *table = dock->table();
    RSearchBox *box = dock->titleBar()->searchBox();
    ASSERT_NE(box, nullptr);
    struct Case
    {
        const char *text;
        QList<int> rows;
        QList<int> columns;
        // The step buttons are wanted only when there is more than one match: "e" finds two rows
        // and shows them, "SAL" finds one and hides them.
        bool buttons;
    };
    const QList<Case> cases = {
        // "Depth [m]" and "Temperature [degC]", each row once at its
        // first matching column.
        {"e", {0, 1}, {0, 0}, true},
        {"SAL", {2}, {0}, false},
        // A value: the salinity 35.
        {"35", {2}, {1}, false},
        {"nothing", {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        box->lineEdit()->setText(QLatin1String(c.text));
        EXPECT_EQ(table->matchRows(), c.rows);
        EXPECT_EQ(table->matchColumns(), c.columns);
        // The first match becomes current as soon as the text changes; -1 stands for no match.
        EXPECT_EQ(table->currentMatch(), c.rows.isEmpty() ? -1 : 0);
        // isVisibleTo() asks whether the button would show if the box did, so the answer does not
        // depend on the box itself being on screen.
        EXPECT_EQ(box->nextButton()->isVisibleTo(box), c.buttons);
        if (!c.rows.isEmpty()) {
            EXPECT_TRUE(table->selectionModel()->isRowSelected(c.rows.first(), QModelIndex()));
        }
    }
    // The last case left no match, so the text is set again to start at match 0 of 2. Stepping
    // wraps around at both ends: next goes 0, 1, 0, and previous goes from 0 to 1.
    box->lineEdit()->setText(QStringLiteral("e"));
    table->findNextMatch();
    EXPECT_EQ(table->currentMatch(), 1);
    table->findNextMatch();
    EXPECT_EQ(table->currentMatch(), 0);
    table->findPreviousMatch();
    EXPECT_EQ(table->currentMatch(), 1);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(1, QModelIndex()));
}

TEST_F(DocksTest, PointerOverADockCellChoosesItsVariable)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    select(w, 2, 0);
    RDockWidget *sample = w->dockWidget(RDockWidget::SampleDock);
    RDockWidget *station = w->dockWidget(RDockWidget::StationDock);
    ASSERT_TRUE(sample && station);
    // The table's method is called directly with the cell instead of moving a pointer. Row 2 of
    // the sample dock is variable 2, so row and index agree there.
    sample->table()->setCurrentVar(sample->table()->item(2, 1));
    EXPECT_EQ(w->dockVariableIndex(), 2);
    EXPECT_EQ(w->dockVariableKind(), 1);
    EXPECT_EQ(w->contextKind(), RMainWindow::SampleDockContext);
    const int remark = rowOf(station, QStringLiteral("Remark"));
    station->table()->setCurrentVar(station->table()->item(remark, 0));
    // In the station dock row and index differ, because of the fixed rows, so the index has to
    // come from rowIds(). The kind tells the two index ranges apart: 1 for sample variables, 0 for
    // meta variables.
    EXPECT_EQ(w->dockVariableIndex(), station->rowIds().at(remark));
    EXPECT_EQ(w->dockVariableKind(), 0);
    EXPECT_EQ(w->contextKind(), RMainWindow::StationDockContext);
}

// The menu depends on the dock and, in the sample dock, on the column: the label opens 70, the
// value and its flag share 71 and the info mark opens 72.
TEST_F(DocksTest, RightClickOpensTheMenuOfTheDockAndColumn)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    select(w, 2, 0);
    struct Case
    {
        int kind;
        int row;
        int column;
        int menu;
        int context;
    };
    const Case cases[] = {
        {RDockWidget::StationDock, 0, 1, 60, RMainWindow::StationDockContext},
        {RDockWidget::SampleDock, 1, 0, 70, RMainWindow::SampleDockContext},
        {RDockWidget::SampleDock, 1, 1, 71, RMainWindow::SampleDockContext},
        {RDockWidget::SampleDock, 1, 2, 71, RMainWindow::SampleDockContext},
        {RDockWidget::SampleDock, 1, 3, 72, RMainWindow::SampleDockContext},
        {RDockWidget::IsosurfaceDock, 0, 1, 80, RMainWindow::IsosurfaceDockContext},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("dock %1 column %2").arg(c.kind).arg(c.column).toStdString());
        RDockWidget *dock = w->dockWidget(c.kind);
        if (!dock)
            continue; // a view without isosurface variables
        // Several cases in a row expect the sample context. Without this reset the value left by
        // the previous case would satisfy the check.
        w->setContextKind(RMainWindow::NoContext);
        RDockWidgetTable *table = dock->table();
        // The centre of the cell's rectangle is passed as the position, from which the table has
        // to find the row and column again.
        const QRect rect = table->visualItemRect(table->item(c.row, c.column));
        table->openContextMenu(rect.center());
        QMenu *menu = w->menu(c.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(w->contextKind(), c.context);
        // The menu is hidden again because 71 is expected twice; left open, it would pass the
        // second check without having been opened by it.
        menu->hide();
    }
    // The title labels: the station's and the sample's own menus, none for
    // the isosurface values.
    w->dockWidget(RDockWidget::StationDock)->groupLabelClicked(QPoint(2, 2));
    EXPECT_TRUE(w->menu(61)->isVisible());
    w->menu(61)->hide();
    w->dockWidget(RDockWidget::SampleDock)->groupLabelClicked(QPoint(2, 2));
    EXPECT_TRUE(w->menu(73)->isVisible());
    w->menu(73)->hide();
}

} // namespace

} // namespace docks_test
