// The export file properties: which controls each mode shows, the
// defaults it writes whatever the opener held (also after Cancel), the
// data date formats by the collection's primary variable and data type,
// and the missing-value field's placeholder.

#include "collectiondialogsfixture.h"

#include "dlgexportfileproperties.h"
#include "huxcollection.h"
#include "metavartemplates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgexportfileproperties_test {

using namespace collectiondialogs;

namespace {

typedef HUXVariable V;

// A CF6 collection of one station whose primary variable has the label and
// units, of the data type.
std::unique_ptr<RCollection> collectionWith(const QString &path, const QString &label,
                                            const QString &units, int type)
{
    {
        // The inner block closes this collection before the same path is opened again below as an
        // RCollection.
        HUXCollection c(path, QString());
        QList<V *> meta = createMandatoryMetaVariablesFor(102);
        QList<V *> data = {new V(label, units, 6, 0, V::BASIC, V::DOUBLE, 8),
                           new V(QStringLiteral("Temperature"), QStringLiteral("degC"), 3, 0, V::BASIC,
                                 V::FLOAT, 4)};
        const HUX::Status created = c.create(meta, data, 0, HUXCollection::Ocean, type, 0, 0);
        // The variables still belong to this function after create. They are freed before the
        // status is looked at, so that a failed create doesn't leak them.
        deleteVariables(meta);
        deleteVariables(data);
        if (created != HUX::NoErr)
            return nullptr;
    }
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    // A collection that can't be opened also gives null, so callers have one check for both kinds
    // of failure.
    return c->open(3, QString()) == HUX::NoErr ? std::move(c) : nullptr;
}

// The variables the dialog writes to. Each start value differs from the dialog's default, the
// flags being the exact opposite, so a default that isn't written shows up in the checks.
struct Options
{
    QString missing = QStringLiteral("held");
    int lon = 7, metaDate = 7, dataDate = 7;
    bool filter = true, compact = false, metaQF = true, dataQF = false, errors = false,
         infos = false, history = false, linked = false;
};

// The dialog keeps pointers into o, so o must outlive it. The tests declare the Options first for
// this reason.
std::unique_ptr<DlgExportFileProperties> dialogOn(RCollection *c, int mode, Options &o)
{
    return std::unique_ptr<DlgExportFileProperties>(new DlgExportFileProperties(
        nullptr, QStringLiteral("Spreadsheet File Properties"), mode, c, &o.missing, &o.lon,
        &o.filter, &o.metaDate, &o.dataDate, &o.compact, &o.metaQF, &o.dataQF, &o.errors, &o.infos,
        &o.history, &o.linked));
}

bool shown(const DlgExportFileProperties &d, const char *name)
{
    // isVisibleTo tells whether the widget would show if the dialog did, so the dialog never has
    // to appear on screen. An unknown name fails the test and counts as hidden.
    QWidget *w = d.findChild<QWidget *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w && w->isVisibleTo(&d);
}

TEST(ExportFileProperties, EachModeShowsItsControls)
{
    QTemporaryDir dir;
    auto c = openSource(dir.filePath(QStringLiteral("Src.hux")), 102, 2);
    ASSERT_NE(c, nullptr);
    // The order is fixed: the position here is the position in Case::visible, and the first five
    // entries pair with the labels below.
    const char *controls[] = {"LineEdit1", "cbLonRange", "cbDateFormat", "cbDataDateFormat", "cbFilter",
                              "checkBoxFormat", "checkBoxMVQF", "checkBoxQF", "cbErrors", "cbInfos",
                              "cbExportHistory", "cbLinkedFiles"};
    const char *labels[] = {"textLabel1", "textLabel2_3", "textLabel2_2", "tlDataDateFormat", "textLabel3"};
    struct Case
    {
        int mode;
        const char *visible; // one character per control, in the order above
    };
    // Read by position, 000010011000 for WhpExchange has ones at 4, 7 and 8, so only cbFilter,
    // checkBoxQF and cbErrors show.
    const Case cases[] = {{DlgExportFileProperties::MetadataSpreadsheet, "111000100000"},
                          {DlgExportFileProperties::Spreadsheet, "111111111110"},
                          {DlgExportFileProperties::NetCdf, "010010111100"},
                          {DlgExportFileProperties::WhpExchange, "000010011000"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        Options o;
        auto d = dialogOn(c.get(), k.mode, o);
        // 12 is the length of controls and of each visible string. A control added to the dialog
        // needs an entry in both.
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(shown(*d, controls[i]), k.visible[i] == '1') << controls[i];
            // A grid row hides with its label.
            if (i < 5) {
                EXPECT_EQ(shown(*d, labels[i]), k.visible[i] == '1') << labels[i];
            }
        }
    }
}

TEST(ExportFileProperties, DefaultsReplaceWhatTheOpenerHeldAlsoWhenCancelled)
{
    QTemporaryDir dir;
    auto c = openSource(dir.filePath(QStringLiteral("Src.hux")), 102, 2);
    ASSERT_NE(c, nullptr);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        Options o;
        // This mode hides most of the controls, yet the defaults must reach the variables behind
        // hidden controls as well.
        auto d = dialogOn(c.get(), DlgExportFileProperties::WhpExchange, o);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Spreadsheet File Properties"));
        if (ok)
            d->accept();
        else
            d->reject();
        EXPECT_EQ(o.missing, QString());
        EXPECT_EQ(o.lon, 0);
        EXPECT_EQ(o.metaDate, 0);
        EXPECT_FALSE(o.filter);
        EXPECT_TRUE(o.compact);
        EXPECT_FALSE(o.metaQF);
        EXPECT_TRUE(o.dataQF && o.errors && o.infos && o.history && o.linked);
        // A profile collection whose primary variable (depth) is no time.
        EXPECT_EQ(o.dataDate, ok ? -1 : 0);
    }
}

TEST(ExportFileProperties, OkWritesTheControlsAndTheMissingValuePlaceholderStaysEmpty)
{
    QTemporaryDir dir;
    auto c = openSource(dir.filePath(QStringLiteral("Src.hux")), 101, 2);
    ASSERT_NE(c, nullptr);
    struct Case
    {
        QString typed;
        QString missing;
    };
    // The placeholder left as it is and an empty field both give an empty missing value. Other
    // text is taken literally: " -999 " keeps its blanks.
    const Case cases[] = {{QStringLiteral("(empty field)"), QString()},
                          {QString(), QString()},
                          {QStringLiteral(" -999 "), QStringLiteral(" -999 ")}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        Options o;
        auto d = dialogOn(c.get(), DlgExportFileProperties::Spreadsheet, o);
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("LineEdit1"));
        EXPECT_EQ(edit->text(), QStringLiteral("(empty field)"));
        // The placeholder starts out selected, so that typing replaces it.
        EXPECT_EQ(edit->selectedText(), edit->text());
        edit->setText(k.typed);
        // The three edits move away from the defaults: longitude range from 0 to 1, filter from
        // false to true, errors from true to false. The checks after OK can therefore not pass on
        // defaults alone.
        d->findChild<QComboBox *>(QStringLiteral("cbLonRange"))->setCurrentIndex(1);
        d->findChild<QComboBox *>(QStringLiteral("cbFilter"))->setCurrentIndex(1);
        d->findChild<QCheckBox *>(QStringLiteral("cbErrors"))->setChecked(false);
        d->accept();
        EXPECT_EQ(o.missing, k.missing);
        EXPECT_EQ(o.lon, 1);
        EXPECT_TRUE(o.filter);
        EXPECT_FALSE(o.errors);
    }
}

TEST(ExportFileProperties, DataDateFormatsFollowThePrimaryVariableAndTheDataType)
{
    QTemporaryDir dir;
    struct Case
    {
        // The label and units of the primary variable, the preselected row, and the text of the
        // fourth row, which is the primary variable's own label with its units.
        const char *label, *units;
        int type;
        bool hasTime;
        int preselected;
        const char *fourth;
    };
    // A time comes from the data type or from the variable. Depth in metres has none in a profile
    // collection but counts as time in a time series, while the Julian date counts even in
    // profiles. That date matches the fixed row 1 and so preselects it; the other cases start at
    // row 0.
    const Case cases[] = {
        {"Depth", "m", HUXCollection::Profiles, false, 0, ""},
        {"Depth", "m", HUXCollection::TimeSeries, true, 0, "Depth [m]"},
        {"Chronological Julian Date", "days", HUXCollection::Profiles, true, 1,
         "Chronological Julian Date [days]"},
        {"Time", "hours since 2000-01-01", HUXCollection::Trajectories, true, 0,
         "Time [hours since 2000-01-01]"},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.fourth);
        // The counter gives each case its own file, C0.hux to C3.hux.
        auto c = collectionWith(dir.filePath(QStringLiteral("C%1.hux").arg(n++)), QLatin1String(k.label),
                                QLatin1String(k.units), k.type);
        ASSERT_NE(c, nullptr);
        Options o;
        auto d = dialogOn(c.get(), DlgExportFileProperties::Spreadsheet, o);
        auto *box = d->findChild<QComboBox *>(QStringLiteral("cbDataDateFormat"));
        EXPECT_EQ(d->hasDataTime(), k.hasTime);
        EXPECT_EQ(box->isEnabled(), k.hasTime);
        EXPECT_TRUE(box->isVisibleTo(d.get())) << "mode 1 shows the row, enabled or not";
        // Read before OK: the preselection is already written when the dialog is built, and it is
        // 0 when there is no time.
        EXPECT_EQ(o.dataDate, k.preselected);
        if (k.hasTime) {
            ASSERT_EQ(box->count(), 4);
            EXPECT_EQ(box->itemText(0), QStringLiteral("time_ISO8601"));
            EXPECT_EQ(box->itemText(1), QStringLiteral("Chronological Julian Date [days]"));
            EXPECT_EQ(box->itemText(2), QStringLiteral("Time [years]"));
            EXPECT_EQ(box->itemText(3), QLatin1String(k.fourth));
            EXPECT_EQ(box->currentIndex(), k.preselected);
            // No case preselects row 3, so the 3 found after OK must come from this choice.
            box->setCurrentIndex(3);
        } else {
            EXPECT_EQ(box->count(), 0);
        }
        d->accept();
        // Without a time the box has no rows, and OK replaces the 0 from the start with -1.
        EXPECT_EQ(o.dataDate, k.hasTime ? 3 : -1);
    }
}

} // namespace

} // namespace dlgexportfileproperties_test
