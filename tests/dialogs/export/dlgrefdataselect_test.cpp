// The reference data choice on layouts written by the estimator itself:
// which sets are listed (A.oal and b.oal, not c.d.oal without a c.oal),
// the title from the identification file, the names following the current
// entry, the path handed back, and a folder without any set.

#include "dlgrefdataselect.h"

#include "modaldriver.h"
#include "restimator.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgrefdataselect_test {

namespace {

class RefDataTest : public ::testing::Test
{
protected:
    void layout(const QString &base, const QString &z, const QString &x, const QString &y)
    {
        REstimator writer(4, x, y, z, false, false, false, false);
        ASSERT_EQ(writer.writeOalFile(dir.filePath(base), 0.0, 10.0, 10, 0, -5.0, 5.0, 10, 0), 0);
    }
    void text(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(RefDataTest, ListsTheSetsWhoseLayoutReadsAndHandsBackTheChosenOne)
{
    layout(QStringLiteral("b"), QStringLiteral("Oxygen"), QStringLiteral("Longitude"),
           QStringLiteral("Depth"));
    layout(QStringLiteral("A"), QStringLiteral("Salinity"), QStringLiteral("Latitude"),
           QStringLiteral("Pressure"));
    layout(QStringLiteral("c.d"), QStringLiteral("Nitrate"), QStringLiteral("Time"),
           QStringLiteral("Depth"));
    text("ExportID.txt", "WOA 2018\nmore\n");
    REstimator estimator;
    QString first, result = QStringLiteral("untouched");
    DlgRefDataSelect d(nullptr, dir.filePath(QStringLiteral("ExportID.txt")), &estimator, &first,
                       &result);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Reference Data from WOA 2018 set"));
    EXPECT_EQ(first, QStringLiteral("WOA 2018"));
    ASSERT_EQ(d.list()->count(), 2);
    EXPECT_EQ(d.list()->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(d.list()->item(1)->text(), QStringLiteral("b"));
    EXPECT_EQ(d.zEdit()->text(), QStringLiteral("Salinity"));
    EXPECT_EQ(estimator.xTitle, QStringLiteral("Latitude"));

    // A key press moves the current entry: the names follow it.
    d.list()->setCurrentRow(1);
    EXPECT_EQ(d.zEdit()->text(), QStringLiteral("Oxygen"));
    EXPECT_EQ(d.xEdit()->text(), QStringLiteral("Longitude"));
    EXPECT_EQ(d.yEdit()->text(), QStringLiteral("Depth"));
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(result, dir.path() + QStringLiteral("/b"));
    EXPECT_EQ(estimator.title, QStringLiteral("Oxygen"));
    EXPECT_EQ(estimator.yTitle, QStringLiteral("Depth"));
}

TEST_F(RefDataTest, AFolderWithoutSetsWarnsAndRejects)
{
    text("ExportID.txt", "\n");
    text("broken.oal", "");
    REstimator estimator;
    QString first = QStringLiteral("kept"), result;
    DlgRefDataSelect d(nullptr, dir.filePath(QStringLiteral("ExportID.txt")), &estimator, &first,
                       &result);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Reference Data"));
    EXPECT_EQ(first, QString());
    modaltest::ModalDriver driver;
    QString shown;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        shown = box->windowTitle() + QLatin1Char('|') + box->text();
        box->accept();
    });
    EXPECT_EQ(d.exec(), int(QDialog::Rejected));
    EXPECT_EQ(shown, QStringLiteral("Select Reference Data|No reference data files found!"));
    EXPECT_EQ(result, QString());
    EXPECT_EQ(driver.unexpected(), 0);
}

// Each layout file is one entry under its name up to the first dot, whose
// names come from that name's own layout: a.b.oal beside a.oal is listed
// as a second "a".
TEST_F(RefDataTest, EachLayoutFileIsListedUnderItsNameBeforeTheFirstDot)
{
    layout(QStringLiteral("a"), QStringLiteral("Salinity"), QStringLiteral("Latitude"),
           QStringLiteral("Pressure"));
    layout(QStringLiteral("a.b"), QStringLiteral("Nitrate"), QStringLiteral("Time"),
           QStringLiteral("Depth"));
    text("ExportID.txt", "WOA\n");
    REstimator estimator;
    QString result;
    DlgRefDataSelect d(nullptr, dir.filePath(QStringLiteral("ExportID.txt")), &estimator, nullptr,
                       &result);
    ASSERT_EQ(d.list()->count(), 2);
    EXPECT_EQ(d.list()->item(0)->text(), QStringLiteral("a"));
    EXPECT_EQ(d.list()->item(1)->text(), QStringLiteral("a"));
    d.list()->setCurrentRow(1);
    EXPECT_EQ(d.zEdit()->text(), QStringLiteral("Salinity"));
    d.okButton()->click();
    EXPECT_EQ(result, dir.path() + QStringLiteral("/a"));
}

} // namespace

} // namespace dlgrefdataselect_test
