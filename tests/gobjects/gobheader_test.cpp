// Graphics-object files at the edges of their header and text lines: the
// version is whatever number stands at the header's seventh character, and
// a text value ends at the line's first carriage return.
#include "rannotationex.h"
#include "rgobject.h"
#include "rgobreader.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace gobheader_test {

namespace {

class GobHeaders : public ::testing::Test
{
protected:
    QImage device{400, 300, QImage::Format_ARGB32};
    RWindow plot{nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                 static_cast<QPaintDevice *>(&device)};
    RWindow canvas{nullptr, static_cast<QPaintDevice *>(&device)};
    QTemporaryDir dir;

    const RAnnotationEx *readOne(const QByteArray &bytes, int *version)
    {
        const QString path = dir.filePath(QStringLiteral("h.gob"));
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        RGobReader reader(&plot, &canvas);
        if (reader.read(path) != 1)
            return nullptr;
        *version = reader.version;
        return dynamic_cast<const RAnnotationEx *>(plot.gobjects.last());
    }
};

const QByteArray AnnotationBlock = ":ANNOTATION\nText=%1\nclip=0\niOrder=1\nisFixed=0\nx=3\ny=4\n"
                                   "ptSize=12\nOrientation=0\ntextAlign=5\ntextColor=1\n"
                                   "bckgrdColor=-1\nframeColor=2\nframeWidth=4\n";

} // namespace

// A negative number is a version below 3: no "coordinates" keys, old width
// codes; the opener and the reader agree on it.
TEST_F(GobHeaders, ANegativeVersionIsAnOldOne)
{
    const QByteArray bytes =
        "%GOB1.-1 graphics objects\n\n" + QByteArray(AnnotationBlock).replace("%1", "old");
    const QString path = dir.filePath(QStringLiteral("old.gob"));
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));
    int version = 0;
    FILE *f = RGObject::openGobFile(path, &version);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(version, -1);

    const RAnnotationEx *a = readOne(bytes, &version);
    ASSERT_TRUE(a);
    EXPECT_EQ(version, -1);
    EXPECT_EQ(a->text, "old");
    EXPECT_EQ(a->frameWidth, 5); // old width code 4
}

// A carriage return inside a text line of a line-feed file ends the value.
TEST_F(GobHeaders, ATextValueEndsAtItsFirstCarriageReturn)
{
    int version = 0;
    const QByteArray block = QByteArray(AnnotationBlock)
                                 .replace("%1", "kept\rdropped")
                                 .replace("clip=0", "coordinates=1\nclip=0");
    const RAnnotationEx *a = readOne("%GOB1.04 graphics objects\n\n" + block, &version);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "kept");
    EXPECT_EQ(a->x, 3);
}

} // namespace gobheader_test
