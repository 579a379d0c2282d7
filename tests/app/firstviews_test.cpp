// The first view of a collection as the program shows it after a batch
// import of a real Argo file: the template windows plot the collection's
// primary variable against its first measured quantities, never against a
// second form of the primary variable or a quantity against its own
// adjusted form.

#include "rmainwindow.h"

#include "stagedwindow.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rview.h"
#include "rviewdoc.h"
#include "testsupport.h"

#include <QFile>

namespace firstviews_test {

namespace {

QString quantity(const RCollection *c, int index)
{
    const HUXVariable *v = c->variable(index);
    QString label = v ? v->label(true) : QString();
    for (const char *form : {" (original)", " (adjusted)"})
        if (label.endsWith(QLatin1String(form)))
            label.chop(int(qstrlen(form)));
    return label;
}

struct ArgoFile
{
    const char *file;    // below tests/data/formats
    const char *type;    // create_collection and import_data keyword
    const char *primary; // the quantity of the primary variable
};

class FirstViews : public stagedwindow::StagedWindowTest<::testing::TestWithParam<ArgoFile>>
{
};

TEST_P(FirstViews, TemplateWindowsShowThePrimaryAgainstOtherQuantities)
{
    const ArgoFile f = GetParam();
    const QString copy = dir + QFileInfo(QLatin1String(f.file)).fileName();
    ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("formats/") + QLatin1String(f.file)), copy));
    const QString collection = dir + QStringLiteral("out/argo.hux");
    QDir().mkpath(dir + QStringLiteral("out"));
    const QString cmd = dir + QStringLiteral("argo.cmd");
    testsupport::writeBytes(cmd, QStringLiteral("create_collection %1, %2\nopen_collection %1\n"
                                                "import_data %3, %2\n")
                                     .arg(collection, QLatin1String(f.type), copy)
                                     .toUtf8());
    ASSERT_TRUE(w->processCommandFile(cmd, nullptr, false));
    RCollection *c = w->collectionManager()->currentCollection();
    ASSERT_NE(c, nullptr);
    ASSERT_GT(c->stationCount(), 0);
    const int primary = c->primaryVarIndex();
    ASSERT_EQ(quantity(c, primary), QLatin1String(f.primary));

    // The default view's template and a six-window one.
    for (const char *name : {"$TwoPickWin$", "$SixScatterWin$"}) {
        RView *view = w->currentView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(RViewDoc::loadView(view, QLatin1String(name), false));
        QSet<int> shown;
        for (RDataWindow *dw : view->dataWindows()) {
            const int x = dw->axisVariable[0].id, y = dw->axisVariable[1].id;
            const int other = x == primary ? y : x;
            EXPECT_TRUE(x == primary || y == primary) << name;
            EXPECT_NE(quantity(c, other), quantity(c, primary))
                << name << ": " << quantity(c, x).toStdString() << " against "
                << quantity(c, y).toStdString();
            shown << other;
        }
        // Each window a quantity of its own, while the collection has enough.
        QSet<QString> quantities;
        for (int v : shown)
            quantities << quantity(c, v);
        EXPECT_EQ(quantities.size(), shown.size()) << name;
        QSet<QString> available;
        for (int v = 0; v < c->variableCount(); ++v)
            if (quantity(c, v) != quantity(c, primary))
                available << quantity(c, v);
        EXPECT_EQ(shown.size(), std::min(int(available.size()), int(view->dataWindows().size())))
            << name;
    }
}

const ArgoFile argoFiles[] = {
    {"argo/D2900313_000.nc", "ARGOPROFILES", "Pressure"},
    {"argo/2900313_Rtraj.nc", "ARGOTRAJECTORIES", "Time UTC"},
};

INSTANTIATE_TEST_SUITE_P(Argo, FirstViews, ::testing::ValuesIn(argoFiles));

} // namespace

} // namespace firstviews_test
