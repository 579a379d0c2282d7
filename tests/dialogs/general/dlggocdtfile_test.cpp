// The graphics-file dialog: its title by the kind of file, the clipping it
// only shows, and a style change that leaves the stored symbol attributes
// of the file as they were.

#include "gobjectfixture.h"

#include "dlggocdtfile.h"
#include "rgraphicsfile.h"
#include "rview.h"
#include "rwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>

namespace gobjecttest {
namespace {

// Returns the first graphics file of the wanted kind in list order. The cast gives null for other
// objects, which are passed over, and the result is null when the window has no such file, so
// callers assert on it before use.
RGraphicsFile *fileOf(RWindow *w, bool cdt)
{
    for (RGObject *o : w->gobjects)
        if (auto *g = dynamic_cast<RGraphicsFile *>(o); g && g->isCdt == cdt)
            return g;
    return nullptr;
}

using DlgGOCdtfileTest = GObjectFixture;

// Runs the same single edit, the line width, on a CDT file and on a shapefile. The numbers in each
// case are the symbol attributes that have to read the same after OK.
TEST_F(DlgGOCdtfileTest, AStyleChangeKeepsTheSymbolAttributes)
{
    struct Case
    {
        bool cdt;
        const char *title;
        int symbolType;
        double symbolSize;
        int borderColor, borderWidth, borderType;
    };
    for (const Case &k : {Case{true, "CDT File Object - Properties", 4, 2.5, 3, 2, 1},
                          Case{false, "Shapefile Object - Properties", 3, 0.05, 2, 1, 0}}) {
        SCOPED_TRACE(k.title);
        RGraphicsFile *g = fileOf(windowOf(0), k.cdt);
        ASSERT_NE(g, nullptr);
        // Read before the dialog opens, since the last check needs the value from before OK.
        const bool clip = g->clip;
        DlgGOCdtfile dialog(nullptr, view.get(), idOf(g), false);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(k.title));
        EXPECT_EQ(control<QLabel>(&dialog, "fileLabel")->text(),
                  QDir::toNativeSeparators(g->fileName));
        EXPECT_FALSE(control<QCheckBox>(&dialog, "clipVwp")->isEnabled());
        // Entry 0 is stored as a line width of -1. It is the one edit made here, so it alone has
        // to bring the dialog to Accepted.
        control<QComboBox>(&dialog, "lineWidthCB")->setCurrentIndex(0);
        // The value -1 is neither Accepted (1) nor Rejected (0). If accept() returned without
        // closing the dialog, the -1 would remain and the next check would fail.
        dialog.setResult(-1);
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        int symbolType, borderColor, borderWidth, borderType, lineWidth, lineType;
        double symbolSize, fillColor, lineColor;
        g->getProperties(&symbolType, &symbolSize, &fillColor, &borderColor, &borderWidth,
                         &borderType, &lineColor, &lineWidth, &lineType);
        EXPECT_EQ(lineWidth, -1);
        EXPECT_EQ(symbolType, k.symbolType);
        EXPECT_EQ(symbolSize, k.symbolSize);
        EXPECT_EQ(borderColor, k.borderColor);
        EXPECT_EQ(borderWidth, k.borderWidth);
        EXPECT_EQ(borderType, k.borderType);
        EXPECT_EQ(g->clip, clip);
    }
}

// No other control is touched, so this flag by itself has to count as a change and be stored.
TEST_F(DlgGOCdtfileTest, ThePreDataBoxAloneIsAChange)
{
    RGraphicsFile *g = fileOf(windowOf(0), true);
    ASSERT_NE(g, nullptr);
    const bool wasAbove = g->iOrder;
    DlgGOCdtfile dialog(nullptr, view.get(), idOf(g), false);
    QCheckBox *preData = control<QCheckBox>(&dialog, "CheckBox1");
    // The box shows the opposite of iOrder. With iOrder true it opens unchecked; setting it to
    // wasAbove then checks it, and OK has to store false.
    EXPECT_EQ(preData->isChecked(), !wasAbove);
    preData->setChecked(wasAbove);
    dialog.setResult(-1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(g->iOrder, !wasAbove);
}

} // namespace
} // namespace gobjecttest
