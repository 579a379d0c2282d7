// Sections, palettes and graphics-object files named by a FIFO: each load
// is refused at once with a message naming the file, never an open that
// waits for a writer.

#include "fifowatch.h"
#include "rcolorpalette.h"
#include "rgobject.h"
#include "rsection.h"

#include <huxerror.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fifoloads_test {

TEST(FifoLoads, SectionPaletteAndGraphicsObjectsRefuseAFifo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString section = dir.filePath(QStringLiteral("pipe.sec"));
    const QString palette = dir.filePath(QStringLiteral("pipe.pal"));
    const QString objects = dir.filePath(QStringLiteral("pipe.gob"));
    for (const QString &fifo : {section, palette, objects})
        ASSERT_TRUE(fifowatch::makeFifo(fifo));
    fifowatch::FifoWatch watch({section, palette, objects}, std::chrono::seconds(10));

    HUX::clearLastError();
    RSection s(nullptr);
    EXPECT_FALSE(s.load(section));
    EXPECT_TRUE(HUX::lastErrorText().contains(section + QStringLiteral(": is a FIFO (named pipe), not a regular file")))
        << HUX::lastErrorText().toStdString();

    HUX::clearLastError();
    RColorPalette p;
    EXPECT_FALSE(p.load(palette));
    EXPECT_TRUE(HUX::lastErrorText().contains(palette + QStringLiteral(": is a FIFO (named pipe), not a regular file")))
        << HUX::lastErrorText().toStdString();

    int version = -1;
    EXPECT_EQ(RGObject::openGobFile(objects, &version), nullptr);
    EXPECT_FALSE(watch.stop()) << "a load waited on the FIFO";
}

} // namespace fifoloads_test
