/*
 * Edits a section's properties in a form and previews its band width on the canvas while the
 * dialog is open. The constructor loads the section's values and keeps them in the m_initial
 * members; accept() compares the form with them and writes to the section when something differs.
 * The bathymetry source is one string, m_currentBathymetry, holding either one of two RSection
 * marker values or a file path, and setBathyControls() derives the buttons from it. processWidth()
 * does the preview drawing and records the width in m_drawnWidth, which reject() reads to decide
 * whether the canvas must be restored.
 */
#include "dlgsectionprop.h"

#include "rcanvas.h"
#include "rmapwindow.h"
#include "rsection.h"
#include "rsectionowner.h"
#include "rview.h"
#include "rviewhost.h"
#include "scales.h"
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
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int LastBathymetryColor = 31;

// Gives null when the section has no owner or the owner is not a map window; the dialog then works
// without a preview and with a default palette.
RMapWindow *mapWindowOf(const RSection *section)
{
    RSectionOwner *owner = section->owner();
    return dynamic_cast<RMapWindow *>(owner);
}

} // namespace

// The section is dereferenced unchecked here, on each preview and on OK, so it must not be null
// and must outlive the dialog, which does not own it.
DlgSectionProp::DlgSectionProp(QWidget *parent, RSection *section, bool *confirmed)
    : RDialog(parent), m_section(section), m_confirmed(confirmed)
{
    buildForm();
    // buildBand() gets bare pointers without a length, so the room is made here from the point
    // count: 10 points give 2 * 10 + 1 = 21 entries, no points still give 1. The section must not
    // gain points while the dialog is open.
    const size_t outline = size_t(2 * std::max(0, section->nPoints()) + 1);
    m_bandX.assign(outline, 0.0);
    m_bandY.assign(outline, 0.0);
    connect(pbBrowse, &QPushButton::clicked, this, &DlgSectionProp::processBrowse);
    connect(sbWidth, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DlgSectionProp::processWidth);

    QString name;
    double storedWidth = 0.0;
    m_section->getProperties(&m_filePath, &name, &m_initialCoordinate, &m_initialBathymetry,
                             &m_initialColor, &storedWidth);
    m_initialName = name;
    LineEdit1->setText(name);
    LineEdit1->selectAll();
    m_currentBathymetry = m_initialBathymetry;
    setBathyControls();
    // A stored coordinate that is none of the four known ones has no button, and then none is
    // checked.
    if (QRadioButton *b = coordinateButton(m_initialCoordinate))
        b->setChecked(true);

    m_initialWidth = roundDecimals(RSection::WidthUnitKm * storedWidth, 2);
    // The spin box's own minimum would hide a change from a smaller stored
    // width; the preview of the opening width is drawn in any case.
    const QSignalBlocker quiet(sbWidth);
    sbWidth->setValue(m_initialWidth);
    // Read back because the box may have clamped the value: a stored width of 0.004 km rounds to
    // 0.00 and is shown as 0.01. With 0.01 as the opening width, OK without an edit still counts
    // as unchanged.
    m_initialWidth = sbWidth->value();
    // The blocker keeps setValue() from reaching this slot, so it is called by hand. It also moves
    // m_drawnWidth from 0.0 to the opening width, provided there is a canvas.
    processWidth(m_initialWidth);

    RMapWindow *map = mapWindowOf(m_section);
    RColorPalette palette;
    // accept() takes the row index as the colour number, so the rows must start at colour 0 with
    // no extra entry ahead of them.
    fillColorCombo(cbBathyCol, map ? map->palette : palette, 0, LastBathymetryColor, false, false,
                   true, m_initialColor);
    if (m_confirmed)
        *m_confirmed = false;
}

void DlgSectionProp::buildForm()
{
    setObjectName(QStringLiteral("DlgSectionProp"));
    setWindowTitle(QStringLiteral("Section Properties"));
    resize(640, 521);
    auto *layout = new QVBoxLayout(this);

    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("&Section Name: "), this);
    nameLabel->setObjectName(QStringLiteral("TextLabel1"));
    nameLabel->setMinimumWidth(80);
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LineEdit1 = new QLineEdit(this);
    LineEdit1->setObjectName(QStringLiteral("LineEdit1"));
    nameLabel->setBuddy(LineEdit1);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(LineEdit1);
    layout->addLayout(nameRow);

    auto *coordinates = new QGroupBox(QStringLiteral("Section Coordinate"), this);
    coordinates->setObjectName(QStringLiteral("GroupBox1"));
    auto *coordinateRow = new QHBoxLayout(coordinates);
    // Radio buttons exclude each other within one parent. The group box passed as parent therefore
    // keeps the coordinate choice and the bathymetry choice independent.
    const auto radio = [](QWidget *parent, const char *name, const char *text) {
        auto *b = new QRadioButton(QLatin1String(text), parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    rbDistance = radio(coordinates, "rbDistance", "Distance [km]");
    rbLongitude = radio(coordinates, "rbLongitude", "Longitude");
    rbLatitude = radio(coordinates, "rbLatitude", "Latitude");
    rbTime = radio(coordinates, "rbTime", "Time");
    for (QRadioButton *b : {rbDistance, rbLongitude, rbLatitude, rbTime})
        coordinateRow->addWidget(b);
    layout->addWidget(coordinates);

    auto *bathymetry = new QGroupBox(QStringLiteral("Bathymetry"), this);
    bathymetry->setObjectName(QStringLiteral("GroupBox3"));
    auto *bathyLayout = new QVBoxLayout(bathymetry);
    rbNoBathy = radio(bathymetry, "rbNoBathy", "No bathymetry");
    rbBotDepthBathy = radio(bathymetry, "rbBotDepthBathy", "Station bottom depth");
    rbFileBathy = radio(bathymetry, "rbFileBathy", "&File");
    leFileBathy = new QLineEdit(bathymetry);
    leFileBathy->setObjectName(QStringLiteral("leFileBathy"));
    pbBrowse = new QPushButton(QStringLiteral("Browse"), bathymetry);
    pbBrowse->setObjectName(QStringLiteral("pbBrowse"));
    // With auto-default left on, Enter pressed while this button has the focus would open the file
    // chooser instead of confirming the dialog.
    pbBrowse->setAutoDefault(false);
    bathyLayout->addWidget(rbNoBathy);
    bathyLayout->addWidget(rbBotDepthBathy);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(rbFileBathy);
    fileRow->addWidget(leFileBathy);
    fileRow->addWidget(pbBrowse);
    bathyLayout->addLayout(fileRow);
    layout->addWidget(bathymetry);

    auto *widthGroup = new QGroupBox(QStringLiteral("Mean Width"), this);
    widthGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto *widthRow = new QHBoxLayout(widthGroup);
    sbWidth = new QDoubleSpinBox(widthGroup);
    sbWidth->setObjectName(QStringLiteral("sbWidth"));
    sbWidth->setSuffix(QStringLiteral(" km"));
    sbWidth->setRange(0.01, 100000.0);
    sbWidth->setSingleStep(5.0);
    // Two decimals match the rounding of the stored width in the constructor. Widths are compared
    // with == throughout, which works because both sides are values read from this box.
    sbWidth->setDecimals(2);
    widthRow->addWidget(sbWidth);
    widthRow->addStretch();
    layout->addWidget(widthGroup);

    auto *colorGroup = new QGroupBox(QStringLiteral("Bathymetry Color"), this);
    colorGroup->setObjectName(QStringLiteral("gbBathyColor"));
    auto *colorRow = new QHBoxLayout(colorGroup);
    cbBathyCol = new QComboBox(colorGroup);
    cbBathyCol->setObjectName(QStringLiteral("cbBathyCol"));
    colorRow->addWidget(cbBathyCol);
    colorRow->addStretch();
    layout->addWidget(colorGroup);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);
    layout->addLayout(buttons);
    connect(PushButton1, &QPushButton::clicked, this, &DlgSectionProp::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgSectionProp::reject);
}

QRadioButton *DlgSectionProp::coordinateButton(int coordinate) const
{
    switch (coordinate) {
    case RSection::Distance:
        return rbDistance;
    case RSection::Longitude:
        return rbLongitude;
    case RSection::Latitude:
        return rbLatitude;
    case RSection::Time:
        return rbTime;
    default:
        return nullptr;
    }
}

// Expects m_currentBathymetry to be set first and must run again after it changes, since accept()
// and processBrowse() rely on the two flags. For a file the edit shows just the name; the full
// path stays in m_currentBathymetry.
void DlgSectionProp::setBathyControls()
{
    m_noBathymetry = m_currentBathymetry == RSection::NoBathymetry;
    m_stationDepths = m_currentBathymetry == RSection::StationDepths;
    if (m_noBathymetry)
        rbNoBathy->setChecked(true);
    else if (m_stationDepths)
        rbBotDepthBathy->setChecked(true);
    else {
        rbFileBathy->setChecked(true);
        leFileBathy->setText(QFileInfo(m_currentBathymetry).fileName());
    }
}

void DlgSectionProp::processBrowse()
{
    RViewHost *host = RDialog::mainWindow();
    if (!host)
        return;
    QString path = m_currentBathymetry;
    // A marker value is no path to start from, so a file below the user folder is suggested
    // instead. The folder is joined without a separator and has to end in one.
    if (m_noBathymetry || m_stationDepths)
        path = host->userFolder() + QStringLiteral("bathymetry/GEBCO_2014_6x6min_Global.nc");
    if (host->getFileName(QStringLiteral("Select Bathymetry File..."), 1,
                          QStringLiteral("Supported Files (*.nc *.gob)"), QString(), path)
            != 1
        || path.isEmpty())
        return;
    // Reached after a confirmed choice only; a cancelled one leaves source and buttons as they
    // were. Updating the controls also checks the File button, whichever was checked before.
    m_currentBathymetry = path;
    setBathyControls();
}

void DlgSectionProp::processWidth(double w)
{
    RMapWindow *map = mapWindowOf(m_section);
    RView *view = map ? map->view() : nullptr;
    RCanvas *canvas = view ? view->canvas() : nullptr;
    // Leaving here keeps m_drawnWidth unchanged, as nothing was drawn. Without a canvas it stays
    // 0.0, and the call from reject() ends here as well.
    if (!canvas || !canvas->painter() || m_bandX.empty())
        return;
    const int n = m_section->buildBand(w, m_bandX.data(), m_bandY.data());
    // The map's saved picture is drawn over the canvas, not into a cleared
    // area, so it cannot take a wider band away: the canvas is composed
    // again from the windows' pictures, which shows the section as stored,
    // and the preview goes on top. At the opening width the two coincide.
    view->composeCanvas(-1);
    if (w != m_initialWidth) {
        QPainter *painter = canvas->painter();
        // The painter belongs to the canvas and is used by others, so the clip set for the preview
        // must not remain on it.
        painter->save();
        // Clipping to an empty rectangle would hide the whole band, so such a map is drawn
        // unclipped.
        if (!map->boundingRect.isEmpty())
            painter->setClipRect(map->boundingRect);
        m_section->draw(painter, nullptr, m_bandX.data(), m_bandY.data(), n);
        painter->restore();
    }
    m_drawnWidth = w;
    canvas->update();
}

void DlgSectionProp::reject()
{
    // The canvas must not keep a band the section does not have.
    if (m_drawnWidth != m_initialWidth)
        processWidth(m_initialWidth);
    RDialog::reject();
}

// Writes the section in one call, after the whole form has been read and compared with the opening
// values.
void DlgSectionProp::accept()
{
    const QString name = LineEdit1->text();
    // Station depths are also the fallback when File is checked but no file was picked, or when
    // the file no longer exists. A section whose stored file has vanished thus counts as changed
    // on OK.
    QString source = RSection::StationDepths;
    if (rbNoBathy->isChecked())
        source = RSection::NoBathymetry;
    else if (rbFileBathy->isChecked() && !m_noBathymetry && !m_stationDepths
             && QFileInfo::exists(m_currentBathymetry))
        source = m_currentBathymetry;
    int coordinate = 0;
    // The button is used without a null check, so each number from Distance to Time must have a
    // case in coordinateButton(). If none is checked, the coordinate stays 0.
    for (int c = RSection::Distance; c <= RSection::Time; ++c) {
        if (coordinateButton(c)->isChecked())
            coordinate = c;
    }
    const double width = sbWidth->value();
    // An empty list has index -1, which becomes colour 0.
    const int color = std::max(0, cbBathyCol->currentIndex());
    if (m_confirmed)
        *m_confirmed = true;
    if (name == m_initialName && source == m_initialBathymetry
        && coordinate == m_initialCoordinate && width == m_initialWidth
        && color == m_initialColor) {
        // The base version is enough: the width equals the opening one, so there is no preview for
        // this class's reject() to take back.
        RDialog::reject();
        return;
    }
    // The width goes back from km to the section's unit, with the rounding of the box: a stored
    // 12.346 km is shown as 12.35, and a mere change of name writes 12.35.
    m_section->setProperties(m_filePath, name, coordinate, source, color,
                             width / RSection::WidthUnitKm);
    RDialog::accept();
}
