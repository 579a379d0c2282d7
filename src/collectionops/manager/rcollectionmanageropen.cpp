/*
 * Opens a collection, given as a file path or URL, and shows it in the host. openCollection drives
 * the helpers in a fixed order: the path is resolved and checked, the collection in hand is
 * closed, and the new one is created in m_collection, opened, offered for sorting and given a
 * view. Apart from the path check, the helpers work on m_collection and need it set beforehand. A
 * refused path leaves the open collection as it was, while a later failure leaves m_collection
 * empty.
 */
#include "rcollectionmanager.h"

#include "fileutils.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanagerhost.h"
#include "rfilekind.h"
#include "rmanagedview.h"
#include "rimporterfactory.h"
#include "rviewservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const char *const FileOpenTitle = "File Open";
const char *const OpeningTitle = "Opening collection";
// Ratios above this make the collection worth sorting and condensing.
constexpr double PoorSortingRatio = 1.5;

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tidescope") : name;
}

} // namespace

// A null password means the user may be asked for one; a non-null one, even if empty, is used as
// it is. A read-only opening also returns true, and so does one that ends without a view.
bool RCollectionManager::openCollection(QString path, QString viewName, int accessMode,
                                        const QString *password)
{
    // What goes wrong below is this opening's: an earlier failure's detail
    // must not pass for its reason.
    HUX::clearLastError();
    // The name a collection was asked to be made under opens what was made
    // of it: with the suffix added, and a name the storage could not hold
    // as given in its valid form.
    if (!RFileKind::isUrl(path) && !QFileInfo::exists(path)) {
        // For a missing "cruise" this tries the stored form of "cruise.hux". The path is swapped
        // only when that file exists, so otherwise checkCollectionPath reports the name as the
        // caller gave it.
        const QString made = storedPath(path.endsWith(QLatin1String(".hux")) ? path : path + QStringLiteral(".hux"));
        if (QFileInfo::exists(made))
            path = made;
    }
    const RFileKind kind(path);
    const bool isUrl = RFileKind::isUrl(path);
    const bool isNetCdf = kind.isNetCdf();
    if (!checkCollectionPath(path, kind))
        return false;

    bool firstOpening = true;
    bool rememberView = true;
    // Reopening the same netCDF file: its view is saved before the collection goes, the modified
    // mark is cleared, and the caller's view name is dropped. firstOpening then tells
    // setupNetCdfEmulation that this is a repeat.
    if (isNetCdf && m_collection && path == m_collection->path()) {
        if (m_currentView && m_viewService) {
            m_viewService->saveView(m_currentView, false, true, false, true);
            m_currentView->setModified(false);
        }
        viewName.clear();
        firstOpening = false;
        rememberView = false;
    }
    closeCollection(true, rememberView);

    const QString displayPath = isUrl ? path : QDir::toNativeSeparators(path);
    m_host->setBusyMessage(QStringLiteral("Opening ") + shortenPath(displayPath, 90, false)
                           + QStringLiteral(" ..."));
    // The destructor clears the busy message on every return below, early ones included.
    struct BusyEnd
    {
        RCollectionManagerHost *host;
        ~BusyEnd() { host->setBusyMessage(QString()); }
    } busyEnd{m_host};

    // The object has to exist before it is open, as openWithPassword asks it whether a password is
    // needed.
    m_collection.reset(new RCollection(path, m_host->userFolder(), m_progress));

    if (!checkDataUsageAgreement()) {
        m_host->setAppStatus(RCollectionManagerHost::NoCollection, QString());
        m_collection.reset();
        return false;
    }

    HUX::Status status = openWithPassword(accessMode, password);
    bool viewNeedsSaving = false;
    // A netCDF file that the plain open left closed gets its collection from the importer factory.
    // Without a factory, or when the setup fails, the status becomes CollOpenErr; a successful
    // setup leaves the status as it was.
    if (isNetCdf && !m_collection->isOpen()) {
        const bool setUp = m_importerFactory
                           && m_importerFactory->setupNetCdfEmulation(path, m_collection.get(), viewName,
                                                                   firstOpening, viewNeedsSaving);
        if (!setUp)
            status = HUX::CollOpenErr;
    }

    if (status != HUX::NoErr && status != HUX::CollReadOnly) {
        failOpening(status, path, displayPath);
        return false;
    }
    showOpenedCollection(status == HUX::CollReadOnly, isUrl, isNetCdf);
    // Done before the view is made, so the view of this opening is built on the data as rewritten.
    offerSortAndCondense();

    if (m_host->appStatus() == RCollectionManagerHost::NoCollection)
        m_host->setAppStatus(RCollectionManagerHost::Ready, QString());
    installOpenedView(viewName, viewNeedsSaving, displayPath);
    m_host->addSessionLogLine(RCollectionManagerHost::LogSuccess,
                              QStringLiteral("Opening ") + displayPath);
    return true;
}

// Each refusal both warns the user and records a HUX error, so the reason can be read later as
// well. URLs skip the two disk tests but must still be of a known kind.
bool RCollectionManager::checkCollectionPath(const QString &path, const RFileKind &kind)
{
    const bool isUrl = RFileKind::isUrl(path);
    if (!isUrl && !QFileInfo::exists(path)) {
        warn(QLatin1String(FileOpenTitle), QStringLiteral("Collection file does not exist!"),
             shortenPath(path, 90, true));
        HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: no such file").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!kind.isCollectionFile() && !kind.isNetCdf()) {
        warn(QLatin1String(FileOpenTitle), QStringLiteral("Don't know how to handle file!"),
             shortenPath(path, 90, true));
        HUX::fail(HUX::UnknownFileTypeErr, QStringLiteral("%1: not a collection of a known format")
                                               .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // QFileInfo::exists is true for a folder as well, so this test is what turns one away.
    if (!isUrl && QFileInfo(path).isDir()) {
        warn(QLatin1String(FileOpenTitle), QStringLiteral("Don't know how to handle file!"),
             shortenPath(path, 90, true));
        HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: is a directory, not a collection file")
                                        .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

HUX::Status RCollectionManager::openWithPassword(int accessMode, const QString *password)
{
    // Stays in force when open is not called, so a cancelled prompt, or a protected collection in
    // quiet mode, comes out as CollOpenErr.
    HUX::Status status = HUX::CollOpenErr;
    bool passwordGiven = true;
    QString typed = password ? *password : QString();
    if (!password && m_collection->isPasswordProtected()) {
        passwordGiven = false;
        if (!m_host->isQuiet())
            typed = m_host->askText(QStringLiteral("Collection is password protected"),
                                    QStringLiteral("Enter Password:\t\t\t\t\t\t"), true,
                                    &passwordGiven);
    }
    if (passwordGiven)
        status = m_collection->open(accessMode, typed);
    // Kept in memory only, for reopening the collection after a rewrite.
    m_collectionPassword = status == HUX::NoErr || status == HUX::CollReadOnly ? typed : QString();
    return status;
}

void RCollectionManager::showOpenedCollection(bool readOnly, bool isUrl, bool isNetCdf)
{
    QString base = m_collection->basePath();
    if (!isUrl)
        base = QDir::toNativeSeparators(base);
    if (isNetCdf)
        base += m_collection->extension();
    m_host->setWindowTitle(applicationName() + QStringLiteral(" - ") + base);
    if (readOnly)
        m_host->setAccessModeLabel(QStringLiteral("R"), QStringLiteral("ReadOnly access"));
    else
        m_host->setAccessModeLabel(QStringLiteral("RW"), QStringLiteral("ReadWrite access"));
    m_host->addRecentFile(m_collection->path());
}

void RCollectionManager::installOpenedView(const QString &viewName, bool viewNeedsSaving,
                                           const QString &displayPath)
{
    RManagedView *made = m_viewService ? m_viewService->makeView(m_collection.get(), viewName) : nullptr;
    // Having no view is not a failure of the opening: the collection stays open and the log notes
    // it.
    if (!made) {
        m_host->addSessionLogLine(RCollectionManagerHost::LogInfo, QStringLiteral("no view for ") + displayPath);
        return;
    }
    // A view read back from a working copy holds changes that no file but
    // the copy, which is gone, has: installing it must not clear them, or
    // closing would save nothing.
    const bool restored = made->isModified();
    m_viewService->installView(this, made);
    if ((viewNeedsSaving || restored) && m_currentView)
        m_currentView->setModified(true);
}

void RCollectionManager::failOpening(HUX::Status status, const QString &path,
                                     const QString &displayPath)
{
    // An abort by the user brings no message, yet it still reaches the session log below.
    if (status != HUX::UserAbort && !m_host->isQuiet())
        m_host->reportStatus(status, QLatin1String(OpeningTitle), path);
    // The layout is released by collection pointer, so this has to come before the reset that
    // deletes the object.
    m_host->releaseCollectionLayout(m_collection.get());
    m_collection.reset();
    const QString why = HUX::lastErrorText();
    m_host->addSessionLogLine(RCollectionManagerHost::LogFailure,
                              QStringLiteral("Opening ") + displayPath
                                  + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

void RCollectionManager::offerSortAndCondense()
{
    RCollectionInventory *inv = m_collection->inventory();
    if (!inv)
        return;
    // Either ratio is enough: 1.6 in one asks the user, exactly 1.5 in both does not. Written as a
    // negation, the test also returns for ratios that are not numbers.
    if (!(inv->sortingRatio() > PoorSortingRatio || inv->packingRatio() > PoorSortingRatio))
        return;
    const YesNoAnswer answer = ask(
        QStringLiteral("Data Poorly Sorted"),
        QStringLiteral("Use option <b>Collection>Sort and Condense</b> to improve performance!\n\n"
                       "Perform Sort and Condense now?"),
        YesNoAnswer::No, true);
    if (answer != YesNoAnswer::Yes)
        return;
    const RCollection::RetryPrompt retry = [this](const QString &) {
        return ask(QStringLiteral("Sorting and Condensing"),
                   QStringLiteral("The collection appears to be used by another application and "
                                  "cannot be modified.\nPlease close the other application and "
                                  "click Yes to retry."),
                   YesNoAnswer::No, false)
               == YesNoAnswer::Yes;
    };
    // Nothing is returned to openCollection, so the opening goes on whatever the outcome. After a
    // rewrite the inventory is updated, as the ratios read above describe the data before sorting.
    const HUX::Status sorted = m_collection->sortAndCondense(retry);
    if (sorted == HUX::CollNotSorted)
        warn(QStringLiteral("Sorting and condensing"),
             QStringLiteral("Collection could not be sorted! Original source collection will be kept."),
             QString());
    else if (sorted == HUX::NoErr)
        m_collection->updateInventory(true, true);
}
