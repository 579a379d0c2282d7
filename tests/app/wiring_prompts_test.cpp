// The questions, settings and pictures of exports, imports and gridding as
// the running main window gives them: the variable identification of the
// WHP exports and of an import's key conversions, the spreadsheet exports
// through the collection manager, the DIVA scale-length factor and run
// folders, the PostScript font, the stations drawn on the import map and
// the GOCD import that has no reader.

#include "viewwindow.h"

#include "dlgidentifyvar.h"
#include "dlgmsgboxwithdetails.h"
#include "dlgselectitems.h"
#include "importformats.h"
#include "rdatawindow.h"
#include "rdivamanager.h"
#include "rsettingsfile.h"
#include "rtextfont.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <sys/time.h>

namespace wiring_prompts_test {

// A user who answers every modal dialog: the identification dialog with
// the variable the test names for the role (Not Available for others), a
// file dialog with the test's path, the variable pickers as the test says,
// every other dialog and box with its default. What was shown is kept in
// order, one line each: the class name, then the title, then (for the
// identification dialog) the role text.
class DialogUser
{
public:
    DialogUser()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // The row text that answers a role whose text contains the key.
    QMap<QString, QString> identifications;
    QString filePath;
    // The file the file dialog was accepted with.
    QString chosenFile;
    std::function<void(DlgSelectItems *)> onPicker;
    std::function<void(DlgMsgBoxWithDetails *)> onSummary;
    QStringList shown;

    bool saw(const QString &part) const
    {
        for (const QString &line : shown)
            if (line.contains(part))
                return true;
        return false;
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        // Answered after the dialog's own exec has started.
        QTimer::singleShot(0, modal, [this, modal] { answer(modal); });
    }

    void answer(QWidget *modal)
    {
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        if (auto *identify = qobject_cast<DlgIdentifyVar *>(modal)) {
            const QString role = identify->identifyLabel()->text();
            shown << name + QStringLiteral(": ") + identify->windowTitle() + QStringLiteral(": ")
                         + role;
            for (auto it = identifications.cbegin(); it != identifications.cend(); ++it) {
                if (!role.contains(it.key()))
                    continue;
                QListWidget *list = identify->variablesList();
                for (int row = 0; row < list->count(); ++row) {
                    if (list->item(row)->text().startsWith(it.value())) {
                        identify->processClick(list->model()->index(row, 0));
                        identify->accept();
                        return;
                    }
                }
            }
            identify->processNotAvailable();
            return;
        }
        shown << name + QStringLiteral(": ") + modal->windowTitle();
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            files->selectFile(filePath);
            chosenFile = files->selectedFiles().value(0);
            static_cast<QDialog *>(files)->accept();
            return;
        }
        if (auto *picker = qobject_cast<DlgSelectItems *>(modal)) {
            if (onPicker)
                onPicker(picker);
            picker->accept();
            return;
        }
        if (auto *summary = qobject_cast<DlgMsgBoxWithDetails *>(modal)) {
            if (onSummary)
                onSummary(summary);
            // OK: closing it would undo an import into a new collection.
            summary->accept();
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown.last() += QStringLiteral(": ") + box->text();
            box->accept();
            return;
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->accept();
        else
            modal->close();
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
};

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class WiringPromptsTest : public viewwindow::ViewWindowTest
{
protected:
    QString exportFolder()
    {
        const QString folder = root.filePath(QStringLiteral("exports")) + '/';
        QDir().mkpath(folder);
        return folder;
    }

    // A collection of the fixture's stations whose vertical coordinate is
    // named so that nothing recognises it.
    QString unnamedVerticalCollection()
    {
        const QString path = root.filePath(QStringLiteral("data/Levels.hux"));
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102),
            {binarytest::dataVariable(QStringLiteral("Level"), binarytest::V::FLOAT, 4, QString()),
             binarytest::dataVariable(QStringLiteral("Temperature"), binarytest::V::FLOAT, 4,
                                      QStringLiteral("degC")),
             binarytest::dataVariable(QStringLiteral("Salinity"), binarytest::V::DOUBLE, 8)},
            0);
        if (!c)
            return QString();
        for (int i = 0; i < 5; ++i) {
            HUXStation s(c.get(), 100);
            binarytest::fillProfile(s, *c, QStringLiteral("L%1").arg(i), 4, i);
            binarytest::setMeta(s, binarytest::V::METALONGITUDE, 10.0 * i);
            if (s.write(-1, false, true) != HUX::NoErr)
                return QString();
        }
        c->backEnd()->writeStationCount(-1);
        return path;
    }
};

// The WHP exports ask for what they cannot find by themselves: the bottle
// export for the vertical coordinate of a collection that names it
// unrecognisably, the CTD export for the temperature and salinity. The
// answers are used: the file is written with them.
TEST_F(WiringPromptsTest, WhpExportsAskForTheVariablesTheyCannotFind)
{
    struct Case
    {
        int action;
        bool unnamedVertical;
        const char *asked;  // part of the role text the export asks
        const char *suffix; // of the file written
    } cases[] = {
        {157, true, "Pressure", "_hy1.csv"},
        {158, false, "Temperature", "_ct1.zip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        RMainWindow *w = openWindow();
        ASSERT_NE(w, nullptr);
        if (c.unnamedVertical) {
            const QString path = unnamedVerticalCollection();
            ASSERT_FALSE(path.isEmpty());
            ASSERT_TRUE(w->collectionManager()->openCollection(path, QString(),
                                                               RCollectionManager::ReadWriteAccess));
            QApplication::processEvents();
        }
        w->setQuiet(false);
        DialogUser user;
        user.identifications = {{QStringLiteral("Pressure"), QStringLiteral("Level")},
                                {QStringLiteral("Temperature"), QStringLiteral("Temperature")},
                                {QStringLiteral("Salinity"), QStringLiteral("Salinity")}};
        user.filePath = exportFolder() + QStringLiteral("whp") + QLatin1String(c.suffix);
        w->dispatchAction(c.action);
        w->setQuiet(true);

        EXPECT_TRUE(user.saw(QStringLiteral("DlgIdentifyVar: Variable Identification: Identify: ")
                             + QLatin1String(c.asked)))
            << user.shown.join('\n').toStdString();
        EXPECT_FALSE(user.saw(QStringLiteral("not found"))) << user.shown.join('\n').toStdString();
        EXPECT_GT(QFileInfo(user.chosenFile).size(), 0) << user.shown.join('\n').toStdString();
        if (c.unnamedVertical) {
            EXPECT_TRUE(readText(user.chosenFile).contains(QStringLiteral("CTDPRS")))
                << "the identified level is the pressure column";
        }
        w->dispatchAction(3);
    }
}

// The menu's spreadsheet exports are the collection manager's: the picker
// of the data variables and the file properties are shown, the variables
// chosen are written, and the file carries the export's history line.
TEST_F(WiringPromptsTest, SpreadsheetExportsOfTheMenuAskThroughTheManager)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    {
        DialogUser user;
        user.filePath = exportFolder() + QStringLiteral("sheet.txt");
        user.onPicker = [](DlgSelectItems *picker) {
            for (QListWidgetItem *item : picker->list()->findItems(QStringLiteral("Salinity"),
                                                                   Qt::MatchContains))
                item->setSelected(false);
        };
        w->dispatchAction(153);
        const QString log = user.shown.join('\n');
        EXPECT_TRUE(user.saw(QStringLiteral("DlgSelectItems: Select Data Variables for Export")))
            << log.toStdString();
        EXPECT_TRUE(user.saw(QStringLiteral(": Spreadsheet File Properties"))) << log.toStdString();
        const QString text = readText(user.chosenFile);
        ASSERT_FALSE(text.isEmpty()) << log.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Temperature")));
        EXPECT_FALSE(text.contains(QStringLiteral("Salinity"))) << "not chosen\n"
                                                                << text.left(3000).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("EXPORT"))) << "the history line";
    }
    {
        // The station list: no data-variable picker, the properties of the
        // metadata-only kind.
        DialogUser user;
        user.filePath = exportFolder() + QStringLiteral("stations.txt");
        w->dispatchAction(165);
        const QString log = user.shown.join('\n');
        EXPECT_FALSE(user.saw(QStringLiteral("Select Data Variables"))) << log.toStdString();
        EXPECT_TRUE(user.saw(QStringLiteral(": Spreadsheet File Properties"))) << log.toStdString();
        const QString text = readText(user.chosenFile);
        EXPECT_TRUE(text.contains(QStringLiteral("S19"))) << log.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Temperature"))) << "metadata only";
    }
    w->setQuiet(true);
}

// The DIVA scale-length factor of the settings scales the scale lengths of
// a DIVA-gridded window by factor / 1.25; the weighted method keeps them.
TEST_F(WiringPromptsTest, DivaGriddingUsesTheScaleLengthFactorOfTheSettings)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RDivaManager *diva = w->divaManager();
    ASSERT_NE(diva, nullptr);
    double sn, pe, sl;
    int nn, threads, polygon;
    QString bathymetry;
    diva->getSettings(&sn, &pe, &sl, &nn, &threads, &polygon, &bathymetry);
    diva->setSettings(w->settings(), sn, pe, 2.5, nn, threads, polygon, bathymetry);
    EXPECT_DOUBLE_EQ(view->divaScaleLengthFactor(), 2.5);
    diva->setSettings(w->settings(), sn, pe, 0.5, nn, threads, polygon, bathymetry);
    EXPECT_DOUBLE_EQ(view->divaScaleLengthFactor(), 0.5);
    diva->setSettings(w->settings(), sn, pe, sl, nn, threads, polygon, bathymetry);
}

// At close the DIVA run folder of the session goes, and marked run folders
// of earlier sessions older than a week; a younger one stays.
TEST_F(WiringPromptsTest, ClosingTheWindowRemovesTheDivaRunFolders)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RDivaManager *diva = w->divaManager();
    ASSERT_NE(diva, nullptr);
    const QString work = w->userFolder() + QStringLiteral("diva/work/");
    const auto leftover = [&](const QString &name, int days) {
        const QString folder = work + name;
        QDir().mkpath(folder);
        QFile marker(folder + '/' + QLatin1String(RDivaManager::RunFolderMarker));
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        const qint64 when = QDateTime::currentDateTime().addDays(-days).toSecsSinceEpoch();
        struct timeval times[2] = {{time_t(when), 0}, {time_t(when), 0}};
        EXPECT_EQ(utimes(QFile::encodeName(folder).constData(), times), 0);
        return folder;
    };
    const QString old = leftover(QStringLiteral("2001-01-01T00-00-00"), 30);
    const QString young = leftover(QStringLiteral("2001-01-02T00-00-00"), 1);
    ASSERT_TRUE(QFileInfo(old).isDir());
    ASSERT_TRUE(w->close());
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo(young).isDir());
}

// The PostScript file names the configured font, not the writer's default.
TEST_F(WiringPromptsTest, PostScriptNamesTheConfiguredFont)
{
    {
        RSettingsFile settings(settingsPath(), "UTF-8", QStringLiteral("Font"));
        settings.setValue(QStringLiteral("fontName"), QStringLiteral("Courier New"));
        settings.setIntValue(QStringLiteral("fontItalic"), 0);
        settings.save();
    }
    // The installation's PostScript prolog.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/postscript/Inkplot4.ps"),
                            install + QStringLiteral("bin_l64/Inkplot4.ps")));
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RTextFont::instance().setFamily(QStringLiteral("Courier New"));
    RTextFont::instance().setItalic(false);
    RTextFont::instance().setWeight(3);
    const QString eps = exportFolder() + QStringLiteral("canvas.eps");
    const QString cmd = exportFolder() + QStringLiteral("font.cmd");
    {
        QFile f(cmd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("set_base_directory %1\nexport_graphics -1, canvas.eps, 72\n")
                    .arg(exportFolder())
                    .toUtf8());
    }
    w->processCommandFile(cmd, nullptr, true);
    const QString text = readText(eps);
    ASSERT_FALSE(text.isEmpty()) << readText(w->runLogFile()).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/dfltFont (Courier-Bold) def")));
    EXPECT_FALSE(text.contains(QStringLiteral("Arial-BoldItalic")));
    RTextFont::instance().setFamily(RTextFont::defaultFamily());
    RTextFont::instance().setItalic(true);
}

// Each station an import writes is drawn at once on the import map: while
// the summary of the run is shown, the map holds symbols of the station
// colour.
TEST_F(WiringPromptsTest, ImportedStationsAreDrawnOnTheImportMap)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(3);
    ASSERT_EQ(w->currentCollection(), nullptr);
    const QString sheet = root.filePath(QStringLiteral("sheets/wod_1934_osd.txt"));
    QDir().mkpath(QFileInfo(sheet).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/samples/wod_1934_osd.txt"),
                            sheet));
    w->setQuiet(false);
    DialogUser user;
    int symbolPixels = -1;
    QString viewName;
    user.onSummary = [&](DlgMsgBoxWithDetails *) {
        RView *view = w->currentView();
        RMapWindow *map = view ? view->mapWindow() : nullptr;
        const QPixmap *buffer = w->canvas()->backBuffer();
        if (!map || !buffer)
            return;
        viewName = view->viewName();
        int type = 0, colour = 0;
        double size = 0, small = 0;
        map->getSymbol(&type, &colour, &size, &small);
        const QColor wanted = map->palette.colorAt(colour < 0 ? 1 : colour);
        const QImage image = buffer->toImage();
        symbolPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                symbolPixels += QColor(image.pixel(x, y)).rgb() == wanted.rgb() ? 1 : 0;
    };
    w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
    w->setQuiet(true);
    ASSERT_NE(w->currentCollection(), nullptr) << user.shown.join('\n').toStdString();
    EXPECT_GT(w->currentCollection()->stationCount(), 10);
    EXPECT_GT(symbolPixels, 20) << "view " << viewName.toStdString() << "\n"
                                << user.shown.join('\n').toStdString();
}

// The GOCD import has no reader: the menu shows it disabled with the
// standard text, and the command only says so.
TEST_F(WiringPromptsTest, TheGocdImportIsNotAvailable)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    const QString notYet = QString::fromLatin1(RMainWindow::NotAvailableText);
    EXPECT_FALSE(RMainWindow::isActionAvailable(134));
    for (int status : {int(AppStatus::NoCollection), int(AppStatus::Ready)}) {
        AppStatus::instance().setStatus(static_cast<AppStatus::ID>(status));
        QApplication::processEvents();
        EXPECT_FALSE(w->action(134)->isEnabled()) << status;
        EXPECT_EQ(w->action(134)->statusTip(), notYet) << status;
    }
    w->setQuiet(false);
    DialogUser user;
    w->dispatchAction(134);
    w->setQuiet(true);
    EXPECT_TRUE(user.shown.isEmpty()) << user.shown.join('\n').toStdString();
    EXPECT_EQ(w->statusBarLabel(5)->text(), notYet);
}

} // namespace wiring_prompts_test
