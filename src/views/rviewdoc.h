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
    static bool writeViewFile(RView *view, const QString &path);
    static bool saveView(RView *view, bool tempCopy, bool ask, bool setRecent, bool saveAs);
    static QString resolveViewName(const QString &name, const QString &baseDir,
                                   const QString &privateDir);
    static int templateIdFromName(const QString &name);
    static QString templateName(int id);
    static void escapeCommentText(QString &text);
    // --- end of document structure ---

    // --- Element readers and writers (rviewdocdatawindow.cpp,
    // rviewdocwindow.cpp, rviewdocmap.cpp) ---
    // A "DataWindow" element for the window, for the caller to append to
    // the root.
    static QDomElement writeDataWindow(QDomDocument &doc, RView *view, RDataWindow *window);
    // A new data window of the view from a "DataWindow" element of a
    // document of the current version; none for a null element or an
    // element without an x or a y variable. Damaged values take their
    // defaults.
    static RDataWindow *readDataWindow(RView *view, const QDomElement &element);
    // The same for a document of the version number (9 to 20): documents up
    // to 16 keep no sample selection per window.
    static RDataWindow *readDataWindow(RView *view, int version, const QDomElement &element);

    // The "Window" element shared by the map window and the data windows.
    static void writeWindow(RView *view, RWindow *window, QDomDocument &doc,
                            QDomElement &parent);
    // The values of a "Window" element; the four placement values keep
    // what the caller passed when the document has none.
    static void readWindowGeometry(const QDomElement &windowElement, RViewHost *host,
                                   double *fontSize, double *fontFactor, double *width,
                                   double *x, double *height, double *y, double *xMin,
                                   double *xMax, double *yMin, double *yMax, int *xType,
                                   int *yType, RColorPalette *palette);
    static void readWindowAxes(RWindow *window, const QDomElement &windowElement);

    // Sample selection criteria (rviewdocsampleselection.cpp): appends
    // "SampleSelectionCriteria" to the parent when the filter has entries;
    // reads that child of the parent into a new filter, found telling
    // whether it was there.
    static void writeSampleSelection(RView *view, const HUXSampleFilter &filter,
                                     QDomDocument &doc, QDomElement &parent);
    static HUXSampleFilter readSampleSelection(RView *view, int version,
                                               const QDomElement &parent, bool *found);
    // The ids of existing variables that the element names by "var_id" or,
    // without one, by "var_ids".
    static QList<int> readVarIds(const QDomElement &e, HUXCollection *collection);
    // --- end of element readers and writers ---

    // --- Templates and view loading (rviewtemplates.cpp) ---
    static bool createFromTemplate(RView *view, int templateId);
    static bool createDefaultView(RView *view);
    static bool loadView(RView *view, const QString &name, bool adoptPath);
    // --- end of templates and view loading ---
};

#endif
