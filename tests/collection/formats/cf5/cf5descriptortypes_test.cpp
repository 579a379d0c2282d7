// CF5 collections with what a damaged descriptor or a failed text read
// leaves behind: a value type that is no known type is refused at opening,
// and texts that cannot be read take no room in the station.

#include "pcf5collection.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "pstation.h"
#include "rrecordbuffer.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using namespace binarytest;

namespace cf5descriptortypes_test {

const QString CF5 = QLatin1String(HUXCollection::CF5Hint);

// A station whose value buffer the test can watch.
class WatchedStation : public HUXStation
{
public:
    using HUXStation::HUXStation;
    using HUXStation::record;
};

// The fixture leaves one sound collection on disk with a single station of five samples and a text
// column, Note, that is declared but never filled. It also keeps the descriptor's bytes, so each
// damaged variant starts from the same good text.
class CF5DescriptorTypes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QList<HUXVariable *> data = profileVariables();
        data.append(dataVariable(QStringLiteral("Note"), V::TEXT, 8));
        std::unique_ptr<HUXCollection> c = createCollection(path(), CF5, mandatoryMeta(101), data);
        ASSERT_TRUE(c);
        HUXStation s(c.get(), 100);
        // Depth, temperature and salinity, but no notes.
        fillProfile(s, *c, QStringLiteral("S1"), 5);
        ASSERT_EQ(append(s, *c), HUX::NoErr);
        c.reset();
        goodDescriptor = testsupport::readBytes(path());
    }

    QString path() const { return dir.filePath(QStringLiteral("coll.hux")); }

    QTemporaryDir dir;
    QByteArray goodDescriptor;
};

TEST_F(CF5DescriptorTypes, UnknownValueTypesAreRefusedWithTheEntry)
{
    // The fields of an entry are split at ";", and the third is the value type. So
    // "Note;;TEXT:8;8;" yields the type "TEXT:8", and "Depth;m;;" yields an empty one. The detail
    // must name both the entry and the type found.
    const struct
    {
        const char *what;
        const char *from;
        const char *to;
        const char *detail;
    } cases[] = {
        {"data variable of type BOGUS", "Temperature;degC;FLOAT;", "Temperature;degC;BOGUS;",
         "entry 0002 of [Variables] has the value type \"BOGUS\""},
        {"text data variable of an unknown type", "Note;;TEXT;8;", "Note;;TEXT:8;8;",
         "entry 0004 of [Variables] has the value type \"TEXT:8\""},
        {"data variable without a type", "Depth;m;FLOAT;", "Depth;m;;",
         "entry 0001 of [Variables] has the value type \"\""},
        {"meta variable of type BOGUS", "Cruise;;TEXT;", "Cruise;;BOGUS;",
         "of [Meta Variables] has the value type \"BOGUS\""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        QByteArray text = goodDescriptor;
        // Without this check a pattern that no longer matches would leave the descriptor sound,
        // and the open below would be tested on undamaged text.
        ASSERT_TRUE(text.contains(k.from));
        text.replace(k.from, k.to);
        ASSERT_TRUE(testsupport::writeBytes(path(), text));
        for (const int mode : {int(PCollection::ReadOnly), int(PCollection::ReadWrite)}) {
            // The error text is global, so it is cleared for each mode; otherwise a message from
            // the previous open could satisfy the checks below.
            HUX::clearLastError();
            HUXCollection c(path(), CF5);
            EXPECT_EQ(c.open(mode, QString()), HUX::CollOpenErr);
            EXPECT_EQ(c.variableCount(), 0);
            const QString error = HUX::lastErrorText();
            EXPECT_TRUE(error.contains(path())) << qPrintable(error);
            EXPECT_TRUE(error.contains(QLatin1String(k.detail))) << qPrintable(error);
        }
        // Even a read-write open that is refused must leave the damaged descriptor byte for byte
        // as it was.
        EXPECT_EQ(testsupport::readBytes(path()), text);
    }
    // Every type the writer gives opens.
    ASSERT_TRUE(testsupport::writeBytes(path(), goodDescriptor));
    HUXCollection c(path(), CF5);
    ASSERT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
    EXPECT_EQ(c.variable(3)->valueType(), V::TEXT);
}

TEST_F(CF5DescriptorTypes, TextsThatCannotBeReadTakeNoRoom)
{
    HUXCollection c(path(), CF5);
    ASSERT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
    WatchedStation s(&c, 100);
    ASSERT_EQ(s.readHeader(0), HUX::NoErr);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    HUXVariable *note = c.variable(3);
    ASSERT_EQ(note->valueType(), V::TEXT);
    RRecordBuffer *values = s.record()->dataValueBuffer();
    EXPECT_EQ(s.valueText(note, 0), QString());
    // The baseline is taken after the first request for a text, so only growth caused by repeated
    // requests counts as a failure.
    const int used = values->usedSize();
    const int capacity = values->capacity();
    // A text view asks for every sample, again and again.
    for (int i = 0; i < 20000; ++i) {
        // The index cycles through the station's five samples, 0 to 4. The loop stops at the first
        // growth, which is then reported once below instead of thousands of times.
        EXPECT_EQ(s.valueText(note, i % 5), QString());
        if (values->usedSize() != used)
            break;
    }
    EXPECT_EQ(values->usedSize(), used);
    EXPECT_EQ(values->capacity(), capacity);
    EXPECT_EQ(s.textValue(note, 0), nullptr);
    // The values that were read stay as they were.
    const double *depth = s.varValues(c.variable(0), false);
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth[4], 40.0);
}

} // namespace cf5descriptortypes_test
