/*
 * Writes the data of a view's windows as files into a folder under the user folder, in one of
 * three modes told apart by number. exportWindowData runs the steps in order: it settles a string
 * ID, turns that into a folder cleared of earlier export files, writes ExportID.txt, then the
 * files of each window, and last the section overlays. Mode 160 writes window files and both
 * overlays, 161 leaves out gridded fields and overlays, and 162 writes fewer data files but may
 * add a scene for the 3-D viewer. The result path is handed down through the steps, so it names
 * ExportID.txt unless a scene replaces it.
 */
#include "rview.h"

#include "fileutils.h"
#include "geodesy.h"
#include "huxerror.h"
#include "huxstation.h"
#include "rcollection.h"
#include "directionangle.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rkeyvariables.h"
#include "rmappackage.h"
#include "rprojector.h"
#include "rmapwindow.h"
#include "rprojectorpoints.h"
#include "rsection.h"
#include "rstationpointlist.h"
#include "rviewhost.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

const QString Title = QStringLiteral("Exporting Window Data") + QChar(0x2026);

// An empty name marks an unknown mode; exportWindowData stops on it before it touches the disk.
QString modeFolder(int mode)
{
    switch (mode) {
    case 160:
        return QStringLiteral("export");
    case 161:
        return QStringLiteral("reference");
    case 162:
        return QStringLiteral("depthcube");
    default:
        return QString();
    }
}

// printf-style formatting into bytes (C locale numbers, as the files want).
template <typename... Args>
QByteArray formatted(const char *format, Args... args)
{
    char buffer[96];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // snprintf returns the length the whole text would have had, or a negative number on error.
    // The clamp makes a valid byte count of both: 120 becomes 95, the characters that fit before
    // the terminating null, and -1 becomes 0, an empty result.
    return QByteArray(buffer, std::max(0, std::min(n, int(sizeof buffer) - 1)));
}

// A text inside a PostScript string: backslashes and parentheses escaped,
// line breaks blanked, so a label cannot end the string early.
QByteArray postScriptString(const QString &text)
{
    QByteArray out;
    for (char c : text.toLocal8Bit()) {
        // The backslash goes out ahead of the character itself, so St(3) becomes St\(3\).
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
}

// The files an export writes into its folder: only these are removed
// before a new export.
bool isWindowDataFile(const QString &name)
{
    // Compiled on the first call and then reused. The name must be win, at least one digit and one
    // of the six extensions: win12.oao matches, win.oao and mywin1.oao do not. A new kind of
    // output file has to be added here, or it survives into the next export.
    static const QRegularExpression windowFile(
        QStringLiteral("^win\\d+\\.(oal|oag|oai|oao|oaob|dcv)$"));
    return name == QLatin1String("ExportID.txt") || name == QLatin1String("overlay.tpl")
           || name == QLatin1String("overlay.lbl") || windowFile.match(name).hasMatch();
}

// Returns bare names, so the caller has to put the folder in front. Subfolders are not searched.
QStringList windowDataFiles(const QString &folder)
{
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (isWindowDataFile(name))
            found << name;
    return found;
}


// The global bathymetry grids the scene names: the GEBCO 2014 grid, and an
// older one-minute grid in a comment line, both under the user folder.
QString bathymetryGrid(const QString &user)
{
    return QDir(user).filePath(QStringLiteral("bathymetry/GEBCO_2014_2D.nc"));
}

QString olderBathymetryGrid(const QString &user)
{
    return QDir(user).filePath(QStringLiteral("bathymetry/GEBCO_1min.nc"));
}

// The 3-D viewer's scene of section window n, when its x axis is the
// section coordinate and its y axis the depth or pressure variable; empty
// otherwise.
QByteArray sceneText(const RDataWindow *w, int n, const RMapWindow *mapWindow,
                     const RSection &section, RCollection *collection, const QString &user)
{
    if (w->windowScope != RDataWindow::SECTION
        || w->axisVarSpec(0).id != RVarSpec::SectionCoordinateId || !collection)
        return QByteArray();
    RKeyVariables *keys = collection->keyVariables();
    const RVarSpec y = w->axisVarSpec(1);
    // The kind is tested before the id, so an id counts only when the axis shows an ordinary
    // variable. That variable must then be the one the collection holds for role 1 or role 0.
    if (!keys || y.kind != RVarSpec::VariableKind
        || (y.id != keys->varForRole(1, VariablePrompt())
            && y.id != keys->varForRole(0, VariablePrompt())))
        return QByteArray();
    const RGeographicMap *map = mapWindow->geographicMap();
    if (!map)
        return QByteArray();

    QByteArray out;
    // A scene line is its fields joined by tabs. Some calls pass a single literal with the tabs
    // already inside, which gives the same layout.
    auto line = [&out](const QStringList &fields) {
        out += fields.join(QLatin1Char('\t')).toLocal8Bit() + '\n';
    };
    auto g = [](double v) { return QString::fromLatin1(formatted("%g", v)); };
    line({QStringLiteral("Palette"), w->palette.name()});
    line({QStringLiteral("Logo\tlogo.bmp\t0.16\t0.01\t0.15\t0.08")});
    line({QStringLiteral("#Reference\treference.bmp\t0.038\t0.01\t0.375\t0.05")});
    const QList<RMapLayer> coast = map->layerGroup(RMapPackage::Coastlines).layerList();
    // Only the first coastline layer is named; without one the line is left out.
    if (!coast.isEmpty())
        line({QStringLiteral("Coastlines"), map->coastlineFile(QString(), coast.first().name)});
    line({QStringLiteral("#IslandPolygons\t../../Depthcube_Island_Polygons.txt")});
    line({QStringLiteral("Bathymetry"), bathymetryGrid(user), QStringLiteral("500"),
          QStringLiteral("500"), QStringLiteral("1.25")});
    line({QStringLiteral("#Bathymetry"), olderBathymetryGrid(user), QStringLiteral("500"),
          QStringLiteral("500"), QStringLiteral("1.")});
    double cLon = 0, cLat = 0;
    map->getProjectionCenter(&cLon, &cLat);
    line({QStringLiteral("Projection"), QString::number(map->projectionKind()), g(cLon), g(cLat)});
    line({QStringLiteral("Viewport\t0.01\t0.1\t1.\t0.99")});

    double mx0 = 0, mx1 = 0, my0 = 0, my1 = 0;
    // Without a projector the map corners stay 0.
    if (mapWindow->projector)
        mapWindow->projector->getRange(&mx0, &mx1, &my0, &my1);
    double ax0 = 0, ax1 = 0, ay0 = 0, ay1 = 0;
    w->getAxisRange(&ax0, &ax1, &ay0, &ay1);
    const QVector<double> &lon = section.trackLon();
    const QVector<double> &lat = section.trackLat();
    // The smallest of the three counts keeps the indexing of both tracks in bounds.
    const int points = std::min({section.nPoints(), int(lon.size()), int(lat.size())});
    // The direction runs from the first to the last track point and ignores bends between them. A
    // track with fewer than two points gives 0. The cast below drops the fraction, so 47.9 is
    // written as 47.
    const double angle =
        points > 1 ? directionAngle(lon[0], lat[0], lon[points - 1], lat[points - 1], 1.0, 1.0) : 0.0;
    // The first six values are the lower map corner with -ay0, then the upper map corner with 0.
    // The sign is turned because the axis counts downwards: an ay0 of 5000 is written as -5000.
    line({QStringLiteral("Scene"), g(mx0), g(my0), g(-ay0), g(mx1), g(my1), QStringLiteral("0"),
          QStringLiteral("500"), QStringLiteral("500"), QStringLiteral("0"), QStringLiteral("18"),
          QStringLiteral("15"), QString::number(static_cast<int>(angle))});
    out += '\n';

    double z0 = 0, z1 = 0;
    w->axisValueRange(2, &z0, &z1);
    line({QStringLiteral("Property"), w->axisTitle(2), g(z0), g(z1),
          g(w->palette.nonLinearityStart()), g(w->palette.nonLinearityEnd())});
    bool hide = false;
    double hideDistance = 0;
    w->getBadEstimateHiding(&hide, &hideDistance);
    // Marks get size 0 when they are switched off or the estimator's count is above 1000; exactly
    // 1000 still shows them. Otherwise the size is a quarter of the window's, so 6 gives 1.5.
    const double mark = w->dataMarkOn && w->estimator.count <= 1000 ? w->dataMarkSize / 4.0 : 0.0;
    // For window 3 the literal and number give the fields Section, ./ and win3, the base name used
    // by writeWindowDataFiles. The overlay.tpl named here is written later, by exportWindowData,
    // into the same folder. When bad estimates are not hidden, 1000 stands in place of the
    // distance.
    line({QStringLiteral("Section\t./\twin") + QString::number(n), QStringLiteral("overlay.tpl"),
          QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.99"),
          g(hide ? hideDistance : 1000.0), g(mark)});
    return out;
}

} // namespace

// The ID is joined onto the mode's folder, so it has to be a single folder name. Outer blanks are
// trimmed first: " leg 7 " gives "leg 7", while "a/b" and ".." give an empty string, which
// windowDataExportFolder takes as a refusal.
QString RView::windowDataFolderName(const QString &stringId)
{
    const QString id = stringId.trimmed();
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..")
        || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')))
        return QString();
    for (QChar c : id)
        if (c.category() == QChar::Other_Control)
            return QString();
    return id;
}

namespace {

// The track of the section, in the section's coordinate beside longitude and
// latitude, as the overlay.tpl of an export.
QByteArray windowDataSectionTrack(const RSection &section)
{
    const QVector<double> &lon = section.trackLon();
    const QVector<double> &lat = section.trackLat();
    const int points = std::min({section.nPoints(), int(lon.size()), int(lat.size())});
    QByteArray track("    xcor      lon     lat\n");
    double distance = 0;
    for (int i = 0; i < points; ++i) {
        double xcor = 0;
        switch (section.coordinate()) {
        // The distance is a running sum over the track's segments: legs of 10 and 15 km give 0, 10
        // and 25. The first point has no predecessor and stays at 0.
        case RSection::Distance:
            if (i > 0)
                distance += segmentDistanceKm(lon[i - 1], lat[i - 1], lon[i], lat[i]);
            xcor = distance;
            break;
        case RSection::Longitude:
            xcor = lon[i];
            break;
        case RSection::Latitude:
            xcor = lat[i];
            break;
        // With any other coordinate the column holds 0.
        default:
            break;
        }
        // No separators are written; the field widths alone keep the columns apart and line them
        // up under the header.
        track += formatted("%8.2f%9.3f%8.3f\n", xcor, lon[i], lat[i]);
    }
    return track;
}

// The PostScript labels of the section's stations, as the overlay.lbl of an
// export.
QByteArray windowDataStationLabels(const RSection &section, const RMapWindow *mapWindow,
                                   RCollection *collection)
{
    // This is a plain literal, not a printf format, so both percent signs reach the file and start
    // a PostScript comment.
    QByteArray labels("%% station-labels start\n0 setgray usrsys /lorg 8 def 5 SetMyFont\n");
    const QVector<int> &positions = section.stationPositions();
    const QVector<double> &coordinates = section.stationCoordinates();
    const RStationPointList &listed = mapWindow->stationPoints();
    HUXStation station(collection, 1);
    const int count = std::min(positions.size(), coordinates.size());
    for (int k = 0; k < count; ++k) {
        // A position is an index into the map window's station list, which turns it into the id
        // needed to read the header.
        const int stationId = listed.stationId(positions[k]);
        QString label;
        // A station that has no id or cannot be read still gets its line, with an empty label.
        if (stationId >= 0 && station.readHeader(stationId) == HUX::NoErr)
            label = station.roleValueText(1);
        labels += "/labl [(" + postScriptString(label) + ")] def 90 "
                  + formatted("%10.3f", coordinates[k]) + " ymax rotlabl\n";
    }
    labels += "dousrframe\n%% station-labels end\n";
    return labels;
}

} // namespace

// A windowId of 0 or more exports that window, a negative one all windows. resultPath may be null;
// it is cleared first and stays empty if the export ends before ExportID.txt is written, so a
// caller can tell that nothing came of it.
void RView::exportWindowData(QString *resultPath, int mode, int windowId, bool batch)
{
    if (resultPath)
        resultPath->clear();
    const QString folderName = modeFolder(mode);
    const QString user = m_host ? m_host->userFolder() : QString();
    // A missing host leaves user empty and returns here, which is why the code below uses m_host
    // without testing it.
    if (folderName.isEmpty() || user.isEmpty() || !m_mapWindow)
        return;
    if (windowId >= 0 && !dataWindow(windowId))
        return;

    QString stringId;
    if (!askWindowDataStringId(mode, windowId, batch, &stringId))
        return;
    const QString folder = windowDataExportFolder(user, folderName, stringId, batch);
    if (folder.isEmpty())
        return;

    const QString exportId = folder + QStringLiteral("ExportID.txt");
    // This first write also shows whether the folder takes files; if it fails, no window is tried.
    if (!writeWholeFile(exportId, (stringId + QLatin1Char('\n')).toLocal8Bit()))
        return;
    // Set before the loop because writeWindowDataFiles may replace it with the path of a scene.
    if (resultPath)
        *resultPath = exportId;

    // Windows are numbered from 1 and the upper bound is inclusive: six windows run from 1 to 6,
    // and windowId 4 runs once.
    const int first = windowId >= 0 ? windowId : 1;
    const int last = windowId >= 0 ? windowId : dataWindowCount();
    for (int n = first; n <= last; ++n)
        writeWindowDataFiles(folder, mode, n, user, resultPath);

    const RSection &section = m_mapWindow->section();
    // The overlays belong to the section and not to a window, so they are written once, after the
    // loop. Mode 162 gets the track but no station labels.
    if (mode != 161 && section.isDefined() && section.nPoints() > 0) {
        writeWholeFile(folder + QStringLiteral("overlay.tpl"), windowDataSectionTrack(section));
        if (mode != 162)
            writeWholeFile(folder + QStringLiteral("overlay.lbl"),
                           windowDataStationLabels(section, m_mapWindow, m_collection));
    }

    if (!batch && mode != 162)
        m_host->showMessage(Title,
                            QStringLiteral("X,Y,Z data of windows written to:\n\n%1")
                                .arg(shortenPath(folder, 90, true)),
                            QString(), 1);
}

// Returns false only when the user cancels or enters a blank ID; mode 162 and batch runs never
// ask. The view's file name loses just its last extension, so a.b.c gives a.b, and in mode 162
// with window 3 the ID is a.b_win3.
bool RView::askWindowDataStringId(int mode, int windowId, bool batch, QString *stringId)
{
    QString viewName = QFileInfo(m_viewFilePath).completeBaseName();
    if (viewName.isEmpty())
        viewName = QStringLiteral("Default");
    if (mode == 162) {
        *stringId = viewName + QStringLiteral("_win") + QString::number(windowId);
    } else if (batch) {
        // An empty ID would make the mode's folder itself the export folder.
        *stringId = viewName;
    } else {
        *stringId = viewName;
        if (!m_host->getText(Title, QStringLiteral("Enter string ID:"), stringId)
            || stringId->trimmed().isEmpty())
            return false;
    }
    return true;
}

// Returns the folder with a trailing slash, since callers append file names directly, or an empty
// string when the export must not go on.
QString RView::windowDataExportFolder(const QString &user, const QString &folderName,
                                      const QString &stringId, bool batch)
{
    const QString id = windowDataFolderName(stringId);
    if (id.isEmpty()) {
        if (!batch)
            m_host->showMessage(Title,
                                QStringLiteral("The string ID must be a plain folder name "
                                               "(no \"/\", \"\\\" or \"..\")."),
                                stringId, 2);
        return QString();
    }
    const QString folder = QDir(user).filePath(folderName + QLatin1Char('/') + id) + QLatin1Char('/');
    // mkpath also succeeds when the folder already exists, so a repeated export continues to the
    // clearing step.
    if (!QDir().mkpath(folder))
        return QString();

    // Earlier files of an export into the same folder go first.
    const QStringList earlier = windowDataFiles(folder);
    if (!earlier.isEmpty()) {
        // A batch run deletes without asking. If the user declines, the empty result ends the
        // export with the old files untouched.
        if (!batch
            && !m_host->askYesNo(Title, QStringLiteral("About to delete all files in:\n\n  %1\n\nProceed?")
                                            .arg(shortenPath(folder, 90, true))))
            return QString();
        for (const QString &name : earlier)
            QFile::remove(folder + name);
    }
    return folder;
}

void RView::writeWindowDataFiles(const QString &folder, int mode, int n, const QString &user,
                                 QString *resultPath)
{
    RDataWindow *w = dataWindow(n);
    if (!w)
        return;
    // The base carries no extension. For window 3 it ends in win3, and all files of the window
    // share it.
    const QString base = folder + QStringLiteral("win") + QString::number(n);
    const REstimator &e = w->estimator;
    // Lives until the function returns, so the pointer handed to the writers below stays valid
    // throughout.
    const RProjectorPoints projection(w->projector);
    // A file that cannot be written is skipped; the others still are.
    if (mode != 162) {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        w->getAxisRange(&x0, &x1, &y0, &y1);
        double width = 0, x = 0, height = 0, y = 0;
        w->getPlacement(&width, &x, &height, &y);
        e.writeOalFile(base, x0, x1, width, x, y0, y1, height, y);
        e.writeOagFile(base, &projection);
    }
    e.writeOaiFile(base, &projection, true);
    if (mode != 161 && w->hasGriddedField())
        e.writeOaoFile(base, &projection, false, mode == 162);
    if (mode == 162) {
        // An empty scene means the window or map does not suit the viewer, and the result path
        // keeps its earlier value. When one export covers several windows, the last scene names
        // the result.
        const QByteArray scene =
            sceneText(w, n, m_mapWindow, m_mapWindow->section(), m_collection, user);
        // The scene path is the result once the scene is attempted: the
        // viewer is started on it and reports a file it cannot open.
        if (!scene.isEmpty()) {
            writeWholeFile(base + QStringLiteral(".dcv"), scene);
            if (resultPath)
                *resultPath = base + QStringLiteral(".dcv");
        }
    }
}
