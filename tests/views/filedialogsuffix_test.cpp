// The save dialog's suffix rule as an image save meets it: a name typed with
// the suffix of one of the offered types keeps it whatever filter is
// selected ("page.tif" under the GIF filter stays "page.tif"); only a name
// without an offered suffix gets the selected filter's.

#include "dialoghelpers.h"
#include "fileutils.h"

#include "modaldriver.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace filedialogsuffix_test {

namespace {

using modaltest::ModalDriver;

const QStringList ImageDescriptions{QStringLiteral("PostScript"), QStringLiteral("TIFF"),
                                    QStringLiteral("JPEG"), QStringLiteral("GIF"),
                                    QStringLiteral("PNG")};
const QStringList ImagePatterns{QStringLiteral("*.eps"), QStringLiteral("*.tif"),
                                QStringLiteral("*.jpg"), QStringLiteral("*.gif"),
                                QStringLiteral("*.png")};

TEST(FileDialogSuffix, TypedSuffixOfAnOfferedTypeIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString filters = fileFilterList(ImageDescriptions, ImagePatterns);
    struct Case {
        const char *selected; // suffix of the selected filter
        const char *typed;
        const char *saved;
    };
    const Case cases[] = {
        {".gif", "page.tif", "page.tif"},
        {".gif", "page.TIF", "page.TIF"},
        {".tif", "page.png", "page.png"},
        {".eps", "page.jpg", "page.jpg"},
        {".gif", "page", "page.gif"},
        {".gif", "page.gif", "page.gif"},
        // A suffix that no offered type has is no choice of type.
        {".png", "page.txt", "page.txt.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " under " << c.selected);
        const QString selected =
            fileFilterForSuffix(ImageDescriptions, ImagePatterns, QString::fromLatin1(c.selected));
        ASSERT_FALSE(selected.isEmpty());
        ModalDriver driver;
        const QString typed = dir.filePath(QString::fromLatin1(c.typed));
        QString shownFilter;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            shownFilter = dialog->selectedNameFilter();
            dialog->selectFile(typed);
            static_cast<QDialog *>(dialog)->accept();
        });
        QString path = dir.filePath(QStringLiteral("custom_image") + QString::fromLatin1(c.selected));
        EXPECT_EQ(runFileDialog(QStringLiteral("Save Image"), SaveProposedFileMode, filters, nullptr,
                                QString(), path, true, selected),
                  1);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(shownFilter, selected);
        EXPECT_EQ(path.toStdString(), dir.filePath(QString::fromLatin1(c.saved)).toStdString());
    }
}

TEST(FileDialogSuffix, FilterSuffixOfAName)
{
    struct Case {
        const char *name;
        const char *filter;
        bool has;
    };
    const Case cases[] = {
        {"page.tif", "TIFF (*.tif *.TIF)", true},
        {"page.Tif", "TIFF (*.tif)", true},
        {"page.tif.gz", "TIFF (*.tif *.TIF)", false},
        {"pagetif", "TIFF (*.tif)", false},
        {"page.tif", "All files (*)", false},
        {"page.tif", "All files (*.*)", false},
        {"data_hy1.csv", "WHP bottle files (*_hy1.csv)", false},
        {"page.tif", "No brackets *.tif", false},
        {"page.tif", "Images (with brackets) (*.png *.tif)", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hasFilterSuffix(QString::fromLatin1(c.name), QString::fromLatin1(c.filter)), c.has)
            << c.name << " " << c.filter;
}

} // namespace

} // namespace filedialogsuffix_test
