// A collection that cannot be opened in the window: the warning keeps its
// text and shows what failed where, as the storage recorded it, below it.

#include "rmainwindow.h"

#include "../views/modaldriver.h"
#include "../views/viewscollection.h"
#include "stagedwindow.h"

#include "rcollectionmanager.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace openrefusal_test {

class OpenRefusal : public stagedwindow::StagedWindowTest<>
{
};

TEST_F(OpenRefusal, TheWarningShowsWhichFileIsDamagedAndHow)
{
    QDir().mkpath(dir + QStringLiteral("data"));
    for (const char *name : {"Flipped", "Cut"})
        ASSERT_TRUE(viewstest::makeViewsCollection(dir + QStringLiteral("data/%1.hux").arg(QLatin1String(name)), 3));
    const QString flipped = dir + QStringLiteral("data/Flipped.Data/metadata");
    {
        QFile file(flipped);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.read(6), QByteArray("HUXCF6"));
        file.seek(0);
        file.write("X");
    }
    const QString cut = dir + QStringLiteral("data/Cut.Data/metadata");
    ASSERT_TRUE(QFile::resize(cut, 20));
    const struct
    {
        const char *what;
        QString path;
        QString text;   // the warning's own text
        QString detail; // below it
    } cases[] = {
        {"metadata flipped", dir + QStringLiteral("data/Flipped.hux"), QStringLiteral("could not be opened!"),
         flipped + QStringLiteral(": does not begin with HUXCF6")},
        {"metadata cut", dir + QStringLiteral("data/Cut.hux"), QStringLiteral("could not be opened!"),
         cut + QStringLiteral(": header shorter than its 34 bytes")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        w->setQuiet(false);
        modaltest::ModalDriver driver;
        QString text;
        QString detail;
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            detail = box->informativeText();
            box->accept();
        });
        EXPECT_FALSE(w->collectionManager()->openCollection(c.path, QString(), 3));
        w->setQuiet(true);
        EXPECT_TRUE(text.contains(c.text)) << text.toStdString();
        EXPECT_EQ(detail.toStdString(), c.detail.toStdString());
        EXPECT_EQ(driver.unexpected(), 0);
    }
}

} // namespace openrefusal_test
