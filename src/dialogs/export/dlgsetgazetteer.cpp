/*
 * Lets the user switch a view's gazetteer on or off, or change its database, filters and marker
 * style, with one OK button whose meaning depends on the form. The constructor takes the opening
 * state from the gazetteer shown, or from the settings file when there is none, and keeps it in
 * members. Each edit runs propChanged(), which compares the form with that state and sets
 * m_changed and the button text. accept() then acts on m_shown and m_changed: it switches off,
 * loads a database, or applies new filters to the present one.
 */
#include "dlgsetgazetteer.h"

#include "dialoghelpers.h"
#include "rcanvas.h"
#include "rcolorpalette.h"
#include "rgazetteer.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "rviewhost.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char *const SettingsCodec = "UTF-8";
// Stands in the type list for no type filter. The gazetteer itself uses an empty string for that,
// so the text is translated on the way in and in accept().
const QString AnyType = QStringLiteral("(any)");
constexpr const char *DefaultDatabase = "GazetteerGEBCO.gzt";
constexpr int DefaultColor = 6;
constexpr double DefaultSize = 0.8;
constexpr double SizeTolerance = 0.01;
constexpr int LastPaletteColor = 31;
constexpr int LogFailure = 0;

QString settingsPath()
{
    RViewHost *host = RDialog::mainWindow();
    return host ? host->mainSettingsFilePath() : QString();
}

} // namespace

// The signals are connected before the form is filled, so setting the name and size already calls
// propChanged(); it returns at once until m_ready is set at the end. The combo boxes use
// activated(), which is emitted for a user's choice and not for setCurrentIndex().
DlgSetGazetteer::DlgSetGazetteer(QWidget *parent) : RDialog(parent)
{
    buildForm();
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this,
            &DlgSetGazetteer::newDataBase);
    connect(ComboBox3, QOverload<int>::of(&QComboBox::activated), this,
            &DlgSetGazetteer::propChanged);
    connect(ComboBox2, QOverload<int>::of(&QComboBox::activated), this,
            &DlgSetGazetteer::propChanged);
    connect(LineEdit1, &QLineEdit::textChanged, this, &DlgSetGazetteer::propChanged);
    connect(symbolSize, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DlgSetGazetteer::propChanged);
    // Connected after newDataBase() because Qt calls slots in the order of connection: the
    // comparison has to see the filters already reset for the new database.
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this,
            &DlgSetGazetteer::propChanged);

    RViewHost *host = RDialog::mainWindow();
    m_view = host ? host->currentView() : nullptr;
    m_canvas = host ? host->canvas() : nullptr;
    m_gazetteer = m_view ? m_view->gazetteer() : nullptr;
    // Fixed for the life of the dialog; it tells whether a gazetteer was there at opening, not
    // whether one is there now.
    m_shown = m_gazetteer != nullptr;

    if (m_gazetteer) {
        QString path;
        m_gazetteer->getSettings(&path, &m_nameFilter, &m_typeFilter, &m_markerSymbol,
                                 &m_markerColor, &m_markerSize);
        m_database = QFileInfo(path).fileName();
        // Stored in the form the list shows, so that propChanged() can compare it directly with
        // the current entry.
        if (m_typeFilter.isEmpty())
            m_typeFilter = AnyType;
    } else {
        const RSettingsFile settings(settingsPath(), SettingsCodec, QLatin1String(SettingsGroup));
        m_database = settings.stringValue(QStringLiteral("GazetteerFile"),
                                          QLatin1String(DefaultDatabase));
        m_markerColor = settings.intValue(QStringLiteral("GazetteerMarkerColor"), DefaultColor);
        m_markerSize = settings.doubleValue(QStringLiteral("GazetteerMarkerSize"), DefaultSize);
        // A value below the spin box minimum is replaced rather than clamped: 0.05 becomes 0.8,
        // not 0.1.
        if (m_markerSize < 0.1)
            m_markerSize = DefaultSize;
        m_typeFilter = AnyType;
    }

    ComboBox1->clear();
    const QFileInfoList entries =
        QDir(folder()).entryInfoList({QStringLiteral("*.gzt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // If the wanted database is not in the folder, the first entry is chosen. With a gazetteer
    // shown, this differs from m_database, and the button reads "Update" from the start.
    int current = 0;
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == m_database)
            current = ComboBox1->count();
        ComboBox1->addItem(entry.completeBaseName().section(QLatin1Char('.'), 0, 0));
    }
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? current : -1);
    // Must come before the filters are restored, because it refills the type list and clears the
    // name.
    newDataBase();
    // A type the database does not have leaves "(any)" selected.
    const int type = ComboBox2->findText(m_typeFilter);
    if (type >= 0)
        ComboBox2->setCurrentIndex(type);
    LineEdit1->setText(m_nameFilter);
    symbolSize->setValue(m_markerSize);
    RMapWindow *map = m_view ? m_view->mapWindow() : nullptr;
    const RColorPalette fallback;
    // The returned list maps each row to its colour number; currentColor() looks it up there
    // rather than using the row index.
    m_colorValues = fillColorCombo(ComboBox3, map ? map->palette : fallback, 0, LastPaletteColor,
                                   true, false, true, m_markerColor);
    m_changed = false;
    // From here on edits are evaluated. The call that follows gives the button its first text.
    m_ready = true;
    propChanged();
}

void DlgSetGazetteer::buildForm()
{
    setObjectName(QStringLiteral("DlgSetGazetteer"));
    setWindowTitle(QStringLiteral("Gazetteer Settings"));
    resize(273, 312);
    auto *layout = new QVBoxLayout(this);

    auto *database = new QGroupBox(QStringLiteral("Database"), this);
    database->setObjectName(QStringLiteral("GroupBox1"));
    auto *databaseLayout = new QVBoxLayout(database);
    ComboBox1 = new QComboBox(database);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    databaseLayout->addWidget(ComboBox1);
    layout->addWidget(database);

    auto *features = new QGroupBox(QStringLiteral("Feature Selection"), this);
    features->setObjectName(QStringLiteral("GroupBox2"));
    auto *featureLayout = new QVBoxLayout(features);
    auto *nameLabel = new QLabel(QStringLiteral("&Name contains ..."), features);
    nameLabel->setObjectName(QStringLiteral("TextLabel1"));
    LineEdit1 = new QLineEdit(features);
    LineEdit1->setObjectName(QStringLiteral("LineEdit1"));
    nameLabel->setBuddy(LineEdit1);
    auto *typeLabel = new QLabel(QStringLiteral("&Type is ..."), features);
    typeLabel->setObjectName(QStringLiteral("TextLabel2"));
    ComboBox2 = new QComboBox(features);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    typeLabel->setBuddy(ComboBox2);
    for (QWidget *w : {static_cast<QWidget *>(nameLabel), static_cast<QWidget *>(LineEdit1),
                       static_cast<QWidget *>(typeLabel), static_cast<QWidget *>(ComboBox2)})
        featureLayout->addWidget(w);
    layout->addWidget(features);

    auto *style = new QGroupBox(QStringLiteral("Marker Style"), this);
    style->setObjectName(QStringLiteral("GroupBox3"));
    auto *grid = new QGridLayout(style);
    auto *sizeLabel = new QLabel(QStringLiteral("&Size"), style);
    sizeLabel->setObjectName(QStringLiteral("TextLabel3"));
    symbolSize = new QDoubleSpinBox(style);
    symbolSize->setObjectName(QStringLiteral("symbolSize"));
    symbolSize->setSuffix(QStringLiteral(" [mm]"));
    symbolSize->setDecimals(1);
    symbolSize->setRange(0.1, 3.0);
    symbolSize->setSingleStep(0.1);
    sizeLabel->setBuddy(symbolSize);
    auto *colorLabel = new QLabel(QStringLiteral("&Color"), style);
    colorLabel->setObjectName(QStringLiteral("TextLabel4"));
    ComboBox3 = new QComboBox(style);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    colorLabel->setBuddy(ComboBox3);
    grid->addWidget(sizeLabel, 0, 0);
    grid->addWidget(symbolSize, 0, 1);
    grid->addWidget(colorLabel, 1, 0);
    grid->addWidget(ComboBox3, 1, 1);
    layout->addWidget(style);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setAutoDefault(false);
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);
    layout->addLayout(buttons);
    connect(PushButton1, &QPushButton::clicked, this, &DlgSetGazetteer::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgSetGazetteer::reject);
    // Neighbours in this array are linked pairwise, so a new control takes its place in the tab
    // order by being inserted here.
    QWidget *order[] = {ComboBox1, LineEdit1, ComboBox2, symbolSize, ComboBox3, PushButton1,
                        PushButton2};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// The user folder is joined without a separator and has to end in one. Without a main window the
// result is a relative path.
QString DlgSetGazetteer::folder() const
{
    RViewHost *host = RDialog::mainWindow();
    return (host ? host->userFolder() : QString()) + QStringLiteral("gazetteers/");
}

// Yields -1 when no row is selected or the row has no colour number, as QVector::value() returns
// the given default outside its range.
int DlgSetGazetteer::currentColor() const
{
    return m_colorValues.value(ComboBox3->currentIndex(), -1);
}

// Types differ between databases, so a filter is not carried over: the list is rebuilt with
// "(any)" in front and the name is emptied. With no database selected, "(any)" is the sole entry.
void DlgSetGazetteer::newDataBase()
{
    const QString path = folder() + ComboBox1->currentText() + QStringLiteral(".gzt");
    ComboBox2->clear();
    ComboBox2->addItem(AnyType);
    if (ComboBox1->currentIndex() >= 0)
        ComboBox2->addItems(RGazetteer::featureTypes(path));
    ComboBox2->setCurrentIndex(0);
    LineEdit1->clear();
}

// Three cases: without a gazetteer nothing counts as a change, since OK switches on anyway;
// another database is a change whatever the filters say; with the same database the type, name,
// size and colour decide.
void DlgSetGazetteer::propChanged()
{
    if (!m_ready)
        return;
    const bool nameSame = LineEdit1->text() == m_nameFilter;
    if (!m_shown) {
        m_changed = false;
    } else if (ComboBox1->currentIndex() >= 0
               && ComboBox1->currentText() + QStringLiteral(".gzt") != m_database) {
        m_changed = true;
    } else {
        m_changed = !(ComboBox2->currentText() == m_typeFilter && nameSame
                      && std::fabs(symbolSize->value() - m_markerSize) <= SizeTolerance
                      && currentColor() == m_markerColor);
    }
    // m_changed is false whenever m_shown is false, so "Update" cannot appear while there is no
    // gazetteer to update.
    PushButton1->setText(m_changed ? QStringLiteral("Update")
                                   : m_shown ? QStringLiteral("Switch Off")
                                             : QStringLiteral("Switch On"));
}

// The state is read from m_shown and m_changed, not from the button text. The settings file is
// written only in the last block, so neither switching off nor a failed load stores anything.
void DlgSetGazetteer::accept()
{
    if (m_shown && !m_changed) {
        if (m_view)
            m_view->setGazetteer(QString());
        RDialog::accept();
        return;
    }
    const QString file =
        ComboBox1->count() > 0 ? ComboBox1->currentText() + QStringLiteral(".gzt") : QString();
    bool newDatabase = false;
    // Loading is needed when nothing was shown or the file differs. With "A.gzt" shown and still
    // selected, the block is skipped and just the filters are applied below.
    if (m_view && ComboBox1->currentIndex() >= 0 && (!m_shown || file != m_database)) {
        const QString path = folder() + file;
        // Loaded on its own first: a database that does not load must not
        // take away the gazetteer shown now.
        RMapWindow *map = m_view->mapWindow();
        // The trial object is a temporary, gone at the end of this statement. A database without
        // features counts as not loaded, and so does a view without a map window.
        const bool loads = map && RGazetteer(map, path, 1, m_markerColor, m_markerSize, 0).featureCount() > 0;
        if (!loads) {
            const QString text = QStringLiteral("The gazetteer database %1 could not be loaded.")
                                     .arg(QDir::toNativeSeparators(path));
            if (RViewHost *host = RDialog::mainWindow())
                host->addSessionLogLine(LogFailure, text);
            showMessageBox(parentWidget(), windowTitle(), text, QString(), QMessageBox::Warning);
            RDialog::reject();
            return;
        }
        m_view->setGazetteer(path);
        // Fetched again because the member still holds the state at opening: null when switching
        // on, otherwise the gazetteer of the previous database.
        m_gazetteer = m_view->gazetteer();
        newDatabase = true;
    }
    const int color = currentColor();
    const double size = symbolSize->value();
    const QString name = LineEdit1->text();
    QString type = ComboBox2->currentText();
    if (type.contains(AnyType))
        type.clear();
    // Brings the opening filter to the same form as the chosen one. Otherwise "(any)" left
    // untouched would compare as an empty string against "(any)" and look like a change.
    const QString typeInForce = m_typeFilter == AnyType ? QString() : m_typeFilter;
    // A newly set database gets the filters and style even if they equal the opening values, as
    // those were read from the earlier gazetteer or the settings. m_gazetteer is still null here
    // if there is no view or no database to select.
    if (m_gazetteer
        && (newDatabase || color != m_markerColor || name != m_nameFilter || type != typeInForce
            || std::fabs(size - m_markerSize) > SizeTolerance)) {
        m_gazetteer->resetSavedArea();
        m_gazetteer->setFilters(name, type, 1, color, size);
        m_gazetteer->clearPlaces(m_canvas ? m_canvas->painter() : nullptr);
        RSettingsFile settings(settingsPath(), SettingsCodec, QLatin1String(SettingsGroup));
        // When the database stayed the same, its name at opening is written again. The name and
        // type filters are not stored, so after a switch-off the next switch-on starts without
        // them.
        settings.setValue(QStringLiteral("GazetteerFile"), newDatabase ? file : m_database);
        settings.setIntValue(QStringLiteral("GazetteerMarkerColor"), color);
        settings.setDoubleValue(QStringLiteral("GazetteerMarkerSize"), size);
        settings.save();
    }
    // Also reached when there was nothing to apply, for example with an empty database list and no
    // gazetteer; the dialog then closes as accepted without having changed the view.
    RDialog::accept();
}
