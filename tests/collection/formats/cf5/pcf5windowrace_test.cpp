// A station stored in place while another thread reads the collection: the
// reader must not fill the read-ahead window from the old bytes between the
// writer's drop of the window and its write, or later reads of the run are
// served the old station.

#include "pcf5collection.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "support/binarycollections.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

using namespace binarytest;

namespace pcf5windowrace_test {

constexpr int Stations = 40;
constexpr int Edited = 20;

// The first temperature of every station, read one after the other as a
// run (the reads a list or a map make).
std::vector<double> firstTemperatures(HUXCollection &c)
{
    std::vector<double> out;
    HUXStation s(&c, 100);
    for (int i = 0; i < c.stationCount(); ++i) {
        if (s.readData(i) != HUX::NoErr) {
            out.push_back(-1.0);
            continue;
        }
        out.push_back(s.value(c.variable(1), 0, nullptr, false));
    }
    return out;
}

TEST(CF5WindowRace, ReaderBetweenDropAndWriteSeesTheNewStation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<HUXCollection> c =
        createCollection(dir.filePath(QStringLiteral("coll.hux")), QLatin1String(HUXCollection::CF5Hint),
                         mandatoryMeta(101), profileVariables());
    ASSERT_TRUE(c);
    HUXStation s(c.get(), 100);
    for (int i = 0; i < Stations; ++i) {
        fillProfile(s, *c, QString::number(i), 5, double(i));
        ASSERT_EQ(append(s, *c), HUX::NoErr);
    }
    auto *back = dynamic_cast<PCF5Collection *>(c->backEnd());
    ASSERT_NE(back, nullptr);

    // At the first drop of the data window the reader thread runs through
    // every station; the writer waits a while for it. A writer that holds the
    // window's lock keeps the reader waiting until its bytes are written.
    std::thread reader;
    std::vector<double> seenByReader;
    bool started = false;
    back->setWindowDropHook([&](bool metadata) {
        if (metadata || started)
            return;
        started = true;
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        reader = std::thread([&, done]() {
            seenByReader = firstTemperatures(*c);
            done->set_value();
        });
        finished.wait_for(std::chrono::milliseconds(500));
    });

    ASSERT_EQ(s.readData(Edited), HUX::NoErr);
    fillProfile(s, *c, QString::number(Edited), 5, 500.0);
    ASSERT_EQ(s.write(Edited, false, false), HUX::NoErr);
    back->setWindowDropHook(nullptr);
    ASSERT_TRUE(started);
    reader.join();
    ASSERT_EQ(seenByReader.size(), size_t(Stations));

    const std::vector<double> seen = firstTemperatures(*c);
    ASSERT_EQ(seen.size(), size_t(Stations));
    for (int i = 0; i < Stations; ++i)
        EXPECT_DOUBLE_EQ(seen[size_t(i)], i == Edited ? 500.0 : double(i)) << "station " << i;
}

} // namespace pcf5windowrace_test
