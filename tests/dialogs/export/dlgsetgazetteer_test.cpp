// The gazetteer settings on a database of twenty places: switching on,
// updating and off, the OK button's text following the controls, the keys
// of group "Gazetteer" written only when something is applied, and a
// database that does not load, which keeps the gazetteer shown before.

#include "dlgsetgazetteer.h"

#include "modaldriver.h"
#include "viewfixture.h"

#include "rdialog.h"
#include "rgazetteer.h"
#include "rsettingsfile.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace dlgsetgazetteer_test {

namespace {

// Runs DlgSetGazetteer against a view whose host points to a temporary user folder and settings
// file. SetUp() writes one readable and one empty database into the folder, then makes the view
// and registers the host. The tests open several dialogs in turn; what one applies reaches the
// next through the view's gazetteer and the settings file, so the order of the blocks matters. The
// OK button's text serves as the visible sign of whether a click would switch on, update or switch
// off.
class GazetteerHost : public viewstest::RecordingHost
{
public:
    // Set once the fixture has made its view; the host does not own it.
    RView *view = nullptr;
    QString user, settings;
    QStringList log;
    RView *currentView() const override { return view; }
    QString userFolder() const override { return user; }
    QString mainSettingsFilePath() const override { return settings; }
    void addSessionLogLine(int kind, const QString &text) override
    {
        // The kind comes first in the entry, so a test can check it by the prefix, as in "0 "
        // before the text. The text is inserted last, which keeps a percent sign in it from being
        // taken for a placeholder.
        log << QStringLiteral("%1 %2").arg(kind).arg(text);
    }
};

class GazetteerTest : public viewstest::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        gaz.user = dir.path() + QLatin1Char('/');
        gaz.settings = dir.filePath(QStringLiteral(".hux_settings_l64"));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("gazetteers")));
        // Twenty points: ten "Seamount", ten "Bank".
        QByteArray places = "Undersea feature names\nmade for the test\nFeature;Type;Points;"
                            "Longitude;Latitude\n(column names)\n";
        // Odd numbers are banks and even ones seamounts; i = 1 gives "Place 1;Bank;1;-153;-72".
        // The last place, i = 19, lies at 153 east and 72 north, so the points stay within the
        // map's range.
        for (int i = 0; i < 20; ++i)
            places += QStringLiteral("Place %1;%2;1;%3;%4\n")
                          .arg(i)
                          .arg(i % 2 ? "Bank" : "Seamount")
                          .arg(-170 + 17 * i)
                          .arg(-80 + 8 * i)
                          .toUtf8();
        write("gazetteers/GazetteerGEBCO.gzt", places);
        // A file without a byte still appears in the database list, but it cannot be loaded.
        write("gazetteers/Broken.gzt", QByteArray());
        // The view is made with this fixture's own host, through which the dialog's folder and
        // settings paths lead into the temporary folder.
        view = std::make_unique<RView>(&gaz, collection.get());
        gaz.view = view.get();
        view->onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->updateView(-1, true);
        RDialog::setMainWindow(&gaz);
    }
    void TearDown() override
    {
        RDialog::setMainWindow(nullptr);
        ViewFixture::TearDown();
    }
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        // A failed open returns from this helper alone, but it counts as a fatal failure of
        // SetUp(), so the test body does not run.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString stored(const char *key) const
    {
        const RSettingsFile s(gaz.settings, "UTF-8", QStringLiteral("Gazetteer"));
        return s.stringValue(QLatin1String(key), QStringLiteral("<none>"));
    }
    GazetteerHost gaz;
};

TEST_F(GazetteerTest, SwitchOnUpdateAndOff)
{
    {
        DlgSetGazetteer d(nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Gazetteer Settings"));
        EXPECT_EQ(d.databaseCombo()->count(), 2);
        EXPECT_EQ(d.databaseCombo()->currentText(), QStringLiteral("GazetteerGEBCO"));
        // The twenty places have two types, and the list holds one entry more.
        EXPECT_EQ(d.typeCombo()->count(), 3);
        EXPECT_EQ(d.sizeBox()->value(), 0.8);
        EXPECT_EQ(d.okButton()->text(), QStringLiteral("Switch On"));
        d.cancelButton()->click();
        // Cancel must leave the key unwritten, not merely empty.
        EXPECT_EQ(stored("GazetteerFile"), QStringLiteral("<none>"));
        EXPECT_EQ(view->gazetteer(), nullptr);
    }
    {
        DlgSetGazetteer d(nullptr);
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        ASSERT_NE(view->gazetteer(), nullptr);
        EXPECT_EQ(view->gazetteer()->featureCount(), 20);
        // The key keeps the file name with its suffix, whereas the list shows the name without it.
        EXPECT_EQ(stored("GazetteerFile"), QStringLiteral("GazetteerGEBCO.gzt"));
        EXPECT_EQ(stored("GazetteerMarkerColor"), QStringLiteral("6"));
        EXPECT_EQ(stored("GazetteerMarkerSize").toDouble(), 0.8);
    }
    {
        DlgSetGazetteer d(nullptr);
        EXPECT_EQ(d.okButton()->text(), QStringLiteral("Switch Off"));
        d.sizeBox()->stepUp();
        EXPECT_EQ(d.okButton()->text(), QStringLiteral("Update"));
        // Going back to the opening size must bring back "Switch Off". The text follows from
        // comparing the values with those in use, not from a field having been touched.
        d.sizeBox()->stepDown();
        EXPECT_EQ(d.okButton()->text(), QStringLiteral("Switch Off"));
        d.typeCombo()->setCurrentText(QStringLiteral("Bank"));
        // Setting the text from code does not make a combo box emit activated(), which Qt sends
        // for a user's choice, so the test emits it itself.
        emit d.typeCombo()->activated(d.typeCombo()->currentIndex());
        d.nameEdit()->setText(QStringLiteral("Place 1"));
        EXPECT_EQ(d.okButton()->text(), QStringLiteral("Update"));
        d.okButton()->click();
        QString database, name, type;
        int symbol = 0, color = 0;
        double size = 0;
        view->gazetteer()->getSettings(&database, &name, &type, &symbol, &color, &size);
        EXPECT_EQ(name, QStringLiteral("Place 1"));
        EXPECT_EQ(type, QStringLiteral("Bank"));
    }
    {
        DlgSetGazetteer d(nullptr);
        // The new dialog takes its fields from the gazetteer in use, so nothing differs at first
        // and OK means switching off.
        EXPECT_EQ(d.typeCombo()->currentText(), QStringLiteral("Bank"));
        EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Place 1"));
        EXPECT_EQ(d.okButton()->text(), QStringLiteral("Switch Off"));
        d.okButton()->click();
        EXPECT_EQ(view->gazetteer(), nullptr);
    }
}

TEST_F(GazetteerTest, ADatabaseThatDoesNotLoadKeepsTheGazetteerShown)
{
    {
        DlgSetGazetteer on(nullptr);
        on.okButton()->click();
    }
    // Kept as a pointer to show later that the very same object stays in place, rather than an
    // equal one loaded again.
    RGazetteer *shown = view->gazetteer();
    ASSERT_NE(shown, nullptr);
    const QString before = stored("GazetteerFile");
    DlgSetGazetteer d(nullptr);
    d.databaseCombo()->setCurrentIndex(d.databaseCombo()->findText(QStringLiteral("Broken")));
    emit d.databaseCombo()->activated(d.databaseCombo()->currentIndex());
    EXPECT_EQ(d.okButton()->text(), QStringLiteral("Update"));
    modaltest::ModalDriver driver;
    QString warning;
    // The handler has to be in place before the click, because the warning is modal and the click
    // does not return until the box is closed.
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        warning = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->accept();
    });
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(warning.contains(QLatin1String("Broken.gzt"))) << warning.toStdString();
    // The size is asserted before the first entry is read, so an empty log ends the test instead
    // of being indexed.
    ASSERT_EQ(gaz.log.size(), 1);
    EXPECT_TRUE(gaz.log[0].startsWith(QLatin1String("0 "))) << gaz.log[0].toStdString();
    EXPECT_EQ(view->gazetteer(), shown);
    EXPECT_EQ(stored("GazetteerFile"), before);
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace dlgsetgazetteer_test
