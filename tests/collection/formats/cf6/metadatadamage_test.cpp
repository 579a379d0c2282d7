// A station record whose lengths no longer agree with its per-variable
// counts and flag bytes (a count lowered to 0, the counts zeroed, a length
// raised) lays its block parts at the wrong places: the open refuses such a
// collection, and where the open does not read every record the station
// read must fail with the station and what was found, and the stations
// around it, of the same shape, must still read right (in CF5 and CF6, which
// share the block reader).

#include "pcf5collection.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace binarytest;

namespace metadatadamage_test {

namespace {

constexpr int RunLength = 8;
constexpr int Samples = 4;
constexpr int Damaged = 3;
// CF6 only: the station with error values of temperature.
constexpr int WithErrors = 5;

constexpr int FlagBytesField = 8;
constexpr int ValueBytesField = 12;
constexpr int ErrorBytesField = 20;

struct Made
{
    QByteArray metadata;
    int headerBytes = 0;
    int recordLength = 0;
    int countsField = 0;
};

Made makeRun(const QString &path, const QString &dataFile, bool cf6)
{
    Made m;
    {
        std::unique_ptr<HUXCollection> c =
            createCollection(path, cf6 ? QString() : QLatin1String(HUXCollection::CF5Hint),
                             mandatoryMeta(cf6 ? 102 : 101), profileVariables());
        if (!c)
            return m;
        HUXStation s(c.get(), 100);
        for (int i = 0; i < RunLength; ++i) {
            fillProfile(s, *c, QStringLiteral("S%1").arg(i), Samples, i);
            if (cf6 && i == WithErrors) {
                const QVector<double> errors(Samples, 0.5);
                if (s.setErrorValues(c->variable(1), Samples, errors.constData()) != HUX::NoErr)
                    return m;
            }
            if (append(s, *c) != HUX::NoErr)
                return m;
        }
        m.recordLength = static_cast<PCF5Collection *>(c->backEnd())->recordLength();
    }
    m.metadata = testsupport::readBytes(dataFile);
    m.headerBytes = m.metadata.size() - m.recordLength * RunLength;
    m.countsField = cf6 ? 28 : 20;
    return m;
}

} // namespace

TEST(MetadataDamage, LengthsThatTheCountsAndFlagsDoNotGiveFailTheirStation)
{
    for (const bool cf6 : {false, true}) {
        SCOPED_TRACE(cf6 ? "CF6" : "CF5");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("run.hux"));
        const QString metadataFile = dir.filePath(QStringLiteral("run.Data/metadata"));
        const Made m = makeRun(path, metadataFile, cf6);
        ASSERT_GT(m.recordLength, 0);
        ASSERT_GT(m.headerBytes, 0);
        const int valueBytes = int32At(m.metadata, m.headerBytes + m.recordLength * Damaged + ValueBytesField);
        const int flagBytes = int32At(m.metadata, m.headerBytes + m.recordLength * Damaged + FlagBytesField);
        const struct
        {
            const char *what;
            int station;
            int field;
            QByteArray bytes;
        } cases[] = {
            {"count of temperature lowered to 0", Damaged, m.countsField + 4, le32(0)},
            {"every count zeroed", Damaged, m.countsField, QByteArray(12, '\0')},
            {"flag bytes raised", Damaged, FlagBytesField, le32(flagBytes + Samples)},
            {"value bytes raised", Damaged, ValueBytesField, le32(valueBytes + 8)},
            {"error bytes beyond the flagged variable", WithErrors, ErrorBytesField, le32(4 * Samples + 4)},
        };
        for (const auto &k : cases) {
            if (!cf6 && k.field == ErrorBytesField)
                continue;
            SCOPED_TRACE(k.what);
            ASSERT_TRUE(testsupport::writeBytes(metadataFile, m.metadata));
            ASSERT_TRUE(patchFile(metadataFile, m.headerBytes + static_cast<qint64>(m.recordLength) * k.station + k.field,
                                  k.bytes));
            // The open that reads every record refuses the collection with
            // the same words.
            QFile::remove(dir.filePath(QStringLiteral("run.Data/inventory")));
            {
                HUXCollection refused(path, QString());
                HUX::clearLastError();
                EXPECT_EQ(refused.open(1, QString()), HUX::CollOpenErr);
                EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("station %1 ").arg(k.station)))
                    << qPrintable(HUX::lastErrorText());
                EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("lengths")))
                    << qPrintable(HUX::lastErrorText());
            }
            // One that reads the first and the last record only leaves the
            // damaged record to the station reads.
            ASSERT_TRUE(writeLaterInventoryCache(dir.filePath(QStringLiteral("run.Data"))));
            std::unique_ptr<HUXCollection> c(new HUXCollection(path, QString()));
            ASSERT_EQ(c->open(1, QString()), HUX::CollReadOnly);
            // Both station reads: the record and block in one (readData
            // alone) and the header first, as the views read.
            for (const bool headerFirst : {false, true}) {
                SCOPED_TRACE(headerFirst ? "header first" : "whole");
                HUXStation s(c.get(), 100);
                for (int i = 0; i < RunLength; ++i) {
                    HUX::clearLastError();
                    const HUX::Status header = headerFirst ? s.readHeader(i) : HUX::NoErr;
                    const HUX::Status status = header == HUX::NoErr ? s.readData(i) : header;
                    if (i == k.station) {
                        EXPECT_EQ(status, HUX::CollReadErr);
                        const QString error = HUX::lastErrorText();
                        EXPECT_TRUE(error.contains(QStringLiteral("station %1").arg(i))) << qPrintable(error);
                        EXPECT_TRUE(error.contains(QStringLiteral("lengths"))) << qPrintable(error);
                        EXPECT_EQ(s.varValues(c->variable(1), false), nullptr);
                        continue;
                    }
                    ASSERT_EQ(status, HUX::NoErr) << i << " " << qPrintable(HUX::lastErrorText());
                    ASSERT_EQ(s.sampleCount(), Samples);
                    const double *temp = s.varValues(c->variable(1), false);
                    ASSERT_TRUE(temp);
                    EXPECT_EQ(temp[Samples - 1], i + Samples - 1.0) << i;
                    const double *sal = s.varValues(c->variable(2), false);
                    ASSERT_TRUE(sal);
                    EXPECT_DOUBLE_EQ(sal[1], 35.01) << i;
                    EXPECT_EQ(s.hasErrorValues(1), cf6 && i == WithErrors) << i;
                }
            }
        }
    }
}

} // namespace metadatadamage_test
