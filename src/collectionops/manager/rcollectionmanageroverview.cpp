/*
 * Writes a set of overview views for a collection, one station map plus pages of small plots, and
 * a command file that loads them, sets full axis ranges and exports images.
 * writeOverviewCommandFile drives the work: it checks folder and name, splits the numeric
 * variables into pages, builds the command lines in memory and checks their length before it
 * touches the disk. The view writers share the head and canvas helpers, which open and close parts
 * of one XML document, so their order of calls matters.
 */
#include "rcollectionmanager.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"

#include <QFile>
#include <QTextStream>

namespace {

// Value types below FirstTextValueType count as numbers that can be plotted; variables of type 10
// and above are left out of the pages.
enum { CF6Format = 102, FirstTextValueType = 10 };
// The command-file reader takes lines of at most this many characters.
constexpr int MaxCommandLine = 255;

const char *const OverviewTitle = "Create Overview Plots";
const char *const MapViewName = "OVERVIEW_AllStationsMap";

// QString::number writes a decimal point whatever the user's locale. Six digits also hide rounding
// noise, so 16.9 - 2 * 5.15 comes out as "6.6".
QString num(double v)
{
    return QString::number(v, 'g', 6);
}

// The collection name as an XML attribute value.
QString attr(const QString &text)
{
    // The attributes are written in double quotes, which toHtmlEscaped replaces along with <, >
    // and &.
    return text.toHtmlEscaped();
}

// The grid of plots on one page. perPage must equal rows * columns - 1, as one cell belongs to the
// map: 4 * 7 - 1 = 27 and 4 * 4 - 1 = 15. With a larger value the loops in writeOverviewView would
// run out of cells and the surplus variables of a page would not be plotted.
struct Layout
{
    int rows;
    int columns;
    double x0;
    double dx;
    double width;
    int perPage;
};

// The last profile column starts at 1.0 + 6 * 4.25 = 26.5 and ends at 29.5; the last time series
// column starts at 1.25 + 3 * 7.35 = 23.3 and ends at 29.3. A wider window or step has to keep to
// the same page width.
const Layout ProfileLayout = {4, 7, 1.0, 4.25, 3.0, 27};
const Layout TimeSeriesLayout = {4, 4, 1.25, 7.35, 6.0, 15};
// Lower edge of the top row; offsets count upwards, so the rows lie at 16.9, 11.75, 6.6 and 1.45.
// With windows 3.75 high, 1.4 stays free between them for titles and labels.
constexpr double RowTop = 16.9;
constexpr double RowStep = 5.15;
constexpr double WindowHeight = 3.75;

// Leaves the View and MapWindow elements open; the caller has to close both, MapWindow before any
// DataWindow or the canvas.
void writeViewHead(QTextStream &out, const QString &collectionName)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    out << "<View xview=\"0.18\" collection=\"" << attr(collectionName) << "\">\n";
    out << "<GeographicMap>\n";
    // From -243 to 117 is a full 360 degrees. The map windows repeat these limits in their
    // Geometry, so a change has to be made in both places.
    out << "<MapDomain lat_min=\"-90\" lon_max=\"117\" lon_min=\"-243\" lat_max=\"90\"/>\n";
    out << "</GeographicMap>\n";
    out << "<MapWindow>\n";
}

// The stream keeps a pointer to the file, so callers declare the file first: the stream is then
// destroyed first and can still flush into it.
bool openText(QFile &file, QTextStream &out)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    out.setDevice(&file);
    // Matches the encoding named in the XML declaration; otherwise the stream would use the
    // locale's codec.
    out.setCodec("UTF-8");
    return true;
}

// Why a collection name or folder cannot stand in a "set_var" line: the
// command reader ends the value at a line break and splits at "=", ",",
// "%" (its variable marks) and "#" (comments).
QString unsafeValueReason(const QString &value)
{
    // An empty result means the value can be used. "Cruise,2" yields the reason for the comma, and
    // a tab counts as a control character.
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c == QLatin1Char('\x7f'))
            return QStringLiteral("holds a line break or control character");
        if (c == QLatin1Char('%') || c == QLatin1Char(',') || c == QLatin1Char('#')
            || c == QLatin1Char('='))
            return QStringLiteral("holds the character \"%1\"").arg(c);
    }
    if (value != value.trimmed())
        return QStringLiteral("begins or ends with a blank");
    return QString();
}

} // namespace

// To be called once the windows are written and before View is closed. The annotation texts that
// start with "=" go out as formulas, so nothing about the collection or the time is filled in
// here.
void RCollectionManager::writeCanvasDefaults(QTextStream &out)
{
    out << "<Canvas>\n";
    out << "<GraphicsObjects>\n";
    out << "<GObject dragging=\"T\" type=\"1\" clipping=\"F\" own_coordinates=\"F\" post_data=\"T\">\n";
    out << "<Annotation y_coordinate=\"0.02\" text=\"=collection()   -   =viewName()\" font_size=\"7\" "
           "frame_color=\"-1\" text_color=\"8\" text_alignment=\"6\" frame_type=\"0\" angle=\"0\" "
           "background_color=\"-1\" x_coordinate=\"0.25\" frame_width=\"-1\"/>\n";
    out << "</GObject>\n";
    out << "<GObject dragging=\"T\" type=\"1\" clipping=\"F\" own_coordinates=\"F\" post_data=\"T\">\n";
    out << "<Annotation y_coordinate=\"0.02\" text=\"=date()T=time()\" font_size=\"7\" "
           "frame_color=\"-1\" text_color=\"8\" text_alignment=\"4\" frame_type=\"0\" angle=\"0\" "
           "background_color=\"-1\" x_coordinate=\"29.5\" frame_width=\"-1\"/>\n";
    out << "</GObject>\n";
    out << "</GraphicsObjects>\n";
    out << "</Canvas>\n";
}

void RCollectionManager::writeAllStationsMapView(const QString &filePath,
                                                 const QString &collectionName)
{
    QFile file(filePath);
    QTextStream out;
    if (!openText(file, out))
        return;
    // Opens one object for one annotation; each use needs its own closing GObject tag.
    const char *const annotationObject =
        "<GObject clipping=\"F\" own_coordinates=\"F\" post_data=\"T\" type=\"1\" dragging=\"T\">\n";
    writeViewHead(out, collectionName);
    out << "<Symbol color=\"1\" size=\"0.8\" small_size=\"0.1\" type=\"0\"/>\n";
    out << "<Window>\n";
    out << "<Geometry y_projection=\"100\" x_offset_bb=\"2\" x_length_bb=\"24\" y_offset_bb=\"2.5\" "
           "x_right=\"117\" y_top=\"90\" y_length_bb=\"17\" y_bottom=\"-90\" x_projection=\"100\" "
           "x_left=\"-243\"/>\n";
    out << "<GraphicsObjects>\n";
    out << annotationObject;
    out << "<Annotation font_size=\"16\" background_color=\"-1\" frame_type=\"0\" text_color=\"0\" "
           "frame_color=\"-1\" frame_width=\"0\" angle=\"0\" y_coordinate=\"17.0\" "
           "x_coordinate=\"26.2\" text_alignment=\"4\" text=\"=collectionStationCount() Stations\"/>\n";
    out << "</GObject>\n";
    out << annotationObject;
    out << "<Annotation font_size=\"24\" background_color=\"-1\" frame_type=\"0\" text_color=\"0\" "
           "frame_color=\"-1\" frame_width=\"0\" angle=\"0\" y_coordinate=\"17.0\" "
           "x_coordinate=\"1.8\" text_alignment=\"6\" text=\"=collectionName()\"/>\n";
    out << "</GObject>\n";
    out << "</GraphicsObjects>\n";
    out << "</Window>\n";
    out << "</MapWindow>\n";
    writeCanvasDefaults(out);
    out << "</View>\n";
}

// The plotted variables are taken out of the caller's list, so what remains in it is what did not
// fit on this page.
void RCollectionManager::writeProfileOverviewView(const QString &filePath,
                                                  const QString &collectionName, int primaryIndex,
                                                  QList<int> &variables)
{
    writeOverviewView(filePath, collectionName, primaryIndex, variables, false);
}

void RCollectionManager::writeTimeSeriesOverviewView(const QString &filePath,
                                                     const QString &collectionName,
                                                     int primaryIndex, QList<int> &variables)
{
    writeOverviewView(filePath, collectionName, primaryIndex, variables, true);
}

// Fills the grid row by row from the top left and stops when the list or the cells run out.
// Plotted variables are removed from the list; if the file cannot be opened, the list stays
// untouched.
void RCollectionManager::writeOverviewView(const QString &filePath, const QString &collectionName,
                                           int primaryIndex, QList<int> &variables,
                                           bool timeSeries)
{
    QFile file(filePath);
    QTextStream out;
    if (!openText(file, out))
        return;
    const Layout &layout = timeSeries ? TimeSeriesLayout : ProfileLayout;
    writeViewHead(out, collectionName);
    out << "<Symbol color=\"1\" size=\"0.4\" small_size=\"0.1\" type=\"0\"/>\n";
    out << "<Window>\n";
    // The map has to fit the bottom left cell. For profiles it ends at 0.5 + 3.5 = 4.0, before the
    // second column at 5.25; for time series at 7.25, before 8.6. Its top at 5.5 stays below the
    // next row at 6.6.
    if (timeSeries)
        out << "<Geometry y_projection=\"100\" x_offset_bb=\"0.75\" x_length_bb=\"6.5\" "
               "y_offset_bb=\"1.0\" x_right=\"117\" y_top=\"90\" y_length_bb=\"4.5\" "
               "y_bottom=\"-90\" x_projection=\"100\" x_left=\"-243\"/>\n";
    else
        out << "<Geometry y_projection=\"100\" x_offset_bb=\"0.5\" x_length_bb=\"3.5\" "
               "y_offset_bb=\"1.0\" x_right=\"117\" y_top=\"90\" y_length_bb=\"4.50\" "
               "y_bottom=\"-90\" x_projection=\"100\" x_left=\"-243\"/>\n";
    out << "</Window>\n";
    out << "</MapWindow>\n";

    for (int row = 0; row < layout.rows && !variables.isEmpty(); ++row) {
        for (int col = 0; col < layout.columns && !variables.isEmpty(); ++col) {
            // The bottom left cell is the map's.
            if (row == layout.rows - 1 && col == 0)
                continue;
            const int var = variables.takeFirst();
            const double x = layout.x0 + layout.dx * col;
            const double y = RowTop - RowStep * row;
            out << "<!--row=" << row << ", col=" << col << "-->\n";
            out << "<DataWindow>\n";
            out << "<AxisVariables>\n";
            // Time series have the primary variable along x. Profiles have it on a reversed y
            // axis, so that its values grow downwards.
            if (timeSeries) {
                out << "<yAxis is_reversed=\"F\" var_id=\"" << var << "\" var_list=\"1\"/>\n";
                out << "<xAxis is_reversed=\"F\" var_id=\"" << primaryIndex << "\" var_list=\"1\"/>\n";
            } else {
                out << "<xAxis is_reversed=\"F\" var_id=\"" << var << "\" var_list=\"1\"/>\n";
                out << "<yAxis is_reversed=\"T\" var_id=\"" << primaryIndex << "\" var_list=\"1\"/>\n";
            }
            out << "</AxisVariables>\n";
            out << "<Modes window_type=\"0\" window_mode=\"1\" plot_mode=\"0\"/>\n";
            out << "<Symbol small_size=\"1\" type=\"0\" size=\"0.8\" color=\"0\"/>\n";
            out << "<DataMark size=\"0.2\" color=\"17\"/>\n";
            out << "<Window>\n";
            // The axis ranges are the same in every window and serve as a start only; the command
            // file sets full ranges and saves the view again.
            out << "<Geometry x_offset_bb=\"" << num(x) << "\" x_length_bb=\"" << num(layout.width)
                << "\" x_left=\"0\" x_right=\"10\" y_offset_bb=\"" << num(y) << "\" y_length_bb=\""
                << num(WindowHeight) << "\" y_bottom=\"5000\" y_top=\"0\"/>\n";
            out << "<GraphicsObjects>\n";
            out << "<GObject clipping=\"F\" own_coordinates=\"F\" post_data=\"T\" type=\"1\" "
                   "dragging=\"F\">\n";
            // Placed at the window's top right corner: 4.0 and 20.65 for the first profile cell.
            // The formula counts variables from 1, while var_id above counts from 0.
            out << "<Annotation font_size=\"7\" background_color=\"-1\" frame_type=\"0\" "
                   "text_color=\"0\" frame_color=\"-1\" frame_width=\"0\" angle=\"0\" x_coordinate=\""
                << num(x + layout.width) << "\" y_coordinate=\"" << num(y + WindowHeight)
                << "\" text_alignment=\"4\" text=\"var=" << var + 1 << "\"/>\n";
            out << "</GObject>\n";
            out << "</GraphicsObjects>\n";
            out << "</Window>\n";
            out << "</DataWindow>\n";
        }
    }
    writeCanvasDefaults(out);
    out << "</View>\n";
}

// Returns false after a warning when the folder, name or path length is refused, and without one
// when the command file cannot be opened.
bool RCollectionManager::writeOverviewCommandFile(const QString &collectionPath,
                                                  const HUXVariableSet &set)
{
    QString folder, name, suffix;
    splitFilePath(collectionPath, folder, name, suffix);
    QString folderValue = folder;
    // The commands add their own "/" after the folder, so "/data/x//" becomes "/data/x". A lone
    // "/" is kept, as an empty value would no longer name the root.
    while (folderValue.size() > 1 && folderValue.endsWith(QLatin1Char('/')))
        folderValue.chop(1);

    // The name and folder go into the command file as plain values; one that
    // the command reader would split, or that would make a line too long,
    // could run commands of its own.
    for (const auto &[what, value] : {std::make_pair(QStringLiteral("folder"), folderValue),
                                      std::make_pair(QStringLiteral("name"), name)}) {
        const QString reason = unsafeValueReason(value);
        if (!reason.isEmpty()) {
            const QString text = QStringLiteral("The collection %1 %2 and cannot be written into "
                                                "the overview command file.")
                                     .arg(what, reason);
            HUX::fail(HUX::BadParameter, text + QLatin1Char(' ') + value);
            warn(QLatin1String(OverviewTitle), text, value);
            return false;
        }
    }

    // This is the real folder the views are written to. The commands reach it as "name.Data/views"
    // below the collection's folder, so both spellings must lead to the same place.
    const QString views = RCollection::dataFolderPath(CF6Format, folder, name) + QStringLiteral("views/");
    const QString mapFile = QLatin1String(MapViewName) + QStringLiteral(".xview");
    struct Page
    {
        QString name;
        QList<int> variables;
    };
    QList<int> numeric;
    const QList<HUXVariable *> vars = set.variables();
    const int primary = set.primaryVarIndex();
    for (int i = 0; i < vars.size(); ++i) {
        // The primary variable is an axis of every plot and gets none of its own. Skipped entries
        // do not shift the others: the list holds positions in the full set.
        if (i != primary && vars.at(i) && vars.at(i)->valueType() < FirstTextValueType)
            numeric.append(i);
    }
    const bool timeSeries = set.dataType() == HUXCollection::TimeSeries;
    const int perPage = (timeSeries ? TimeSeriesLayout : ProfileLayout).perPage;
    QList<Page> pages;
    // Sixty numeric variables of a profile collection give pages of 27, 27 and 6, as mid stops at
    // the end of the list. Without numeric variables there are no pages and just the map is made.
    for (int first = 0; first < numeric.size(); first += perPage) {
        Page page;
        page.variables = numeric.mid(first, perPage);
        // Named by the first and last variable, counted from 1 and padded to four digits: indices
        // 1 to 27 give "OVERVIEW_vars_0002-0028". Variables skipped in between do not show in the
        // name.
        page.name = QStringLiteral("OVERVIEW_vars_%1-%2")
                        .arg(page.variables.first() + 1, 4, 10, QLatin1Char('0'))
                        .arg(page.variables.last() + 1, 4, 10, QLatin1Char('0'));
        pages.append(page);
    }

    QStringList lines;
    lines << QStringLiteral("# Creates full-range overview plots (collection assumed open).") << QString();
    lines << QStringLiteral("set_var %1 = %2").arg(QStringLiteral("COLLDIR "), folderValue);
    lines << QStringLiteral("set_var %1 = %2").arg(QStringLiteral("COLLNAME"), name);
    lines << QStringLiteral("set_var %1 = %2")
                 .arg(QStringLiteral("VIEWSDIR"), QStringLiteral("%COLLDIR%/%COLLNAME%.Data/views"));
    lines << QString();
    const QString viewsVar = QStringLiteral("%VIEWSDIR%/");
    const QString imageBase = QStringLiteral("%COLLDIR%/%COLLNAME%_");
    lines << QStringLiteral("load_view %1%2").arg(viewsVar, mapFile);
    lines << QStringLiteral("export_graphics -1, %1%2, 300")
                 .arg(imageBase, QLatin1String(MapViewName) + QStringLiteral(".gif"));
    lines << QString();
    for (const Page &page : qAsConst(pages)) {
        const QString viewFile = page.name + QStringLiteral(".xview");
        lines << QStringLiteral("load_view %1%2").arg(viewsVar, viewFile);
        // The ranges are set before saving and exporting, so that both the stored view and the
        // image have them.
        lines << QStringLiteral("set_axis_full_ranges -1");
        lines << QStringLiteral("set_axis_full_ranges 0");
        lines << QStringLiteral("save_view %1%2").arg(viewsVar, viewFile);
        lines << QStringLiteral("export_graphics -1, %1%2, 300")
                     .arg(imageBase, page.name + QStringLiteral(".gif"));
        lines << QString();
    }
    // Every line as the reader will see it once the variables are replaced.
    for (const QString &line : qAsConst(lines)) {
        QString expanded = line;
        // VIEWSDIR goes first, because its value brings in the other two variables. With folder
        // "/data" and name "A", "load_view %VIEWSDIR%/m.xview" grows to "load_view
        // /data/A.Data/views/m.xview".
        expanded.replace(QStringLiteral("%VIEWSDIR%"), QStringLiteral("%COLLDIR%/%COLLNAME%.Data/views"));
        expanded.replace(QStringLiteral("%COLLDIR%"), folderValue);
        expanded.replace(QStringLiteral("%COLLNAME%"), name);
        // A line of 255 characters passes and one of 256 is refused. No file has been opened yet,
        // so a refusal leaves earlier overview files as they were.
        if (expanded.size() > MaxCommandLine) {
            const QString text = QStringLiteral("The collection path is too long for the overview "
                                                "command file (a line would hold %1 characters, at "
                                                "most %2 are read).")
                                     .arg(expanded.size())
                                     .arg(MaxCommandLine);
            HUX::fail(HUX::BadParameter, text);
            warn(QLatin1String(OverviewTitle), text, collectionPath);
            return false;
        }
    }

    // Opened before the views are written, so a views folder that is absent ends the run here;
    // openText does not create folders.
    QFile file(views + QStringLiteral("create_overview_images.cmd"));
    QTextStream out;
    if (!openText(file, out))
        return false;
    writeAllStationsMapView(views + mapFile, name);
    for (Page &page : pages) {
        // A copy, since writeOverviewView empties the list it is given.
        QList<int> left = page.variables;
        writeOverviewView(views + page.name + QStringLiteral(".xview"), name, primary, left,
                          timeSeries);
    }
    for (const QString &line : qAsConst(lines))
        out << line << '\n';
    return true;
}
