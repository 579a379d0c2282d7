// After a DIVA job the window's field is DIVA's throughout: estimate and
// error come from DIVA and the weighted average's spread is gone with the
// weighted-average field, so point queries give no spread and the outlier
// rejection does not judge DIVA's field by the old spread.

#include "huxerror.h"
#include "missingvalues.h"
#include "rdivahost.h"
#include "rdivamanager.h"
#include "rsettingsfile.h"
#include "testdivawindow.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace divaspread_test {

namespace {

class SpreadDivaHost : public RDivaHost
{
public:
    QString homeFolder() const override { return home; }
    QString programFolder() const override { return programs; }
    QString userFolder() const override { return user; }
    void showMessageBox(const QString &, const QString &, const QString &, int) override {}

    QString home, programs, user;
};

constexpr float OldSpread = 0.25f;

} // namespace

TEST(DivaSpread, TheJobLeavesNoWeightedAverageSpreadBehind)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + QLatin1Char('/');
    SpreadDivaHost host;
    host.home = root + QStringLiteral("home/");
    host.user = root + QStringLiteral("user/");
    host.programs = root + QStringLiteral("programs/");
    ASSERT_TRUE(QDir().mkpath(host.home));
    ASSERT_TRUE(testsupport::writeBytes(host.user + QStringLiteral("bathymetry/")
                                            + QLatin1String(RDivaManager::BathymetryCheckFile),
                                        QByteArray()));
    ASSERT_TRUE(QDir().mkpath(host.programs + QStringLiteral("diva")));
    for (const char *name : {"diva", "generopt"}) {
        const QString target = host.programs + QStringLiteral("diva/") + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_DIVA_STANDIN), target));
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner
                                                      | QFile::ExeOwner));
    }
    RSettingsFile settings(root + QStringLiteral("settings.txt"), "UTF-8");
    RDivaManager manager(&host, &settings, QStringLiteral("diva/diva"), QStringLiteral("diva/generopt"));
    manager.setProgramTimeout(20000);
    ASSERT_TRUE(manager.isAvailable()) << qPrintable(manager.unavailableText());

    // The window's weighted-average field before the job: estimate 7,
    // error 0.5 and a spread of 0.25 at every node.
    TestDivaWindow window;
    REstimator &e = window.estimator;
    const int nodes = e.nx * e.ny;
    for (int k = 0; k < nodes; ++k)
        e.spread[k] = OldSpread;
    e.gridValid = true;
    const auto results = manager.runJobs({&window});
    ASSERT_EQ(results.size(), 1);
    ASSERT_TRUE(results[0].ok) << qPrintable(results[0].detail);
    ASSERT_FALSE(window.fieldUnchanged());

    // A point query inside the grid: DIVA's estimate and error, no spread.
    float error = -1.0f, spread = -1.0f;
    const double x = 2.5, y = 1.25;
    const double estimate = e.interpolate(x, y, &error, &spread);
    // The node values i + 10 j, bilinear between the nodes.
    EXPECT_NEAR(estimate, 2.5 + 10.0 * 1.25, 1e-9);
    EXPECT_NE(error, TestDivaWindow::OldError);
    EXPECT_EQ(spread, float(HUX::MissingValue)) << "the weighted average's spread is no spread of DIVA's field";
    for (int k = 0; k < nodes; ++k)
        ASSERT_EQ(e.spread[k], float(HUX::MissingValue)) << k;

    // A datum well off DIVA's field is not judged by the old spread: the
    // rejection has no measure for this field and rejects nothing.
    e.value[13] += 1.0;
    EXPECT_EQ(e.rejectOutliers(1.5, 0.0, 10.0, 0.0, 5.0), 0);
    EXPECT_TRUE(e.use[13]);
}

} // namespace divaspread_test
