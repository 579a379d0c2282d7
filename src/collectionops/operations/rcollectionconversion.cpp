// Changing a collection's variables, converting it to CF6 and the shared
// last step of both: taking over the files of a rewritten copy.

#include "rcollection.h"

#include "collectionformats.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "replacementjournal.h"
#include "rfilekind.h"

#include <QFileInfo>

namespace {

constexpr const char *ConversionAction = "COLLECTION_CONVERSION";

// Clears the exclusive access flag on every way out.
class ExclusiveAccess
{
public:
    explicit ExclusiveAccess(RCollection *c) : m_collection(c) { m_collection->setExclusiveAccess(true); }
    ~ExclusiveAccess() { m_collection->setExclusiveAccess(false); }
    ExclusiveAccess(const ExclusiveAccess &) = delete;
    ExclusiveAccess &operator=(const ExclusiveAccess &) = delete;

private:
    RCollection *m_collection;
};

// The format a collection file has: generic for a ".var" file, else what
// the descriptor says; 0 for anything else.
int formatOfFile(const QString &path)
{
    const RFileKind kind(path);
    if (path.endsWith(QLatin1String(".var"), Qt::CaseInsensitive) && kind.isCollectionFile())
        return PCollection::GenericFormat;
    if (kind.isCF6Collection())
        return PCollection::CF6Format;
    if (kind.isCF5Collection())
        return PCollection::CF5Format;
    return 0;
}

// The descriptor path of the collection's rewritten copy: its own folder
// and name with ".hux", made unique (a CF5 or CF6 collection's own
// descriptor is taken, so its copy gets "(1)" and so on).
QString copyPathFor(const RCollection &c)
{
    return uniqueFileName(c.basePath() + QStringLiteral(".hux"));
}

} // namespace

// --- Variable changes ----------------------------------------------------------------

HUX::Status RCollection::changeVariables(const QList<HUXVariable *> *meta,
                                         const QList<HUXVariable *> *data, int dataField,
                                         int dataType, int primaryIndex, bool rewrite)
{
    ExclusiveAccess exclusive(this);
    int oldField = 0;
    int oldType = 0;
    dataFieldAndType(&oldField, &oldType);

    if (!rewrite) {
        if (meta) {
            const QList<HUXVariable *> own = metaVariables();
            for (int i = 0; i < own.size() && i < meta->size(); ++i) {
                if (own.at(i) && meta->at(i))
                    own.at(i)->assign(*meta->at(i));
            }
        }
        if (data) {
            for (const HUXVariable *entry : *data) {
                if (!entry)
                    continue;
                if (HUXVariable *v = variable(entry->id()))
                    v->assign(*entry);
            }
        }
        if (oldField != dataField || oldType != dataType)
            setDataFieldAndType(dataField, dataType);
        return backEnd()->writeDescriptor(QString());
    }

    if (formatCode() != PCollection::CF6Format)
        return HUX::CollFormatUnsupported;
    const bool fieldChanged = oldField != dataField || oldType != dataType;
    if (fieldChanged) {
        setDataFieldAndType(dataField, dataType);
        const HUX::Status written = backEnd()->writeDescriptor(QString());
        if (written != HUX::NoErr) {
            setDataFieldAndType(oldField, oldType);
            return written;
        }
    }
    // A failed rewrite leaves the collection as it was, DataField and
    // DataType included.
    const auto restoreField = [&]() {
        if (fieldChanged && isOpen()) {
            setDataFieldAndType(oldField, oldType);
            backEnd()->writeDescriptor(QString());
        }
    };

    const QList<HUXVariable *> metaList = meta ? *meta : metaVariables();
    const QList<HUXVariable *> dataList = data ? *data : variables();
    const QString copyPath = copyPathFor(*this);
    // A program killed while the copy is written leaves a plan naming only
    // the copy, which the next open removes.
    ReplacementJournal plan(path());
    plan.addAbandonDeletion(copyPath);
    plan.write();
    HUX::Status status = copyToNewCollection(copyPath, metaList, dataList, primaryIndex, nullptr, 0,
                                             true, false, false, QString(), false);
    if (status == HUX::NoErr)
        status = replaceWith(copyPath, RetryPrompt());
    else
        PCollection::deleteCollection(copyPath, true);
    plan.discard();
    if (status == HUX::NoErr)
        appendLogEntry(QLatin1String(ConversionAction), QString(), nullptr);
    else
        restoreField();
    return status;
}

// --- Conversion to CF6 -----------------------------------------------------------------

HUX::Status RCollection::convertToCF6()
{
    const int format = formatCode();
    if (format == PCollection::CF6Format || format == PCollection::NetCdfFormat)
        return HUX::NoErr;
    if (effectiveAccessMode() != PCollection::ReadWrite)
        return HUX::CollReadOnly;
    ExclusiveAccess exclusive(this);

    const QString copyPath = copyPathFor(*this);
    QList<HUXVariable *> meta = exportMetaVariables(true);
    ReplacementJournal plan(path());
    plan.addAbandonDeletion(copyPath);
    plan.write();
    // The byte-level copy where it covers the collection, else the copy
    // through the station model.
    bool covered = false;
    HUX::Status status = copyCF5RecordsToCF6(copyPath, meta, &covered);
    if (!covered && status == HUX::NoErr)
        status = copyToNewCollection(copyPath, meta, variables(), -1, nullptr, 0, true, false, false,
                                     QString(), false);
    qDeleteAll(meta);
    if (status == HUX::NoErr)
        status = replaceWith(copyPath, RetryPrompt());
    else
        PCollection::deleteCollection(copyPath, true);
    plan.discard();
    if (status == HUX::NoErr)
        appendLogEntry(QLatin1String(ConversionAction), QString(), nullptr);
    return status;
}

// --- Taking over the files of a copy -----------------------------------------------

bool RCollection::swapInFilesOf(const QString &newPath, const RetryPrompt &retry)
{
    // One plan moves the descriptor and the binary files together, each
    // displaced file kept aside until all have moved, so that a program
    // killed half-way leaves a collection the next open completes.
    const int format = formatCode();
    const CollectionFormat description = describeCollectionFormat(format);
    QString folder, name, suffix;
    splitFilePath(newPath, folder, name, suffix);
    const QString newStem = folder + name;
    if (!backEnd()->prepareAdoption(newStem))
        return false;
    for (;;) {
        ReplacementJournal journal(path());
        journal.addMove(newPath, path());
        if (description.has(CollectionFormat::DataFolder)) {
            const QString from = PCollection::dataDirectory(format, folder, name);
            const QString to = dataDirectory();
            journal.addMove(from + QStringLiteral("metadata"), to + QStringLiteral("metadata"));
            journal.addMove(from + QStringLiteral("data"), to + QStringLiteral("data"));
            if (description.has(CollectionFormat::StringPool)) {
                for (const char *pool : {"stringpool", "~stringpool"}) {
                    if (QFileInfo::exists(from + QLatin1String(pool)))
                        journal.addMove(from + QLatin1String(pool), to + QLatin1String(pool));
                    else
                        journal.addRemoval(to + QLatin1String(pool));
                }
            }
        } else {
            journal.addMove(newStem + QStringLiteral(".hob"), basePath() + QStringLiteral(".hob"));
            journal.addMove(newStem + QStringLiteral(".dob"), basePath() + QStringLiteral(".dob"));
        }
        journal.addRemoval(inventoryFilePath());
        // What is left of the copy (its side folder) goes once all moved.
        journal.addDeletion(newPath);
        journal.addAbandonDeletion(newPath);
        if (journal.write() && journal.commit())
            return true;
        journal.discard();
        if (!retry || !retry(this->name()))
            return false;
    }
}

HUX::Status RCollection::replaceWith(const QString &newPath, const RetryPrompt &retry)
{
    if (!RFileKind(newPath).isCollectionFile())
        return HUX::fail(HUX::CollCreateErr,
                         QStringLiteral("%1 is no collection descriptor").arg(newPath));
    const int mode = openMode();
    const bool wasOpen = isOpen();
    close();

    const int own = formatCode();
    const int other = formatOfFile(newPath);
    bool replaced = false;
    if (other != 0 && other == own)
        replaced = swapInFilesOf(newPath, retry);
    else if (other == PCollection::CF6Format)
        replaced = migrateToCF6(newPath);

    bool reopened = !wasOpen;
    if (wasOpen) {
        const HUX::Status opened = open(mode, m_openPassword);
        reopened = opened == (mode == PCollection::ReadOnly ? HUX::CollReadOnly : HUX::NoErr);
    }
    if (replaced && reopened)
        return HUX::NoErr;
    if (!replaced) {
        // The collection's own files are in place: the copy goes.
        if (QFileInfo::exists(newPath) && QFileInfo(newPath).absoluteFilePath()
                                              != QFileInfo(path()).absoluteFilePath())
            PCollection::deleteCollection(newPath, true);
        return HUX::fail(HUX::CollCreateErr,
                         QStringLiteral("%1: the files of %2 could not take its place")
                             .arg(path(), newPath));
    }
    return HUX::fail(HUX::CollCreateErr,
                     QStringLiteral("%1: reopened after the exchange of its files: %2")
                         .arg(path(), HUX::lastErrorText()));
}
