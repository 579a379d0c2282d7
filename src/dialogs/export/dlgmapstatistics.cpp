/*
 * Shows summary figures for a map's station positions, opens histogram pages on request and keeps
 * a text report ready for the clipboard. The constructor does the main work in one pass: it builds
 * the form, asks the map window for the position field set and the time and season histograms,
 * then fills the fields and writes the report from those same pointers. Widgets are found by
 * object name, so the form has to exist before the rest runs. The histogram buttons later pass the
 * pointers on to a drawing page, and a null pointer means that there is no such record.
 */
#include "dlgmapstatistics.h"

#include "dialoghelpers.h"
#include "dlgcustompage.h"
#include "rhistogram.h"
#include "rhistogram2d.h"
#include "rmapwindow.h"
#include "rviewhost.h"
#include "widgetfillers.h"
#include "windowfieldset.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringBuilder>
#include <QVBoxLayout>

namespace {

// Precision handed to setNumberEdit for the form's fields. The report formats its numbers through
// g() instead, so the two can show the same value differently.
constexpr int Decimals = 4;
// Page kinds for DlgCustomPage. The kind goes with the type behind the untyped data pointer:
// RHistogram for HistogramPage, RHistogram2D for TileCountPage.
constexpr int HistogramPage = 0;
constexpr int TileCountPage = 1;

// Six significant digits, not six decimals: 123.456789 becomes 123.457 and 1234567 becomes
// 1.23457e+06.
QString g(double v)
{
    return QString::number(v, 'g', 6);
}

// All values go in with a single arg call, so a percent sign inside the label is not taken for a
// place marker. The label is passed twice, for %1 and %5, because each line starts with it. The
// text ends without a newline; callers add the spacing.
QString summaryLines(const QString &label, double mean, double sdev, int n, double min, double max)
{
    return QStringLiteral("%1:\t%2 +- %3 %4\tMean+-Sdev nPts (Visible)\n%5:\t%6 - %7\tMin Max (All)")
        .arg(label, g(mean), g(sdev), QString::number(n), label, g(min), g(max));
}

// Edges are computed from the bin index rather than by adding up widths, so rounding errors do not
// accumulate. With firstEdge 10 and binWidth 5, i = 2 gives the row 3, 20, 25 and then the count.
QString binLines(const QString &label, const RHistogram &h)
{
    QString text = QStringLiteral("%1: Bin Counts (Visible)\n#\tleft\tright\tcount\n").arg(label);
    // Each arg call fills the lowest markers still open, so the order of the calls is the order of
    // the columns. Without a counts array the rows are still written, with a count of 0; the cast
    // drops any fraction.
    for (int i = 0; i < h.binCount; ++i)
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(i + 1)
                    .arg(g(h.firstEdge + i * h.binWidth), g(h.firstEdge + (i + 1) * h.binWidth))
                    .arg(static_cast<qint64>(h.counts ? h.counts[size_t(i)] : 0.0));
    return text;
}

} // namespace

DlgMapStatistics::DlgMapStatistics(QWidget *parent, RCollection *collection, RMapWindow *map)
    : RDialog(parent), m_map(map), m_collection(collection)
{
    // Has to come first: the lookups by name below find nothing until the widgets exist, and their
    // results are used unchecked.
    buildForm();
    setHelpButton(button("helpButton"), QStringLiteral("IDH_ShowMapStatistics"));
    connect(button("ClipboardCopy"), &QPushButton::clicked, this, &DlgMapStatistics::clipboardCopy);
    connect(button("HistY"), &QPushButton::clicked, this, &DlgMapStatistics::yHistogram);
    connect(button("HistX"), &QPushButton::clicked, this, &DlgMapStatistics::xHistogram);
    connect(button("HistX_Y"), &QPushButton::clicked, this, &DlgMapStatistics::xyHistogram);
    connect(button("HistSeason"), &QPushButton::clicked, this, &DlgMapStatistics::seasonHistogram);
    connect(button("HistTime"), &QPushButton::clicked, this, &DlgMapStatistics::timeHistogram);

    // The map window computes its statistics on first use, which may take
    // a while; the main window says so until the dialog is set up.
    const RHostBusyMessage busy(mainWindow(), QStringLiteral("Setting up histograms."));

    // The labels must be set before fillSummary and buildReport, which copy them into the fields
    // and the report.
    m_xLabel = QStringLiteral("Longitude");
    m_yLabel = QStringLiteral("Latitude");
    m_timeLabel = QStringLiteral("Time [yrs]");
    m_seasonLabel = QStringLiteral("Day of Year");
    m_title = QStringLiteral("Map Statistics");
    setWindowTitle(m_title);

    // The limits start inverted, minimum above maximum, which no real range can be. They are shown
    // or reported only when there is a field set.
    double lonMin = 1e10, lonMax = -1e10, latMin = 1e10, latMax = -1e10;
    // Without a map the three pointers stay null, which leaves every distribution button disabled
    // and the report empty. The records are borrowed from the map window; nothing here deletes
    // them.
    if (m_map) {
        m_set = m_map->positionFieldSet(&lonMin, &lonMax, &latMin, &latMax);
        m_time = m_map->timeHistogram();
        m_season = m_map->dayOfYearHistogram();
    }
    fillSummary(lonMin, lonMax, latMin, latMax);
    buildReport(lonMin, lonMax, latMin, latMax);
}

// The object names given here are the keys that edit() and button() search for, so renaming a
// widget means changing its lookups too.
void DlgMapStatistics::buildForm()
{
    setObjectName(QStringLiteral("DlgMapStatistics"));
    resize(671, 270);
    auto *layout = new QVBoxLayout(this);

    auto *summary = new QGroupBox(QStringLiteral("Summary"), this);
    summary->setObjectName(QStringLiteral("groupBox2"));
    auto *grid = new QGridLayout(summary);
    auto *visible = new QLabel(QStringLiteral("-------------------------------------------Visible "
                                              "stations---------------------------------"),
                               summary);
    visible->setObjectName(QStringLiteral("TextLabel1_3"));
    visible->setAlignment(Qt::AlignCenter);
    grid->addWidget(visible, 0, 1, 1, 10);
    // Each number is a grid column and must match the column that the row loop below gives the
    // field under that title, for example 2 for both "Mean" and XMean.
    const std::pair<int, const char *> headers[] = {
        {2, "Mean"}, {4, "Stand. Dev."}, {5, "# Points"}, {8, "Minimum"}, {9, "Maximum"}};
    for (const auto &h : headers)
        grid->addWidget(new QLabel(QLatin1String(h.second), summary), 1, h.first);
    const auto edit = [&](const char *name, int row, int column) {
        auto *e = new QLineEdit(summary);
        e->setObjectName(QLatin1String(name));
        grid->addWidget(e, row, column);
        return e;
    };
    const auto text = [&](const char *t, int row, int column) {
        grid->addWidget(new QLabel(QLatin1String(t), summary), row, column);
    };
    // Grid row 2 becomes the X line and row 3 the Y line. Building both in one loop keeps their
    // columns equal, and the field names differ only in the first letter.
    for (int row : {2, 3}) {
        const bool x = row == 2;
        QLineEdit *label = edit(x ? "XLabel" : "YLabel", row, 0);
        label->setAlignment(Qt::AlignLeft);
        if (x)
            label->setMinimumWidth(170);
        text(":", row, 1);
        edit(x ? "XMean" : "YMean", row, 2);
        text("+-", row, 3);
        edit(x ? "XSDev" : "YSDev", row, 4);
        edit(x ? "XnPts" : "YnPts", row, 5);
        text("[", row, 7);
        edit(x ? "XMin" : "YMin", row, 8);
        edit(x ? "XMax" : "YMax", row, 9);
        text("]", row, 10);
    }
    // The fixed gap in column 6 sets the figures for visible stations, columns 2 to 5, apart from
    // the range in columns 8 and 9.
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 6);
    layout->addWidget(summary);

    auto *distributions = new QGroupBox(QStringLiteral("Distributions"), this);
    distributions->setObjectName(QStringLiteral("groupBox3"));
    auto *buttons = new QGridLayout(distributions);
    const auto add = [&](QGridLayout *g, QWidget *parent, const char *name, const char *t, int row,
                         int column) {
        auto *b = new QPushButton(QLatin1String(t), parent);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise and would take over the
        // Enter key when focused. Switching that off leaves Enter to Close.
        b->setAutoDefault(false);
        g->addWidget(b, row, column);
        return b;
    };
    add(buttons, distributions, "HistX", "X Histogram", 0, 0);
    add(buttons, distributions, "HistY", "Y Histogram", 0, 1);
    buttons->addItem(new QSpacerItem(350, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    add(buttons, distributions, "HistX_Y", "X/Y Distribution", 0, 3);
    add(buttons, distributions, "HistTime", "Time Histogram", 1, 0);
    add(buttons, distributions, "HistSeason", "Season Histogram", 1, 1);
    layout->addWidget(distributions);

    auto *row = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setAutoDefault(false);
    auto *copy = new QPushButton(QStringLiteral("Clipboard Copy"), this);
    copy->setObjectName(QStringLiteral("ClipboardCopy"));
    copy->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("PushButton5"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &DlgMapStatistics::accept);
    row->addWidget(help);
    row->addStretch();
    row->addWidget(copy);
    row->addWidget(close);
    layout->addLayout(row);
}

// Gives null when no child has both this name and this type. fillSummary uses the result directly,
// so its names must match the form.
QLineEdit *DlgMapStatistics::edit(const char *name) const
{
    return findChild<QLineEdit *>(QLatin1String(name));
}

QPushButton *DlgMapStatistics::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

void DlgMapStatistics::fillSummary(double lonMin, double lonMax, double latMin, double latMax)
{
    edit("XLabel")->setText(m_xLabel);
    edit("XLabel")->selectAll();
    edit("YLabel")->setText(m_yLabel);
    // Means, deviations and counts come from the tile histogram, and without it their fields stay
    // blank. X and Y show the same count because one record covers both axes.
    const RHistogram2D *tiles = m_set ? m_set->histogram2D() : nullptr;
    if (tiles) {
        setNumberEdit(tiles->meanX, Decimals, edit("XMean"));
        setNumberEdit(tiles->stdDevX, Decimals, edit("XSDev"));
        setIntegerEdit(tiles->count, edit("XnPts"));
        setNumberEdit(tiles->meanY, Decimals, edit("YMean"));
        setNumberEdit(tiles->stdDevY, Decimals, edit("YSDev"));
        setIntegerEdit(tiles->count, edit("YnPts"));
    }
    // Without this check the starting limits of 1e10 and -1e10 would appear as if they were
    // coordinates.
    if (m_set) {
        setNumberEdit(lonMin, Decimals, edit("XMin"));
        setNumberEdit(lonMax, Decimals, edit("XMax"));
        setNumberEdit(latMin, Decimals, edit("YMin"));
        setNumberEdit(latMax, Decimals, edit("YMax"));
    }
    // Each button is enabled by the same pointer that its slot passes to showPage, so the two
    // places must change together.
    button("HistX")->setEnabled(m_set && m_set->field(0));
    button("HistY")->setEnabled(m_set && m_set->field(1));
    button("HistX_Y")->setEnabled(tiles != nullptr);
    button("HistTime")->setEnabled(m_time != nullptr);
    button("HistSeason")->setEnabled(m_season != nullptr);
}

void DlgMapStatistics::buildReport(double lonMin, double lonMax, double latMin, double latMax)
{
    // Avoids repeated regrowth while many short lines are appended. It is a starting capacity, not
    // a limit.
    m_report.reserve(15000);
    const RHistogram2D *tiles = m_set ? m_set->histogram2D() : nullptr;
    const RHistogram *lon = m_set ? m_set->field(0) : nullptr;
    const RHistogram *lat = m_set ? m_set->field(1) : nullptr;
    // Both records are needed: the summary figures come from the tile histogram, the bins from
    // field 0. The latitude section below works the same way with field 1.
    if (tiles && lon) {
        m_report += QStringLiteral("X Variable:\n")
                    + summaryLines(m_xLabel, tiles->meanX, tiles->stdDevX, tiles->count, lonMin,
                                   lonMax)
                    + QStringLiteral("\n\n") + binLines(m_xLabel, *lon) + QStringLiteral("\n\n");
    }
    if (tiles && lat) {
        m_report += QStringLiteral("Y Variable:\n")
                    + summaryLines(m_yLabel, tiles->meanY, tiles->stdDevY, tiles->count, latMin,
                                   latMax)
                    + QStringLiteral("\n\n") + binLines(m_yLabel, *lat) + QStringLiteral("\n\n");
    }
    // Unlike the positions, time and season carry mean, range and bins in one histogram, so one
    // loop serves both. The table holds pointers to labels and records, and a null record is
    // skipped.
    const std::pair<const char *, std::pair<const QString *, const RHistogram *>> series[] = {
        {"Time:\n", {&m_timeLabel, m_time}}, {"Season:\n", {&m_seasonLabel, m_season}}};
    for (const auto &s : series) {
        const RHistogram *h = s.second.second;
        if (!h)
            continue;
        const QString &label = *s.second.first;
        m_report += QLatin1String(s.first)
                    + summaryLines(label, h->mean, h->stdDev, h->count, h->minimum, h->maximum)
                    + QStringLiteral("\n\n") + binLines(label, *h) + QStringLiteral("\n\n");
    }
    if (tiles) {
        m_report += QStringLiteral("Longitude/Latitude Distribution: Tile Counts (Visible)\n"
                                   "ix\tiy\twest\teast\tsouth\tnorth\tcount\n");
        // Tile numbers are printed from 1, while counts is a flat array stored row by row with x
        // running fastest. With nx = 4, the tile ix = 3, iy = 2 reads counts[(2 - 1) * 4 + 3 - 1],
        // which is counts[6]; its west and east edges are x0 + 2 * dx and x0 + 3 * dx.
        for (int iy = 1; iy <= tiles->ny; ++iy) {
            for (int ix = 1; ix <= tiles->nx; ++ix) {
                const double c = tiles->counts ? tiles->counts[size_t((iy - 1) * tiles->nx + ix - 1)]
                                               : 0.0;
                // One line per tile, thousands of them: joined in one go
                // rather than through a chain of argument replacements.
                const QLatin1Char tab('\t');
                m_report += QString::number(ix) % tab % QString::number(iy) % tab
                            % g(tiles->x0 + (ix - 1) * tiles->dx) % tab % g(tiles->x0 + ix * tiles->dx)
                            % tab % g(tiles->y0 + (iy - 1) * tiles->dy) % tab
                            % g(tiles->y0 + iy * tiles->dy) % tab
                            % QString::number(static_cast<qint64>(c)) % QLatin1Char('\n');
            }
        }
        m_report += QStringLiteral("\n\n");
    }
}

// The text was completed in the constructor, so copying repeats no statistics work.
void DlgMapStatistics::clipboardCopy()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(m_report);
    }
    showMessageBox(parentWidget(), QStringLiteral("Copying to Clipboard"),
                   QStringLiteral("Statistics of map copied to clipboard."), QString(),
                   QMessageBox::Information);
}

// The void pointer hides the record's type from the compiler, so each caller must pair kind and
// data correctly. Null data opens nothing, which matters because the slots are public and can be
// called while their button is disabled. The page is modal, so data must stay valid until exec
// returns.
void DlgMapStatistics::showPage(const QString &title, int kind, void *data)
{
    if (!data)
        return;
    DlgCustomPage page(this, RDialog::mainWindow(), title, kind, data);
    page.exec();
}

void DlgMapStatistics::xHistogram()
{
    showPage(QStringLiteral("Histogram"), HistogramPage, m_set ? m_set->field(0) : nullptr);
}

// Field 1 holds the latitudes, field 0 the longitudes, as in buildReport.
void DlgMapStatistics::yHistogram()
{
    showPage(QStringLiteral("Histogram"), HistogramPage, m_set ? m_set->field(1) : nullptr);
}

void DlgMapStatistics::xyHistogram()
{
    showPage(QStringLiteral("X/Y Distribution"), TileCountPage,
             m_set ? m_set->histogram2D() : nullptr);
}

void DlgMapStatistics::timeHistogram()
{
    showPage(QStringLiteral("Histogram"), HistogramPage, m_time);
}

void DlgMapStatistics::seasonHistogram()
{
    showPage(QStringLiteral("Histogram"), HistogramPage, m_season);
}
