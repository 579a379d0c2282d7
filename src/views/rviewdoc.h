#ifndef RVIEWDOC_H
#define RVIEWDOC_H

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class RCollection;
class RDataWindow;
class RGeographicMap;
class RMapWindow;
class RView;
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
    // --- end of element readers and writers ---

    // --- Templates and view loading (rviewtemplates.cpp) ---
    static bool createFromTemplate(RView *view, int templateId);
    static bool createDefaultView(RView *view);
    static bool loadView(RView *view, const QString &name, bool adoptPath);
    // The template of a collection's default view.
    static int defaultTemplateId(const RCollection *collection);
    // Reads a view document file into the view; false, with the view as it
    // was, when the file is missing, unreadable, no view document or
    // refused. Legacy view files are not read here.
    static bool readViewFile(RView *view, const QString &path);
    // True for a working copy that the program saved beside a view: a file
    // directly in the views folder whose name is "~", digits, "~" and the
    // name of the view file.
    static bool isTemporaryCopy(const QString &path, const QString &viewsFolder);
    // --- end of templates and view loading ---
};

#endif
