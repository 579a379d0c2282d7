// A view file keeps the derived variables of the collection it was written
// for. Loaded on another collection ("load_view" of a command file, in the
// program's own main window) it adds none of them: their inputs are ids of
// the first collection's variables. Loaded on its own collection again it
// brings them back, so the file does carry them.

#include "rmainwindow.h"

#include "../views/viewscollection.h"
#include "stagedwindow.h"

#include "allkinds.h"
#include "drvdvartypes.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rview.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace viewothercollection_test {

namespace {

constexpr int TemperatureVariable = 1;
constexpr int DerivedId = 5000;

class ViewOtherCollection : public stagedwindow::StagedWindowTest<>
{
protected:
    void SetUp() override
    {
        registerAllDerivedKinds();
        makeHome();
        if (HasFatalFailure())
            return;
        QDir().mkpath(dir + QStringLiteral("data"));
        alpha = dir + QStringLiteral("data/Alpha.hux");
        beta = dir + QStringLiteral("data/Beta.hux");
        ASSERT_TRUE(viewstest::makeViewsCollection(alpha, 6));
        ASSERT_TRUE(viewstest::makeViewsCollection(beta, 6));
        showWindow();
    }

    bool run(const QStringList &lines)
    {
        const QString cmdPath = dir + QStringLiteral("views.cmd");
        QFile file(cmdPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.close();
        return w->processCommandFile(cmdPath, nullptr, false);
    }
    QString runLog() const { return QString::fromUtf8(testsupport::readBytes(w->runLogFile())); }

    // The derived variables of the current view, and those its collection
    // would compute.
    int viewDerived() const
    {
        RView *view = w->currentView();
        return view && view->derivedVariables() ? view->derivedVariables()->count() : -1;
    }
    int collectionDerived() const
    {
        RCollection *c = w->collectionManager()->currentCollection();
        if (!c)
            return -1;
        return c->derivedVariableSet() ? c->derivedVariableSet()->count() : 0;
    }

    QString alpha, beta;
};

TEST_F(ViewOtherCollection, AViewOfOneCollectionAddsNoneOfItsDerivedVariablesToAnother)
{
    const QString viewFile = dir + QStringLiteral("alpha.xview");
    ASSERT_TRUE(run({QStringLiteral("open_collection ") + alpha})) << runLog().toStdString();
    RCollection *a = w->collectionManager()->currentCollection();
    ASSERT_NE(a, nullptr);
    int status = HUX::NoErr;
    QString message;
    auto *twice = new RDrvdVariable(&status, &message, a, QStringLiteral("Twice T"), QStringLiteral("degC"),
                                    DRVDVART::EXPRESSION, 3, {TemperatureVariable}, {}, {},
                                    {QString(), QStringLiteral("#1 2 *")});
    ASSERT_EQ(status, HUX::NoErr) << qPrintable(message);
    ASSERT_EQ(a->addDerivedVariable(twice, DerivedId), DerivedId);
    ASSERT_EQ(viewDerived(), 1);
    ASSERT_TRUE(run({QStringLiteral("save_view ") + viewFile})) << runLog().toStdString();
    ASSERT_TRUE(QString::fromUtf8(testsupport::readBytes(viewFile)).contains(QLatin1String("Twice T")));

    ASSERT_TRUE(run({QStringLiteral("open_collection ") + beta, QStringLiteral("load_view ") + viewFile}))
        << runLog().toStdString();
    ASSERT_EQ(w->collectionManager()->currentCollection()->path(), beta);
    EXPECT_EQ(viewDerived(), 0);
    EXPECT_EQ(collectionDerived(), 0);

    ASSERT_TRUE(run({QStringLiteral("open_collection ") + alpha, QStringLiteral("load_view ") + viewFile}))
        << runLog().toStdString();
    EXPECT_EQ(viewDerived(), 1);
    EXPECT_EQ(collectionDerived(), 1);
}

} // namespace

} // namespace viewothercollection_test
