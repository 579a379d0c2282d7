/*
 * Decides whether the open collection may be used, from an acceptance date kept in its agreement
 * file. Without a collection or such a file the answer is yes and nobody is asked. Otherwise the
 * age of the date is compared with an interval, the host asks the user when it is due, and changed
 * settings are saved before the answer is returned.
 */
#include "rcollectionmanager.h"

#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rsettingsfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char *const AgreementGroup = "Agreement";
const char *const NeverAgreed = "1970-01-01T00:00:00";

} // namespace

bool RCollectionManager::checkDataUsageAgreement()
{
    if (!m_collection)
        return true;
    const QString path = m_collection->dataDirectory() + QStringLiteral(".agreement");
    if (!QFileInfo::exists(path))
        return true;

    RSettingsFile file(path, "UTF-8", QLatin1String(AgreementGroup));
    const QString stored =
        file.stringValue(QStringLiteral("LastAgreeDate"), QLatin1String(NeverAgreed));
    const int interval = file.intValue(QStringLiteral("IntervalDays"), 30);
    // Writing the value back gives a file without this key the default of 30 days.
    file.setIntValue(QStringLiteral("IntervalDays"), interval);

    // A date that cannot be read, or one after today (the clock was set
    // back, or the file was edited), proves no acceptance: ask again.
    const QDateTime now = m_clock();
    const QDateTime last = QDateTime::fromString(stored.trimmed(), Qt::ISODate);
    bool due = true;
    if (last.isValid()) {
        // Whole calendar days count, not hours: with an interval of 30, day 29 passes and day 30
        // asks again. An interval of 0 asks every time.
        const qint64 days = last.date().daysTo(now.date());
        due = days < 0 || days >= interval;
    }

    bool agreed = true;
    if (due) {
        // An agreement needs somebody to agree: a command file cannot.
        agreed = !m_host->isQuiet()
                 && m_host->agreeToDataUsage(QStringLiteral("Data Usage Agreement"),
                                          file.stringValue(QStringLiteral("Text")));
        if (m_host->isQuiet())
            m_host->addSessionLogLine(
                RCollectionManagerHost::LogFailure,
                QStringLiteral("Opening %1: the data usage agreement needs acceptance, which a "
                               "quiet run cannot give")
                    .arg(QDir::toNativeSeparators(m_collection->path())));
        // A refusal keeps the old date, so the next check asks again.
        if (agreed)
            file.setValue(QStringLiteral("LastAgreeDate"), now.toString(Qt::ISODate));
    }
    if (file.isModified())
        file.save();
    return agreed;
}
