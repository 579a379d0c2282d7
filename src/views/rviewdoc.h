#ifndef RVIEWDOC_H
#define RVIEWDOC_H

#include "huxsamplefilter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class HUXCollection;
class QWidget;
class RCollection;
class RColorPalette;
class RDataWindow;
class RGeographicMap;
class RMapWindow;
class RSection;
class RView;
class RViewHost;
class RWindow;

// The XML view document (".xview") of a view, its built-in templates and
// the view loader. Every element is written by one writer and read by one
// reader; none of the operations keeps state between calls.
class RViewDoc : public QObject
{
    Q_OBJECT

public:
    enum ViewTemplateID {
        InvalidViewTemplate = -1,
        FullScreenMap = 0,
        OnePickWin,
        TwoPickWin,
        SixPickWin,
        OneScatterWin,
        TwoScatterWin,
        SixScatterWin,
        OneSectionWin,
        TwoSectionWin,
        ThreeSectionWin,
        FiveSectionWin,
        SixSectionWin,
        OneIsoSurfaceWin,
        TwoIsoSurfaceWin,
        ThreeIsoSurfaceWin,
        FiveIsoSurfaceWin,
        EightIsoSurfaceWin,
        ElevenIsoSurfaceWin,
        FiveMixedWin,
        OneIsoSurfaceOneScatterWin,
        FromFileWin = 20
    };
    Q_ENUM(ViewTemplateID)

    // --- Document structure, versions, load and save (rviewdoc.cpp) ---
    static QStringList viewDocumentVersions();
    static QDomDocument writeViewDocument(RView *view);
    static bool readViewDocument(RView *view, const QDomDocument &doc);
    static bool checkViewDocument(const QDomDocument &doc, QWidget *parent);
    // The same check with the refusal told through the view's host (which
    // stays silent in batch mode); silent without a host.
    static bool checkViewDocument(RView *view, const QDomDocument &doc);
    // Why a document is refused ("Unsupported file." or the version
    // message); empty when it is accepted.
    static QString viewDocumentRefusal(const QDomDocument &doc);
    // Writes beside the file and renames over it, so a failed write leaves
    // the old file as it was; false then, with the view still modified.
    static bool writeViewFile(RView *view, const QString &path);
    // True when the caller is to stop what it was doing: the user cancelled,
    // or the save the user asked for failed (the failure is told through
    // the host).
    static bool saveView(RView *view, bool tempCopy, bool ask, bool setRecent, bool saveAs);
    static QString resolveViewName(const QString &name, const QString &baseDir,
                                   const QString &privateDir);
    static int templateIdFromName(const QString &name);
    static QString templateName(int id);
    static void escapeCommentText(QString &text);
    // --- end of document structure ---

    // --- Element readers and writers (rviewdocdatawindow.cpp,
    // rviewdocwindow.cpp, rviewdocmap.cpp) ---
    // Data windows: the "DataWindow" element of one window, and a new
    // window from one (none when the element names no usable window).
    static QDomElement writeDataWindow(QDomDocument &doc, RView *view, RDataWindow *window);
    static RDataWindow *readDataWindow(RView *view, const QDomElement &element);
    // The same for a document of the version number (9 to 20).
    static RDataWindow *readDataWindow(RView *view, int version, const QDomElement &element);

    // The "Window" element shared by the map window and the data windows.
    static void writeWindow(RView *view, RWindow *window, QDomDocument &doc,
                            QDomElement &parent);
    // The values of a "Window" element; the four placement values keep what
    // the caller passed when the document has none or a damaged one. The
    // palette file is looked up in the host's user folder.
    static void readWindowGeometry(const QDomElement &windowElement, RViewHost *host,
                                   double *fontSize, double *fontFactor, double *width,
                                   double *x, double *height, double *y, double *xMin,
                                   double *xMax, double *yMin, double *yMax, int *xType,
                                   int *yType, RColorPalette *palette);
    static void readWindowAxes(RWindow *window, const QDomElement &windowElement);
    static void writeVariableDisplayOrder(RView *view, QDomDocument &doc, QDomElement &root);
    // False when the document has no order.
    static bool readVariableDisplayOrder(RView *view, const QDomElement &root);
    // The position of a graphics-object element in the window's data
    // coordinates; -1e10 for each when the element gives none.
    static void readCoordinates(const QDomElement &e, RWindow *window, double *x, double *y);

    // Variables (rviewdocvariables.cpp): the value ranges of the
    // collection's own variables and the view's derived variables. Reading
    // the ranges first resets every range (a null element only resets);
    // readDerivedVariable builds one variable and adds it to the collection,
    // false when refused; readDerivedVariables empties the view's set and
    // reads the element's variables in passes, returning how many it built.
    static void writeBasicVariables(RView *view, QDomDocument &doc, QDomElement &root);
    static void readBasicVariables(RView *view, RCollection *collection, const QDomElement &e);
    static void writeDerivedVariables(RView *view, QDomDocument &doc, QDomElement &root);
    static bool readDerivedVariable(RView *view, const QDomElement &e);
    static int readDerivedVariables(RView *view, const QDomElement &e, bool keepSection);

    // Graphics objects and boxes (rviewdocgobjects.cpp): "GraphicsObjects"
    // appended to a "Canvas" or "Window" element when the window has objects
    // other than boxes, and read back in place of the window's objects; the
    // three box elements of a "Window" read into the window's box settings.
    static void writeGraphicsObjects(RView *view, RWindow *window, QDomDocument &doc,
                                     QDomElement &parent);
    static void readGraphicsObjects(RView *view, RWindow *window, const QDomElement &e);
    static void writeWindowBoxes(RView *view, RWindow *window, QDomDocument &doc,
                                 QDomElement &windowElement);
    static void readWindowBoxes(RView *view, RWindow *window, const QDomElement &windowElement);

    // The station map side.
    static void writeGeographicMap(RView *view, QDomDocument &doc, QDomElement &parent);
    // A new map (owned by the caller); the package name goes out.
    static RGeographicMap *readGeographicMap(RView *view, QString *packageName,
                                             const QDomElement &e);
    static void writeMapWindow(RView *view, QDomDocument &doc, QDomElement &parent);
    // The new map window on the map (which it owns from then on), installed
    // in the view.
    static RMapWindow *readMapWindow(RView *view, RGeographicMap *map, const QDomElement &e);
    static void writeSection(RView *view, QDomDocument &doc, QDomElement &parent);
    static void readSection(RView *view, RSection *section, const QDomElement &e);
    static void writeGazetteer(RView *view, QDomDocument &doc, QDomElement &parent);
    static void readGazetteer(RView *view, const QDomElement &e);
    static void writePickedStations(RView *view, QDomDocument &doc, QDomElement &parent);
    static void readPickedStations(RView *view, const QDomElement &e);

    // Sample selection criteria (rviewdocsampleselection.cpp): appends
    // "SampleSelectionCriteria" to the parent when the filter has entries;
    // reads that child of the parent into a new filter, found telling
    // whether it was there.
    static void writeSampleSelection(RView *view, const HUXSampleFilter &filter,
                                     QDomDocument &doc, QDomElement &parent);
    static HUXSampleFilter readSampleSelection(RView *view, int version,
                                               const QDomElement &parent, bool *found);
    // Isosurface variables (rviewdociso.cpp): the user's entries of the
    // view's isosurface set with its sample filter, as "IsoSurfaceVariables";
    // reading adds the entries whose variables exist (the value variable
    // numeric) and, from version 0.17 on, sets the set's filter.
    static void writeIsoSurfaceVariables(RView *view, QDomDocument &doc, QDomElement &parent);
    static void readIsoSurfaceVariables(RView *view, int version, const QDomElement &e);
    // The ids of existing variables that the element names by "var_id" or,
    // without one, by "var_ids".
    static QList<int> readVarIds(const QDomElement &e, HUXCollection *collection);
    // --- end of element readers and writers ---

    // --- Templates and view loading (rviewtemplates.cpp) ---
    static bool createFromTemplate(RView *view, int templateId);
    static bool createDefaultView(RView *view);
    static bool loadView(RView *view, const QString &name, bool adoptPath);
    // The template of a collection's default view.
    static int defaultTemplateId(const RCollection *collection);
    // Reads a view document file into the view; false, with the view as it
    // was, when the file is missing, unreadable, no view document or
    // refused. A legacy view file (".cfg") goes to the legacy reader, which
    // records why it refused one as the thread's last error.
    static bool readViewFile(RView *view, const QString &path);
    // True for a working copy that the program saved beside a view: a file
    // directly in the views folder whose name is "~", digits, "~" and the
    // name of the view file.
    static bool isTemporaryCopy(const QString &path, const QString &viewsFolder);
    // --- end of templates and view loading ---
};

#endif
