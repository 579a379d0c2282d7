// The two real CNV casts imported quietly into a new collection.
#include "cnvfixture.h"

using namespace importrun;

namespace {

class RealCnv : public cnv::SeabirdRunTest
{
};

TEST_F(RealCnv, Smoke)
{
    const RunResult r = importCnv({testsupport::dataPath(QStringLiteral("import/seabird/sbe9_seasave530a_sta0860.cnv"))});
    std::cerr << logText(r) << std::endl;
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    for (auto it = r.stored.units.cbegin(); it != r.stored.units.cend(); ++it)
        std::cerr << it.key().toStdString() << " [" << it.value().toStdString() << "]\n";
    for (const StoredStation &s : r.stored.stations) {
        std::cerr << s.cruise.toStdString() << "|" << s.label.toStdString() << "|" << s.lon << " " << s.lat << " " << s.year << " " << s.samples << "\n";
        for (auto it = s.meta.cbegin(); it != s.meta.cend(); ++it)
            std::cerr << "  " << it.key().toStdString() << "=" << it.value().toStdString() << "\n";
    }
}

} // namespace
