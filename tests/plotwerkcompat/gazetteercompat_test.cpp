// A gazetteer file laid out for both readers reads the same in the
// program's map gazetteer and in the drawing library's loader: the same
// features in the same order with the same names, types, parts and points.

#include "plotwerk.h"
#include "platform.h"
#include "rgazetteer.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>

namespace gazetteercompat_test {

TEST(GazetteerCompat, BothReadersReadTheSameFeatures)
{
    const QString path = testsupport::dataPath(QStringLiteral("gazetteer/both.gzt"));
    RGazetteer program(nullptr, path, 1, 6, 0.9, 10);

    GazetteerSet library;
    std::memset(&library, 0, sizeof library);
    ASSERT_EQ(GazetteerLoad(QFile::encodeName(path).constData(), &library), 6);
    ASSERT_EQ(program.featureCount(), library.featureCount);

    for (int f = 0; f < library.featureCount; ++f) {
        const RGazetteerFeature *feature = program.feature(f);
        ASSERT_TRUE(feature);
        // The library keeps the bytes, the program decodes them.
        EXPECT_EQ(feature->name, Platform::fromLocal8Bit(library.names + library.nameOffset[f])) << f;
        EXPECT_EQ(feature->type, Platform::fromLocal8Bit(library.types + library.typeOffset[f])) << f;
        const int16_t *pieces = library.pieces + library.firstPiece[f];
        ASSERT_EQ(feature->pieces.size(), pieces[0]) << f;
        int point = library.firstPoint[f];
        for (int k = 0; k < pieces[0]; ++k) {
            const QPolygonF &piece = *feature->pieces[k];
            ASSERT_EQ(piece.size(), pieces[1 + k]) << f << " part " << k;
            for (const QPointF &p : piece) {
                // The program holds longitudes east of 0.
                const double lon = library.lon[point] < 0 ? library.lon[point] + 360.0 : library.lon[point];
                EXPECT_NEAR(p.x(), lon, 1e-4) << f << " part " << k;
                EXPECT_NEAR(p.y(), library.lat[point], 1e-5) << f << " part " << k;
                ++point;
            }
        }
    }
    GazetteerFree(&library);
}

} // namespace gazetteercompat_test
