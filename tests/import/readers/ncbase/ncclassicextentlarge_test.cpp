// A classic header larger than the first piece of the file that is read
// (64 KiB): its walk runs out of bytes, reads zeros where the rest of the
// header lies, and was taken for a header against the format, so that the
// readers refused whole files of many variables as damaged.

#include "ncclassicextent.h"
#include "ncfixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ncclassicextentlarge_test {

TEST(NcClassicExtentLarge, AHeaderBeyondTheFirstPieceIsWalkedWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString cdl = QStringLiteral("netcdf big {\ndimensions:\n\tn = 2 ;\nvariables:\n");
    for (int i = 0; i < 1500; ++i)
        cdl += QStringLiteral("\tfloat variable_with_a_long_name_%1(n) ;\n"
                              "\t\tvariable_with_a_long_name_%1:long_name = \"a long name of variable %1\" ;\n")
                   .arg(i);
    cdl += QStringLiteral("}\n");
    for (const char *kind : {"nc3", "nc6", "nc5"}) {
        SCOPED_TRACE(kind);
        QString error;
        const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("big_") + QLatin1String(kind), cdl,
                                               QLatin1String(kind), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        const NcClassicExtent e = ncClassicExtent(file);
        EXPECT_TRUE(e.known);
        EXPECT_FALSE(e.headerDamaged);
        EXPECT_FALSE(e.headerBeyondFile);
        EXPECT_TRUE(e.truncated.isEmpty());
        EXPECT_TRUE(ncClassicHeaderSafe(file));
    }
}

} // namespace ncclassicextentlarge_test
