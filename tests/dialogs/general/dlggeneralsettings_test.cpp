// The General Settings dialog against a stand-in main window: what OK
// writes (read back by python's configparser), the change codes, Cancel,
// the folder fields and the DIVA defaults. The package pages have their
// own tests (resourcepackages_test.cpp).

#include "settingsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

namespace dlggeneralsettings_test {

using namespace settingstest;

namespace {

class GeneralSettingsTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // No run folder: these tests fetch no resource lists.
        host.runDir.clear();
    }

    // A settings file as a running program leaves it: the font size, the
    // web addresses and DIVA factors the dialog has no fields for (an OK
    // keeps those as they are).
    QByteArray usualStart() const
    {
        // Two values matter to several tests. The stored text size keeps an untouched OK from
        // reporting a new size, and Outside.nc names a grid that is not in the user's bathymetry
        // folder, so the grid list opens without a selection.
        return "[DIVA]\nPoormanErrorFactor = 7.5\nScaleLengthFactor = 0.5\nSignalToNoiseRatio = 20\n"
               "BathymetryFileName = Outside.nc\n\n"
               "[Font]\ntxtFontPtSize = 10\n\n"
               "[Website]\nFileRootURL = http://files.example.org/hux/\nURL = www.example.org\n"
               "VocabRootURL = http://vocab.example.org/\n";
    }
};

TEST_F(GeneralSettingsTest, OpensOnTheFontsPageWithTheTopicTreeOfAllPages)
{
    openServices(usualStart());
    // The dialog is never shown here; building it already fills the fields and the topic tree.
    DlgGeneralSettings dialog(&mainWindow, &host);
    const Ui::DlgGeneralSettings &ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("General Settings"));
    EXPECT_EQ(ui.stackedWidget->currentWidget(), ui.fontPage);
    // Asserted, because the loop below asks for exactly six top items.
    ASSERT_EQ(ui.twTopics->topLevelItemCount(), 6);
    int children = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(ui.twTopics->topLevelItem(i)->isExpanded());
        children += ui.twTopics->topLevelItem(i)->childCount();
    }
    EXPECT_EQ(children, 18);

    // A top item shows its first child's page.
    ui.twTopics->setCurrentItem(dialog.topicItem(QStringLiteral("Map"), QString()));
    EXPECT_EQ(ui.stackedWidget->currentWidget(), ui.mapResourcesPage);
    ui.twTopics->setCurrentItem(dialog.topicItem(QStringLiteral("System"), QStringLiteral("Web Links")));
    EXPECT_EQ(ui.stackedWidget->currentWidget(), ui.webLinksPage);
    EXPECT_EQ(ui.leFileRootUrl->text(), QStringLiteral("http://files.example.org/hux/"));

    // Without a collection the synchronisation box is off and the user
    // folder may be changed.
    EXPECT_FALSE(ui.cbSync->isEnabled());
    EXPECT_TRUE(ui.pbUsrDir->isEnabled());
}

// The keys of the settings table, spelled as the importer, the main window
// and the DIVA manager read them, read back by python's configparser.
TEST_F(GeneralSettingsTest, OkWritesTheKeysThatPythonReadsBackAndKeepsTheDivaFactors)
{
    openServices(usualStart());
    const QString sdn = base + QStringLiteral("sdn");
    const QString side = base + QStringLiteral("side");
    QDir().mkpath(sdn);
    QDir().mkpath(side);
    // The grid has to exist before the dialog opens, as the list is filled from the user's
    // bathymetry folder. Otherwise findText() would return -1 and the selection below would be
    // cleared.
    writeFile(host.userDir + QStringLiteral("bathymetry/Arctic.nc"), "CDF");

    // The callback edits fields from several pages in one go, so a single OK has to write them
    // all.
    const int code = runDialog([&](DlgGeneralSettings &d) {
        const Ui::DlgGeneralSettings &ui = d.form();
        ui.lePosTol->setText(QStringLiteral("0.25"));
        ui.leTimeTol->setText(QStringLiteral("2.5"));
        ui.cbWODShortCruiseLables->setChecked(false);
        ui.cbCNVCastSplit->setChecked(false);
        ui.cbCNVBinAveraging->setChecked(true);
        ui.sbCNVBinSize->setValue(2.5);
        ui.leSdnRoot->setText(sdn);
        ui.leSidebar1->setText(side);
        ui.leBrowser->setText(QStringLiteral("/usr/bin/firefox"));
        ui.leVocabRootUrl->setText(QStringLiteral("http://vocab.example.net/"));
        // The only one of the three factors in the starting file that has a field. It goes from 20
        // to 33.5, while the other two must come back as 7.5 and 0.5.
        ui.sbDivaSNR->setValue(33.5);
        ui.cbDivaNonNeg->setChecked(true);
        ui.cbDivaSP->setCurrentIndex(0);
        ui.cbDivaBFN->setCurrentIndex(ui.cbDivaBFN->findText(QStringLiteral("Arctic")));
        ui.cbHighlColorM->setCurrentIndex(5);
    });
    // Many keys are written, yet the code stays NoChange: it reports text size, graphics font and
    // canvas, none of which was touched.
    EXPECT_EQ(code, DlgGeneralSettings::NoChange);
    EXPECT_EQ(host.browser, QStringLiteral("/usr/bin/firefox"));
    // The program commands are passed on once per OK, not once per changed command.
    EXPECT_EQ(host.commandUpdates, 1);
    // The map's highlight colour takes effect at once, besides being written to the file.
    EXPECT_EQ(RMapWindow::highlightColor(), 5);

    // Each entry has the form group|key=value. Check boxes are stored as 1 and 0, and an empty
    // command is still written as a key without a value.
    const QStringList lines = pythonReadBack();
    for (const char *expected :
         {"Import|StationBreakPositionTolerance=0.25", "Import|StationBreakTimeTolerance=2.5",
          "Import|WODShortCruiseLabels=0", "Import|CNVDoSplitUpDownCasts=0", "Import|CNVDoBinAveraging=1",
          "Import|CNVBinAveragingBinSize=2.5", "Program Commands|BrowserCommand=/usr/bin/firefox",
          "Program Commands|ViewerCommand=", "Setup|ExtraSidebarURL2=", "Highlighting|Color-Map=5",
          "Website|FileRootURL=http://files.example.org/hux/", "Website|URL=www.example.org",
          "Website|VocabRootURL=http://vocab.example.net/", "DIVA|SignalToNoiseRatio=33.5",
          "DIVA|PoormanErrorFactor=7.5", "DIVA|ScaleLengthFactor=0.5", "DIVA|EnforceNonnegativity=1",
          "DIVA|UseSectionBathymetryPolygon=0", "DIVA|BathymetryFileName=Arctic.nc"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
    // These two paths depend on the temporary folder and cannot stand in the constant list.
    EXPECT_TRUE(lines.contains(QStringLiteral("Recent|SdnExportDir=") + sdn));
    EXPECT_TRUE(lines.contains(QStringLiteral("Setup|ExtraSidebarURL1=") + side));
    // The data-window colour did not change and is not written.
    EXPECT_FALSE(lines.filter(QStringLiteral("Color-DataWindow")).size());
}

// The font, highlighting, thread and synchronisation keys, each changed,
// read back by python's configparser from the main and the collection's
// settings file.
TEST_F(GeneralSettingsTest, FontColourThreadAndSynchronisationKeysReadBackInPython)
{
    openServices(usualStart());
    makeCanvas(1000, 800);
    host.collectionSettings = base + QStringLiteral("coll/c.settings");
    writeFile(host.collectionSettings, "[Window Settings]\nSynchronizeAxisRanges = 0\n");
    // The file and the canvas start with the same value, 0, so the 1 found at the end comes from
    // ticking the box.
    host.canvasWidget->setSynchronizeAxisRanges(0);
    // Declared outside the callback, because the new values are chosen from what the fields show
    // and are needed again after the dialog is gone.
    QString family;
    int weight = -1, size = 0, colour = -1, threads = 0;
    bool italic = false, underline = false;
    runDialog([&](DlgGeneralSettings &d) {
        const Ui::DlgGeneralSettings &ui = d.form();
        // Inside the callback a failed ASSERT leaves just the callback. The dialog then still
        // ends, and the comparisons below run with the values reached so far.
        ASSERT_GE(ui.cbFontFamily->count(), 2);
        // Each new value is picked to differ from the one shown, since an unchanged value need not
        // be written. Index 0 becomes 1 and any other index becomes 0, which also covers a list
        // without a selection.
        ui.cbFontFamily->setCurrentIndex(ui.cbFontFamily->currentIndex() == 0 ? 1 : 0);
        family = ui.cbFontFamily->currentText();
        weight = ui.cbFontWeight->currentIndex() == 1 ? 2 : 1;
        ui.cbFontWeight->setCurrentIndex(weight);
        italic = !ui.checkBoxItal->isChecked();
        ui.checkBoxItal->setChecked(italic);
        underline = !ui.checkBoxUline->isChecked();
        ui.checkBoxUline->setChecked(underline);
        // The starting file holds 10, so this normally gives 11; 12 is there for the case that 11
        // is already set.
        size = ui.txtfontSize->value() == 11 ? 12 : 11;
        ui.txtfontSize->setValue(size);
        colour = ui.cbHighlColorD->currentIndex() == 3 ? 4 : 3;
        ui.cbHighlColorD->setCurrentIndex(colour);
        ASSERT_GE(ui.sbMaxThreads->maximum(), 2);
        // A shown 2 becomes 1 and anything else becomes 2, which is why the field's maximum must
        // reach 2.
        threads = ui.sbMaxThreads->value() == 2 ? 1 : 2;
        ui.sbMaxThreads->setValue(threads);
        ui.cbSync->setChecked(true);
    });
    const QStringList lines = pythonReadBack();
    const QStringList expected = {
        QStringLiteral("Font|fontName=") + family,
        QStringLiteral("Font|fontWeight=%1").arg(weight),
        QStringLiteral("Font|fontItalic=%1").arg(italic ? 1 : 0),
        QStringLiteral("Font|fontUnderline=%1").arg(underline ? 1 : 0),
        QStringLiteral("Font|txtFontPtSize=%1").arg(size),
        QStringLiteral("Highlighting|Color-DataWindow=%1").arg(colour),
        QStringLiteral("DIVA|MaxDivaThreadCount=%1").arg(threads),
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n"
                                          << lines.join(QLatin1Char('\n')).toStdString();
    // The synchronisation key is looked up in the collection's file, not in the main one.
    EXPECT_TRUE(pythonReadBack(host.collectionSettings)
                    .contains(QStringLiteral("Window Settings|SynchronizeAxisRanges=1")));
}

// The change code is the kind of change written last: text size 3, then
// graphics font 1, then canvas 2.
TEST_F(GeneralSettingsTest, TheChangeCodeIsTheKindWrittenLast)
{
    struct Case
    {
        const char *name;
        std::function<void(const Ui::DlgGeneralSettings &)> edit;
        int code;
    };
    // The cases share one settings file and one font, so each dialog opens on what the one before
    // it wrote. The text sizes 14, 13 and 15 therefore differ from one case to the next; repeating
    // a size would count as no change. In the third case code 3 is set for the size and then
    // replaced by 1 for the weight.
    const QList<Case> cases = {
        {"untouched", [](const Ui::DlgGeneralSettings &) {}, 0},
        {"text size", [](const Ui::DlgGeneralSettings &ui) { ui.txtfontSize->setValue(14); }, 3},
        {"text size and weight",
         [](const Ui::DlgGeneralSettings &ui) {
             ui.txtfontSize->setValue(13);
             ui.cbFontWeight->setCurrentIndex(ui.cbFontWeight->currentIndex() == 1 ? 2 : 1);
         },
         1},
        {"underline", [](const Ui::DlgGeneralSettings &ui) { ui.checkBoxUline->toggle(); }, 1},
        {"text size and canvas",
         [](const Ui::DlgGeneralSettings &ui) {
             ui.txtfontSize->setValue(15);
             ui.canvasWidth->setValue(1100);
         },
         2},
    };
    // Opened once, before the loop. Opening the services for each case would start every dialog
    // from text size 10 again.
    openServices(usualStart());
    makeCanvas(1000, 800);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runDialog([&](DlgGeneralSettings &d) { c.edit(d.form()); }), c.code);
    }
    // The last case changed the canvas, which creates the group; an untouched OK does not.
    EXPECT_EQ(settings->hasGroup(QStringLiteral("Geometry")), true);
}

// The canvas factor scales the graphics font with the canvas:
// f = (w'/w + h'/h) / 2, both in per cent.
TEST_F(GeneralSettingsTest, ANewCanvasSizeScalesTheGraphicsFontByTheCanvasFactor)
{
    struct Case
    {
        int width, height, newWidth, newHeight;
        const char *factor;
    };
    // The first case gives (2000/1000 + 1600/800) / 2 = 2. The second changes the width alone:
    // (1500/1000 + 800/800) / 2 = 1.25.
    for (const Case &c : {Case{1000, 800, 2000, 1600, "2"}, Case{1000, 800, 1500, 800, "1.25"}}) {
        SCOPED_TRACE(c.factor);
        // The text font is shared and keeps the factor of the pass before. Starting from 1 makes
        // the stored result equal to the canvas factor itself.
        RTextFont::instance().setScaleFactor(1.0);
        openServices(usualStart());
        makeCanvas(c.width, c.height);
        // The host's screen size bounds the canvas fields at twice its value, here 2400 by 1800,
        // so that 2000 by 1600 can be entered without being clipped.
        host.fitWidth = 1200;
        host.fitHeight = 900;
        const int code = runDialog([&](DlgGeneralSettings &d) {
            d.form().canvasWidth->setValue(c.newWidth);
            d.form().canvasHeight->setValue(c.newHeight);
        });
        EXPECT_EQ(code, DlgGeneralSettings::NewCanvasSize);
        const QStringList lines = pythonReadBack();
        // The factor is compared as text, so a whole number has to be written as "2" and not as
        // "2.0".
        EXPECT_TRUE(lines.contains(QStringLiteral("Font|fontScaleFactor=") + QLatin1String(c.factor)))
            << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Geometry|Canvas-Width=%1").arg(c.newWidth)));
        EXPECT_TRUE(lines.contains(QStringLiteral("Geometry|Canvas-Height=%1").arg(c.newHeight)));
        // The live canvas is resized too, not merely the stored size.
        EXPECT_EQ(host.canvasWidget->size(), QSize(c.newWidth, c.newHeight));
    }
}

// A canvas larger than twice the screen keeps its size through an
// untouched OK (the field's range must not clip it).
TEST_F(GeneralSettingsTest, ALargeCanvasIsNotShrunkByAnUntouchedOk)
{
    openServices(usualStart());
    // Twice the screen size set below is 2000 by 1400, so this canvas exceeds it in both
    // directions. A spin box clips a value above its maximum, and the clipped size would then look
    // like a change made by the user.
    makeCanvas(3000, 2500);
    host.fitWidth = 1000;
    host.fitHeight = 700;
    // A null callback means that no field is edited before OK.
    EXPECT_EQ(runDialog(nullptr), DlgGeneralSettings::NoChange);
    EXPECT_FALSE(settings->hasGroup(QStringLiteral("Geometry")));
}

TEST_F(GeneralSettingsTest, WithoutAStoredTextSizeTheFirstOkWritesItAndSaysSo)
{
    // The file has no Font group, so there is no stored size to compare the field with.
    openServices("[Website]\nURL = x\n");
    EXPECT_EQ(runDialog(nullptr), DlgGeneralSettings::NewTextFontSize);
    settings->setGroup(QStringLiteral("Font"));
    // The size written is that of the application's own font.
    EXPECT_EQ(settings->intValue(QStringLiteral("txtFontPtSize"), -1), QApplication::font().pointSize());
    // The second OK finds the size stored by the first and has nothing to report.
    EXPECT_EQ(runDialog(nullptr), DlgGeneralSettings::NoChange);
}

// Cancel, after every page was changed, leaves the file as it was, byte
// for byte, and the live objects too.
TEST_F(GeneralSettingsTest, CancelLeavesTheSettingsFileByteIdentical)
{
    openServices(usualStart());
    makeCanvas(1000, 800);
    // Saving first puts the file into the form the program itself writes, so a difference found
    // later cannot come from mere formatting.
    settings->save();
    const QByteArray before = readFile(settingsPath);
    const int mapColour = RMapWindow::highlightColor();
    const double scale = RTextFont::instance().scaleFactor();
    // Gives the folder chooser an existing folder, so the user folder field really changes before
    // Cancel.
    host.chosenFolder = base;
    const int code = runDialog(
        [&](DlgGeneralSettings &d) {
            const Ui::DlgGeneralSettings &ui = d.form();
            ui.txtfontSize->setValue(20);
            ui.fontSizeFac->setValue(250);
            ui.canvasWidth->setValue(1300);
            // Chosen to differ from the live colour, otherwise the comparison after Cancel would
            // prove nothing.
            ui.cbHighlColorM->setCurrentIndex(mapColour == 3 ? 4 : 3);
            ui.leTimeTol->setText(QStringLiteral("9"));
            ui.leBrowser->setText(QStringLiteral("/bin/true"));
            ui.sbDivaSNR->setValue(99);
            d.processSetUserDir();
        },
        false);
    EXPECT_EQ(code, DlgGeneralSettings::NoChange);
    EXPECT_EQ(readFile(settingsPath), before);
    EXPECT_EQ(RMapWindow::highlightColor(), mapColour);
    EXPECT_EQ(RTextFont::instance().scaleFactor(), scale);
    EXPECT_EQ(host.canvasWidget->size(), QSize(1000, 800));
    // The chosen folder reached the field alone; the host keeps its user folder until an OK.
    EXPECT_EQ(host.userDir, base + QStringLiteral("user/HUX/"));
    EXPECT_EQ(host.commandUpdates, 0);
}

TEST_F(GeneralSettingsTest, AToleranceThatIsNoNumberKeepsTheStoredValue)
{
    openServices(usualStart() + "\n[Import]\nStationBreakTimeTolerance = 3\n");
    runDialog([](DlgGeneralSettings &d) {
        EXPECT_EQ(d.form().leTimeTol->text(), QStringLiteral("3"));
        // The text cannot be read as a number, so this field is passed over while the valid
        // tolerance next to it is still written. One bad entry neither blocks the OK nor stores 0.
        d.form().leTimeTol->setText(QStringLiteral("three hours"));
        d.form().lePosTol->setText(QStringLiteral("0.5"));
    });
    EXPECT_TRUE(pythonReadBack().contains(QStringLiteral("Import|StationBreakTimeTolerance=3")));
    EXPECT_TRUE(pythonReadBack().contains(QStringLiteral("Import|StationBreakPositionTolerance=0.5")));
}

// The folder fields: a cancelled choice changes nothing, a chosen folder
// that exists replaces the field, and for the user folder it becomes the
// parent of "HUX/".
TEST_F(GeneralSettingsTest, FolderChoicesFillTheFieldsOnlyWhenAFolderWasChosen)
{
    openServices(usualStart());
    DlgGeneralSettings dialog(&mainWindow, &host);
    const Ui::DlgGeneralSettings &ui = dialog.form();
    // The field's opening text, against which the cancelled choice is compared.
    const QString userDir = ui.leUsrDir->text();

    host.chosenFolder.clear();
    dialog.processSetUserDir();
    EXPECT_EQ(ui.leUsrDir->text(), userDir);
    dialog.processSetSidebar1();
    EXPECT_EQ(ui.leSidebar1->text(), QString());

    // This folder is never made. A path that does not exist is treated like no choice, so the
    // field keeps its default below the user folder.
    host.chosenFolder = base + QStringLiteral("nowhere");
    dialog.processSetSdnRoot();
    EXPECT_EQ(ui.leSdnRoot->text(), host.userDir + QStringLiteral("data/sdn"));

    QDir().mkpath(base + QStringLiteral("Data"));
    host.chosenFolder = base + QStringLiteral("Data");
    dialog.processSetUserDir();
    // The chosen folder ends in "Data", and the field receives "Data/HUX/" with the closing slash
    // that user folder paths carry here.
    EXPECT_EQ(ui.leUsrDir->text(), base + QStringLiteral("Data/HUX/"));
    EXPECT_TRUE(host.chooserTitles.first().startsWith(QStringLiteral("Select Directory ...|")));
}

TEST_F(GeneralSettingsTest, ANewUserFolderIsMadeAndReplacesTheOldPathInEveryValue)
{
    const QString old = base + QStringLiteral("user/HUX/");
    // Two unrelated groups hold paths below the old folder, to show that the replacement is not
    // tied to particular keys.
    openServices(usualStart() + "\n[Recent]\nLastCollection = " + old.toUtf8()
                 + "data/a.hux\n\n[Utility Files]\nGebco1File = " + old.toUtf8() + "bathymetry/g.nc\n");
    // The blank in the folder name must survive both the making of the folder and the rewriting of
    // the stored paths.
    const QString target = base + QStringLiteral("new place/HUX/");
    runDialog([&](DlgGeneralSettings &d) { d.form().leUsrDir->setText(target); });
    // OK makes the folder, including the missing parent.
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(host.userDir, target);
    const QStringList lines = pythonReadBack();
    // The old folder at the start of the value is exchanged and the rest, data/a.hux, stays.
    EXPECT_TRUE(lines.contains(QStringLiteral("Recent|LastCollection=") + target + QStringLiteral("data/a.hux")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Utility Files|Gebco1File=") + target + QStringLiteral("bathymetry/g.nc")));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].title, QStringLiteral("HUX User Directory Change"));
    EXPECT_EQ(host.messages[0].text, QStringLiteral("The HUX user directory was changed!"));
    // The files themselves are left for the user to move, so the message must name the old folder
    // first and the new one second.
    EXPECT_EQ(host.messages[0].details,
              QStringLiteral("Please move contents from\n\n\t%1  to\n\n\t%2\n\nthen exit and re-start HUX.")
                  .arg(old, target));
}

// A user folder that cannot be made (below a file) warns, keeps the dialog
// open and writes nothing at all.
TEST_F(GeneralSettingsTest, AnUncreatableUserFolderWarnsAndChangesNothing)
{
    openServices(usualStart());
    settings->save();
    const QByteArray before = readFile(settingsPath);
    // A folder cannot be made below an ordinary file, so this path fails on any file system.
    writeFile(base + QStringLiteral("plain-file"), "x");
    DlgGeneralSettings dialog(&mainWindow, &host);
    // Shown, because the check that the dialog stays open would mean nothing for one that was
    // never visible.
    dialog.show();
    dialog.form().leUsrDir->setText(base + QStringLiteral("plain-file/HUX/"));
    // A second, valid change. As the file must stay identical, the folder has to be checked before
    // any other value is written.
    dialog.form().leTimeTol->setText(QStringLiteral("7"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // A refused OK leaves the result at its initial Rejected.
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].icon, int(QMessageBox::Warning));
    EXPECT_EQ(readFile(settingsPath), before);
    EXPECT_EQ(host.userDir, base + QStringLiteral("user/HUX/"));
}

TEST_F(GeneralSettingsTest, TheDivaGridChoiceWritesNoneOrTheGridFileAndKeepsAnOutsideOne)
{
    writeFile(host.userDir + QStringLiteral("bathymetry/Arctic.nc"), "CDF");
    struct Case
    {
        const char *choice;
        const char *stored;
    };
    // The entry "(none)" stores an empty name and a grid's entry stores its file name with the
    // suffix. The null choice leaves the list without a selection, and the outside file must stay
    // stored.
    for (const Case &c : {Case{"(none)", ""}, Case{"Arctic", "Arctic.nc"}, Case{nullptr, "Outside.nc"}}) {
        // The trace uses the stored name because the choice is null in the last case.
        SCOPED_TRACE(c.stored);
        // Each pass starts again from Outside.nc. With the result of the pass before, the list
        // would open with an entry selected.
        openServices(usualStart());
        runDialog([&](DlgGeneralSettings &d) {
            // Outside.nc is not among the user's grids: no entry is selected.
            EXPECT_EQ(d.form().cbDivaBFN->currentIndex(), -1);
            if (c.choice)
                d.form().cbDivaBFN->setCurrentIndex(d.form().cbDivaBFN->findText(QLatin1String(c.choice)));
        });
        EXPECT_TRUE(pythonReadBack().contains(QStringLiteral("DIVA|BathymetryFileName=") + QLatin1String(c.stored)));
    }
}

TEST_F(GeneralSettingsTest, WithACollectionTheSynchronisationGoesToItsOwnSettingsFile)
{
    openServices(usualStart());
    makeCanvas(1000, 800);
    host.collectionSettings = base + QStringLiteral("coll/c.settings");
    // The collection's file is UTF-8; its other values stay as they are.
    writeFile(host.collectionSettings,
              "[Recent]\nImportFolder = /data/M\xc3\xbcll\n\n[Window Settings]\nSynchronizeAxisRanges = 1\n");
    // The canvas holds the same value as the file, so unticking the box is a change for both.
    host.canvasWidget->setSynchronizeAxisRanges(1);
    runDialog([](DlgGeneralSettings &d) {
        EXPECT_TRUE(d.form().cbSync->isEnabled());
        // With a collection open the user folder may not be changed, the reverse of the state
        // without one.
        EXPECT_FALSE(d.form().pbUsrDir->isEnabled());
        d.form().cbSync->setChecked(false);
    });
    // The new value goes to the live canvas as well as to the file checked below.
    EXPECT_EQ(host.canvasWidget->synchronizeAxisRanges(), 0);
    RSettingsFile file(host.collectionSettings, "UTF-8", QStringLiteral("Window Settings"));
    EXPECT_EQ(file.intValue(QStringLiteral("SynchronizeAxisRanges"), -1), 0);
    // Compares raw bytes: writing the file in another encoding would alter the two bytes of the
    // umlaut even if the key were kept.
    EXPECT_TRUE(readFile(host.collectionSettings).contains("ImportFolder = /data/M\xc3\xbcll"));
}

// A stored family that is not installed selects no entry; an untouched OK
// keeps it rather than writing an empty family.
TEST_F(GeneralSettingsTest, AnUninstalledFamilyIsKeptByAnUntouchedOk)
{
    openServices(usualStart());
    // Set after the services are opened, so that it is the family in force when the dialog fills
    // its list.
    RTextFont::instance().setFamily(QStringLiteral("No Such Family Anywhere"));
    if (RTextFont::instance().family() != QStringLiteral("No Such Family Anywhere"))
        GTEST_SKIP() << "the font keeps only installed families";
    EXPECT_EQ(runDialog([](DlgGeneralSettings &d) { EXPECT_EQ(d.form().cbFontFamily->currentIndex(), -1); }),
              DlgGeneralSettings::NoChange);
    // The key was not in the starting file either, so its absence shows that OK wrote no family at
    // all.
    EXPECT_FALSE(readFile(settingsPath).contains("fontName"));
    EXPECT_EQ(RTextFont::instance().family(), QStringLiteral("No Such Family Anywhere"));
}

TEST_F(GeneralSettingsTest, DefaultFontsChangeOnlyTheFields)
{
    openServices(usualStart());
    // The live font gets a weight and a slant that differ from the defaults, so the fields can be
    // seen to change while the font does not.
    RTextFont::instance().setWeight(1);
    RTextFont::instance().setItalic(false);
    DlgGeneralSettings dialog(&mainWindow, &host);
    // Called directly and without a following OK, so nothing may be applied.
    dialog.dfltFont();
    const Ui::DlgGeneralSettings &ui = dialog.form();
    EXPECT_EQ(ui.cbFontWeight->currentText(), QStringLiteral("bold"));
    EXPECT_TRUE(ui.checkBoxItal->isChecked());
    EXPECT_FALSE(ui.checkBoxUline->isChecked());
    // The default size is checked as a range from 8 to 12 instead of one fixed number.
    EXPECT_GE(ui.txtfontSize->value(), 8);
    EXPECT_LE(ui.txtfontSize->value(), 12);
    EXPECT_EQ(ui.cbFontFamily->currentText(), RTextFont::defaultFamily());
    EXPECT_EQ(RTextFont::instance().weight(), 1);
}

} // namespace

} // namespace dlggeneralsettings_test
