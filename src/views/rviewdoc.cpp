#include "rviewdoc.h"

#include "fileutils.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rgazetteer.h"
#include "risosurface.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rnetcdfsource.h"
#include "rstationfilter.h"
#include "rstationfiltermap.h"
#include "rview.h"
#include "rviewdocstream.h"
#include "rviewhost.h"
#include "textutils.h"
#include "xmlhelpers.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaEnum>
#include <QSaveFile>
#include <QTextStream>

#include <memory>

namespace {

const QString RootTag = QStringLiteral("View");
const QString VersionAttribute = QStringLiteral("xview");
const QString CollectionAttribute = QStringLiteral("collection");
const QString DefaultViewName = QStringLiteral("$FullScreenMap$");

// The document as the DOM's own writer saves it with indent 0, built in
// one string: the DOM asks its codec about every character and flushes the
// file after every line, which made saving a view of many objects slow.
// Characters outside the Basic Multilingual Plane are written as UTF-8
// (the DOM writes each half of their surrogate pair as a character
// reference, which no XML reader accepts); a lone half becomes U+FFFD.
using ViewDocStream::appendEscaped;

// False for a node kind the view documents never hold; the caller then lets
// the DOM write. The stand-ins of deferred objects are written from their
// windows.
bool appendChildren(QString *out, const QDomNode &parent, ViewDocStream::DeferredObjects *deferred)
{
    for (QDomNode n = parent.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const bool textFollows = n.nextSibling().isText();
        switch (n.nodeType()) {
        case QDomNode::ElementNode: {
            const QDomElement e = n.toElement();
            const QString tag = e.tagName();
            if (deferred && tag == QLatin1String("GraphicsObjects") && deferred->write(out, e)) {
                if (textFollows)
                    out->chop(1);
                break;
            }
            out->append(QLatin1Char('<'));
            out->append(tag);
            const QDomNamedNodeMap attributes = e.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomAttr a = attributes.item(i).toAttr();
                out->append(QLatin1Char(' '));
                out->append(a.name());
                out->append(QLatin1String("=\""));
                appendEscaped(out, a.value(), true);
                out->append(QLatin1Char('"'));
            }
            if (e.hasChildNodes()) {
                out->append(QLatin1Char('>'));
                if (!e.firstChild().isText())
                    out->append(QLatin1Char('\n'));
                if (!appendChildren(out, e, deferred))
                    return false;
                out->append(QLatin1String("</"));
                out->append(tag);
                out->append(QLatin1Char('>'));
            } else {
                out->append(QLatin1String("/>"));
            }
            if (!textFollows)
                out->append(QLatin1Char('\n'));
            break;
        }
        case QDomNode::TextNode:
            appendEscaped(out, n.nodeValue(), false);
            break;
        case QDomNode::CommentNode: {
            const QString text = n.nodeValue();
            out->append(QLatin1String("<!--"));
            out->append(text);
            if (text.endsWith(QLatin1Char('-')))
                out->append(QLatin1Char(' '));
            out->append(QLatin1String("-->"));
            if (!textFollows)
                out->append(QLatin1Char('\n'));
            break;
        }
        case QDomNode::ProcessingInstructionNode: {
            const QDomProcessingInstruction pi = n.toProcessingInstruction();
            out->append(QLatin1String("<?"));
            out->append(pi.target());
            out->append(QLatin1Char(' '));
            out->append(pi.data());
            out->append(QLatin1String("?>\n"));
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// More data windows than any layout can show; a document asking for more
// is damaged, and the rest of its windows are not built.
constexpr int MaxDataWindows = 256;
// Up to "0.16" the sample selection criteria stand once under the root,
// for the isosurface set and every data window.
constexpr int LastSharedSelectionVersion = 16;

QString loadingTitle()
{
    return QStringLiteral("Loading View") + QChar(0x2026);
}

// The station filter's view of the map window: its projector and the
// pixel mapping of its plot, which also place the graphics objects.
class MapWindowFilterMap : public RStationFilterMap
{
public:
    explicit MapWindowFilterMap(RMapWindow *window) : m_window(window) {}

    RProjectorInterface *projector() const override { return m_window->projector; }
    void pixelGeometry(double *originX, double *scaleX, double *offsetX, double *originY,
                       double *scaleY, double *offsetY) const override
    {
        *originX = m_window->plotLeft;
        *scaleX = m_window->xPixelsPerUnit;
        *offsetX = m_window->rangeX0;
        *originY = m_window->plotBottom;
        *scaleY = m_window->yPixelsPerUnit;
        *offsetY = m_window->rangeY0;
    }
    void markForRedraw(int layer) override { m_window->markForRedraw(layer); }

private:
    RMapWindow *m_window;
};

void readStationFilter(RView *view, RMapWindow *mapWindow, const QDomElement &root,
                       bool sameCollection)
{
    RCollection *collection = view->collection();
    RProjectorInterface *projector = mapWindow ? mapWindow->projector : nullptr;
    auto *filter = new RStationFilter(collection, projector);
    view->setStationFilter(filter);
    const QDomElement criteria = root.firstChildElement(QStringLiteral("StationSelectionCriteria"));
    if (!sameCollection || criteria.isNull())
        return;
    if (mapWindow) {
        MapWindowFilterMap filterMap(mapWindow);
        filter->readXml(criteria, collection, &filterMap);
    } else {
        filter->readXml(criteria, collection, nullptr);
    }
}

// The number after "0." of a version of the list.
int versionNumber(const QString &version)
{
    return version.mid(2).toInt();
}

// The window's graphics objects from the "GraphicsObjects" of the element,
// or from what the file's parser kept aside for it.
void readWindowObjects(RView *view, RWindow *window, const QDomElement &e,
                       const ViewDocStream::ParsedObjects *objects)
{
    if (objects && window) {
        const int list = objects->listOf(e.firstChildElement(QStringLiteral("GraphicsObjects")));
        if (list >= 0) {
            ViewDocStream::readParsedGraphicsObjects(view, window, *objects, list);
            return;
        }
    }
    RViewDoc::readGraphicsObjects(view, window, e);
}

void readDataWindows(RView *view, const QDomElement &root,
                     const ViewDocStream::ParsedObjects *objects)
{
    const int version = versionNumber(root.attribute(VersionAttribute));
    int count = 0;
    for (QDomElement e = root.firstChildElement(QStringLiteral("DataWindow")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("DataWindow"))) {
        if (count == MaxDataWindows)
            break;
        RDataWindow *window = RViewDoc::readDataWindow(view, version, e);
        if (!window)
            continue;
        view->setDataWindow(window, 0);
        readWindowObjects(view, window, e.firstChildElement(QStringLiteral("Window")), objects);
        ++count;
    }
}

void tellSaveFailure(RView *view, const QString &title, const QString &path)
{
    if (RViewHost *host = view->host())
        host->showMessage(title,
                          QStringLiteral("The view could not be saved to %1.")
                              .arg(QDir::toNativeSeparators(path)),
                          HUX::lastErrorText(), 2);
}

} // namespace

// --- Versions and the check of a document ----------------------------------

QStringList RViewDoc::viewDocumentVersions()
{
    static const QStringList versions = {
        QStringLiteral("0.9"),  QStringLiteral("0.10"), QStringLiteral("0.11"),
        QStringLiteral("0.12"), QStringLiteral("0.13"), QStringLiteral("0.14"),
        QStringLiteral("0.15"), QStringLiteral("0.16"), QStringLiteral("0.17"),
        QStringLiteral("0.18"), QStringLiteral("0.19"), QStringLiteral("0.20")};
    return versions;
}

QString RViewDoc::viewDocumentRefusal(const QDomDocument &doc)
{
    const QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName() != RootTag || !root.hasAttribute(VersionAttribute))
        return QStringLiteral("Unsupported file.");
    if (!viewDocumentVersions().contains(root.attribute(VersionAttribute)))
        return QStringLiteral("Unsupported view version.\n\n"
                              "Installing the latest HUX release may solve this problem.");
    return QString();
}

bool RViewDoc::checkViewDocument(const QDomDocument &doc, QWidget *parent)
{
    const QString refusal = viewDocumentRefusal(doc);
    if (refusal.isEmpty())
        return true;
    if (parent) {
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        QMessageBox::warning(parent, loadingTitle(), refusal);
        QApplication::restoreOverrideCursor();
    }
    return false;
}

bool RViewDoc::checkViewDocument(RView *view, const QDomDocument &doc)
{
    const QString refusal = viewDocumentRefusal(doc);
    if (refusal.isEmpty())
        return true;
    if (view && view->host())
        view->host()->showMessage(loadingTitle(), refusal, QString(), 2);
    return false;
}

// --- The root writer and reader --------------------------------------------

QDomDocument RViewDoc::writeViewDocument(RView *view)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(
        QStringLiteral("xml"),
        QStringLiteral("version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"")));
    QDomElement root = doc.createElement(RootTag);
    RCollection *collection = view->collection();
    root.setAttribute(CollectionAttribute, collection ? collection->name() : QString());
    root.setAttribute(VersionAttribute, viewDocumentVersions().constLast());
    doc.appendChild(root);

    // A netCDF file opened as a collection keeps how it is read.
    if (RNetCdfSource *source = collection ? collection->netCdfReader() : nullptr)
        source->writeViewEmulation(doc, root, collection);

    RMapWindow *mapWindow = view->mapWindow();
    if (mapWindow && mapWindow->geographicMap()) {
        writeGeographicMap(view, doc, root);
        writeMapWindow(view, doc, root);
        writeSection(view, doc, root);
        writeGazetteer(view, doc, root);
        writePickedStations(view, doc, root);
    }
    for (RDataWindow *window : view->dataWindows()) {
        const QDomElement e = writeDataWindow(doc, view, window);
        if (!e.isNull())
            root.appendChild(e);
    }
    if (RWindow *canvas = view->window(-1); canvas && !canvas->gobjects.isEmpty()) {
        QDomElement e = doc.createElement(QStringLiteral("Canvas"));
        writeGraphicsObjects(view, canvas, doc, e);
        if (e.hasChildNodes())
            root.appendChild(e);
    }
    writeBasicVariables(view, doc, root);
    writeDerivedVariables(view, doc, root);
    writeIsoSurfaceVariables(view, doc, root);
    RStationFilter *filter = view->stationFilter();
    if (filter && !filter->isDefault())
        root.appendChild(filter->writeXml(doc));
    writeVariableDisplayOrder(view, doc, root);

    const int station = view->currentStation();
    const int sample = view->currentSample();
    if (station != -1 && sample != -1 && (station != 0 || sample != 0)) {
        QDomElement e = doc.createElement(QStringLiteral("CurrentSelection"));
        e.setAttribute(QStringLiteral("stationID"), station);
        e.setAttribute(QStringLiteral("sampleID"), sample);
        root.appendChild(e);
    }
    return doc;
}

bool RViewDoc::readViewDocument(RView *view, const QDomDocument &doc)
{
    return ViewDocStream::readViewDocument(view, doc, nullptr);
}

bool ViewDocStream::readViewDocument(RView *view, const QDomDocument &doc,
                                     const ParsedObjects *objects)
{
    view->clear();
    const QDomElement root = doc.documentElement();
    RCollection *collection = view->collection();
    const bool sameCollection =
        collection && root.attribute(CollectionAttribute) == collection->name();

    QString packageName;
    std::unique_ptr<RGeographicMap> map;
    const QDomElement mapElement = root.firstChildElement(QStringLiteral("GeographicMap"));
    if (!mapElement.isNull())
        map.reset(RViewDoc::readGeographicMap(view, &packageName, mapElement));

    const QDomElement canvasElement = root.firstChildElement(QStringLiteral("Canvas"));
    if (!canvasElement.isNull())
        readWindowObjects(view, view->window(-1), canvasElement, objects);

    RMapWindow *mapWindow = nullptr;
    const QDomElement windowElement = root.firstChildElement(QStringLiteral("MapWindow"));
    if (map && !windowElement.isNull()) {
        RGeographicMap *installed = map.release();
        mapWindow = RViewDoc::readMapWindow(view, installed, windowElement);
        if (mapWindow) {
            mapWindow->setResolutionName(packageName);
            readWindowObjects(view, mapWindow,
                              windowElement.firstChildElement(QStringLiteral("Window")), objects);
        }
        else
            delete installed;
    }

    if (mapWindow) {
        const QDomElement section = root.firstChildElement(QStringLiteral("Section"));
        if (!section.isNull())
            RViewDoc::readSection(view, &mapWindow->section(), section);
        // The gazetteer's markers and the pick list belong to the map
        // window; without one there is nothing to put them on.
        const QDomElement gazetteer = root.firstChildElement(QStringLiteral("Gazetteer"));
        if (!gazetteer.isNull())
            RViewDoc::readGazetteer(view, gazetteer);
        const QDomElement picked = root.firstChildElement(QStringLiteral("PickedStations"));
        if (!picked.isNull() && sameCollection)
            RViewDoc::readPickedStations(view, picked);
    }

    readStationFilter(view, mapWindow, root, sameCollection);

    // Ranges for whatever collection the view shows; derived variables only
    // for the collection the document was written for. The data windows
    // below may use them.
    RViewDoc::readBasicVariables(view, collection,
                       root.firstChildElement(QStringLiteral("BasicVariables")));
    const QDomElement derived = root.firstChildElement(QStringLiteral("DerivedVariables"));
    if (sameCollection && !derived.isNull())
        RViewDoc::readDerivedVariables(view, derived, false);

    if (mapWindow && collection) {
        auto *set =
            new RIsoSurface(collection, &mapWindow->stationPoints(), mapWindow->geographicMap());
        view->setIsoSurfaceSet(set);
        // The entries of a document written for another collection name
        // that collection's variables; this one gets its own defaults.
        if (!sameCollection)
            set->resetWithDefaults();
    }
    const int version = versionNumber(root.attribute(VersionAttribute));
    // Before the data windows: their axes may name isosurface entries.
    if (sameCollection)
        RViewDoc::readIsoSurfaceVariables(
            view, version, root.firstChildElement(QStringLiteral("IsoSurfaceVariables")));

    readDataWindows(view, root, objects);
    if (sameCollection && version <= LastSharedSelectionVersion) {
        const HUXSampleFilter filter = RViewDoc::readSampleSelection(view, version, root, nullptr);
        if (RIsoSurface *set = view->isoSurface())
            set->setSampleFilter(filter);
        for (RDataWindow *w : view->dataWindows())
            w->setSampleFilter(filter);
    }

    if (!sameCollection || !RViewDoc::readVariableDisplayOrder(view, root))
        view->resetVariableOrder();

    // The dimension subsets of a netCDF-backed collection; what names
    // nothing of the file is skipped and logged.
    if (RNetCdfSource *source = collection ? collection->netCdfReader() : nullptr) {
        QStringList skipped;
        source->readViewEmulation(root, &skipped);
        if (RViewHost *host = view->host())
            for (const QString &line : skipped)
                host->addSessionLogLine(0, line);
    }
    return true;
}

// --- Files -------------------------------------------------------------------

bool RViewDoc::writeViewFile(RView *view, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        HUX::fail(HUX::FileOpenErr, QStringLiteral("view file %1 cannot be written: %2")
                                        .arg(path, file.errorString()));
        return false;
    }
    // The graphics objects go from the windows straight into the text.
    QString text;
    bool written;
    {
        ViewDocStream::DeferredObjects deferred;
        const QDomDocument doc = writeViewDocument(view);
        deferred.release();
        written = appendChildren(&text, doc, &deferred);
    }
    if (written) {
        // A file smaller than the device's buffer reaches the disk only at
        // the flush, and a short write there would not stop the commit.
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) != bytes.size() || !file.flush())
            file.cancelWriting();
    } else {
        const QDomDocument doc = writeViewDocument(view);
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        doc.save(stream, 0, QDomNode::EncodingFromDocument);
        stream.flush();
        if (stream.status() != QTextStream::Ok)
            file.cancelWriting();
    }
    QString why;
    if (!commitSaveFile(file, &why)) {
        HUX::fail(HUX::FileWriteErr, QStringLiteral("view file %1 could not be written: %2").arg(path, why));
        return false;
    }
    view->setModified(false);
    return true;
}

bool RViewDoc::saveView(RView *view, bool tempCopy, bool ask, bool setRecent, bool saveAs)
{
    QString path = view->viewFilePath();
    const bool existed = QFile::exists(path);
    RCollection *collection = view->collection();
    if (!view->isModified()) {
        if (collection)
            collection->setRecentViewFile(setRecent ? path : QString());
        return false;
    }

    const QString title =
        QStringLiteral("Save View") + (saveAs ? QStringLiteral(" As") : QString()) + QChar(0x2026);
    RViewHost *host = view->host();
    if (ask) {
        // A quiet run has nobody to answer: it takes the answer of a question
        // nobody is asked, Cancel.
        const YesNoAnswer answer =
            host && host->isBatchMode()
                ? YesNoAnswer::Cancel
                : askYesNoCancel(host ? host->dialogParent() : nullptr, title,
                                 QStringLiteral("Current view has unsaved changes!  Save now?"),
                                 YesNoAnswer::Yes);
        if (answer == YesNoAnswer::No)
            return false;
        if (answer == YesNoAnswer::Cancel)
            return true;
    }

    path.replace(QStringLiteral(".cfg"), QStringLiteral(".xview"));
    if (ask && saveAs) {
        if (!host || !host->getSaveFileName(title, QStringLiteral("HUX Views (*.xview)"), &path))
            return true;
    }
    QStringList superseded;
    if (tempCopy && existed) {
        const QFileInfo info(path);
        // The next opening reads a working copy back, and removes it, only
        // from the collection's views folder: one beside a view file
        // elsewhere would stay there for good, and the collection would
        // remember it as its view.
        QString folder = collection && !collection->viewsDir().isEmpty() ? collection->viewsDir() : info.path();
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        path = QStringLiteral("%1~%2~%3")
                   .arg(folder)
                   .arg(collection ? collection->sessionNumber() : 0)
                   .arg(info.fileName());
        // Copies of the same view from earlier sessions that opened the
        // view by name are read by nothing once this one is remembered in
        // their place.
        if (setRecent) {
            const QStringList copies =
                QDir(folder).entryList({QStringLiteral("~*~") + info.fileName()}, QDir::Files | QDir::Hidden);
            for (const QString &copy : copies) {
                if (folder + copy != path && isTemporaryCopy(folder + copy, folder)
                    && copy.mid(copy.indexOf(QLatin1Char('~'), 1) + 1) == info.fileName())
                    superseded << folder + copy;
            }
        }
    }
    if (view->save(path, setRecent)) {
        for (const QString &copy : qAsConst(superseded))
            QFile::remove(copy);
        return false;
    }
    tellSaveFailure(view, title, path);
    // A save the user asked for did not happen: what the caller was about to
    // do (close, open another collection) would lose the changes.
    return ask;
}

// --- Names -------------------------------------------------------------------

QString RViewDoc::resolveViewName(const QString &name, const QString &baseDir,
                                  const QString &privateDir)
{
    if (name.isEmpty())
        return DefaultViewName;
    if (name.size() >= 2 && name.startsWith(QLatin1Char('$')) && name.endsWith(QLatin1Char('$')))
        return name;
    QString path = name;
    if (!path.endsWith(QStringLiteral(".xview")))
        path += QStringLiteral(".xview");
    const QString privatePrefix = QStringLiteral("private:");
    if (path.startsWith(privatePrefix)) {
        if (privateDir.isEmpty())
            return DefaultViewName;
        path.replace(privatePrefix, privateDir);
    }
    if (QDir::isRelativePath(path) && !baseDir.isEmpty()) {
        QString folder = baseDir;
        appendDirSeparator(folder);
        path = resolveRelativePath(path, folder);
    }
    return QFile::exists(path) ? path : DefaultViewName;
}

int RViewDoc::templateIdFromName(const QString &name)
{
    QString s = name;
    if (s.size() >= 2 && s.startsWith(QLatin1Char('$')) && s.endsWith(QLatin1Char('$')))
        unquoteText(s, QLatin1Char('$'), QLatin1Char('$'));
    if (s.contains(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')))
        s.truncate(s.indexOf(QLatin1Char('(')));
    const QMetaEnum e = QMetaEnum::fromType<ViewTemplateID>();
    bool ok = false;
    const int id = e.keyToValue(s.toLatin1().constData(), &ok);
    return ok && id >= 0 ? id : -1;
}

QString RViewDoc::templateName(int id)
{
    const char *key = QMetaEnum::fromType<ViewTemplateID>().valueToKey(id);
    return key ? QString::fromLatin1(key) : QString();
}

// XML comments may hold no "--" and may not end in "-". A pair of hyphens
// becomes "2-"; a longer run keeps only its last hyphen, so that no pair is
// left behind, and a comment ending in a hyphen gets a blank after it.
void RViewDoc::escapeCommentText(QString &text)
{
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('-') && text.at(i - 1) == QLatin1Char('-'))
            text[i - 1] = QLatin1Char('2');
    }
    if (text.endsWith(QLatin1Char('-')))
        text += QLatin1Char(' ');
}
