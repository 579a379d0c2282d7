/*
 * Checks whether the data usage agreement of a collection still holds, going by an ".agreement"
 * settings file in its data directory. The overload without arguments reduces the detailed result
 * to yes or no for the open collection. The other one compares the last acceptance with the
 * allowed interval, asks through the host once that has run out, and stores a new acceptance.
 */
#include "rcollectionmanager.h"

#include "huxcollection.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rsettingsfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char *const AgreementGroup = "Agreement";
// Used when LastAgreeDate is missing: it lies so far back that the default interval has long run
// out, and the first check asks.
const char *const NeverAgreed = "1970-01-01T00:00:00";

} // namespace

bool RCollectionManager::checkDataUsageAgreement()
{
    if (!m_collection)
        return true;
    const DataUsage usage = checkDataUsageAgreement(m_collection.get(), m_host->isQuiet());
    return usage != AgreementRefused && usage != AgreementDue;
}

RCollectionManager::DataUsage RCollectionManager::checkDataUsageAgreement(HUXCollection *collection,
                                                                          bool quiet)
{
    if (!collection)
        return NoAgreement;
    const QString path = collection->dataDirectory() + QStringLiteral(".agreement");
    if (!QFileInfo::exists(path))
        return NoAgreement;

    RSettingsFile file(path, "UTF-8", QLatin1String(AgreementGroup));
    const QString stored =
        file.stringValue(QStringLiteral("LastAgreeDate"), QLatin1String(NeverAgreed));
    const int interval = file.intValue(QStringLiteral("IntervalDays"), 30);
    file.setIntValue(QStringLiteral("IntervalDays"), interval);

    // Calendar days between the two local dates; a date that cannot be read
    // is no distance at all, so only an interval of 0 or less asks then.
    const QDateTime now = m_clock();
    const QDateTime last = QDateTime::fromString(stored.trimmed(), Qt::ISODate);
    const qint64 days = last.isValid() ? last.date().daysTo(now.date()) : 0;
    // With an interval of 30, an agreement given on the 1st still holds on the 30th (29 days) and
    // is due on the 31st (30 days).
    const bool due = days >= interval;

    DataUsage usage = AgreementValid;
    if (due) {
        // An agreement needs somebody to agree: a command file cannot.
        if (quiet) {
            usage = AgreementDue;
            m_host->addSessionLogLine(
                RCollectionManagerHost::LogFailure,
                QStringLiteral("Opening %1: the data usage agreement needs acceptance, which a "
                               "quiet run cannot give")
                    .arg(QDir::toNativeSeparators(collection->path())));
        } else {
            usage = m_host->agreeToDataUsage(QStringLiteral("Data Usage Agreement"),
                                             file.stringValue(QStringLiteral("Text")))
                        ? AgreementAccepted
                        : AgreementRefused;
        }
        // Only an acceptance moves the date. After a refusal or a quiet run the old date stays, so
        // the next check finds the agreement due again.
        if (usage == AgreementAccepted)
            file.setValue(QStringLiteral("LastAgreeDate"), now.toString(Qt::ISODate));
    }
    if (file.isModified())
        file.save();
    return usage;
}
