#ifndef DERIVEDFIXTURE_H
#define DERIVEDFIXTURE_H

// What the tests of the derived-variable dialogs share: a five-station CF6
// collection (depth, temperature, salinity, a text variable; data field
// Ocean unless told otherwise) open in a view with an isosurface set; a
// stand-in main window for the dialogs and one for the derived-variable
// host that answers the new-variable flow, the file dialog, the parameter
// prompts and the identification from fields the test sets, and records
// what it was asked.

#include "binarycollections.h"

#include "allkinds.h"

#include "drvdvartypes.h"
#include "rcollection.h"
#include "rderivedvarhost.h"
#include "rdialog.h"
#include "rdrvdvariable.h"
#include "risosurface.h"
#include "rview.h"
#include "rviewhost.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace derivedtest {

using binarytest::V;

enum { DepthId = 0, TemperatureId = 1, SalinityId = 2, BottleId = 3 };

inline bool makeCollection(const QString &path, int field)
{
    QList<HUXVariable *> data = binarytest::profileVariables();
    data << binarytest::dataVariable(QStringLiteral("Bottle"), V::TEXT, 8);
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(102);
    std::unique_ptr<HUXCollection> c(new HUXCollection(path, QString()));
    const HUX::Status created = c->create(meta, data, 0, field, HUXCollection::Profiles, 0, 0);
    qDeleteAll(meta);
    qDeleteAll(data);
    if (created != HUX::NoErr || c->open(3, QString()) != HUX::NoErr)
        return false;
    for (int i = 0; i < 5; ++i) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 3 + i, 5.0 * i);
        if (binarytest::append(s, *c) != HUX::NoErr)
            return false;
    }
    return true;
}

class StandInWindow : public RViewHost
{
public:
    StandInWindow() { RDialog::setMainWindow(this); }
    ~StandInWindow() override { RDialog::setMainWindow(nullptr); }
};

class TestHost : public RDerivedVarHost
{
public:
    RDrvdVariable *newDerivedVar(const DrvdVarInfo &entry) override
    {
        askedKinds << entry.kind;
        return makeVariable ? makeVariable(entry) : nullptr;
    }
    bool getFileName(const QString &title, int, const QString &, const QString &, QString &path) override
    {
        fileTitles << title;
        if (filePath.isEmpty())
            return false;
        path = filePath;
        return true;
    }
    bool getParameter(int prompt, const QString &, double *value) override
    {
        prompts << prompt;
        if (parameterAnswers.isEmpty())
            return false;
        const double answer = parameterAnswers.takeFirst();
        // NaN stands for Cancel.
        if (answer != answer)
            return false;
        *value = answer;
        return true;
    }
    bool identifyVariable(RCollection *, const QString &title, const QString &role, int *index) override
    {
        identified << role;
        identifyTitles << title;
        if (!identifyAnswers.contains(role))
            return false;
        *index = identifyAnswers.value(role);
        return true;
    }
    QString userFolder() const override { return userDir; }
    void addLogLine(int kind, const QString &text) override { log << QStringLiteral("%1 %2").arg(kind).arg(text); }
    void warn(const QString &title, const QString &text) override { warnings << title + QLatin1Char('|') + text; }

    std::function<RDrvdVariable *(const DrvdVarInfo &)> makeVariable;
    QString filePath;
    QList<double> parameterAnswers;
    QMap<QString, int> identifyAnswers;
    QString userDir;
    QList<int> askedKinds;
    QStringList fileTitles;
    QList<int> prompts;
    QStringList identified;
    QStringList identifyTitles;
    QStringList log;
    QStringList warnings;
};

// The collection open in a view with the built-in isosurface variables.
class DerivedTest : public ::testing::Test
{
protected:
    void open(int field = HUXCollection::Ocean)
    {
        registerAllDerivedKinds();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Stations.hux"));
        ASSERT_TRUE(makeCollection(path, field));
        collection.reset(new RCollection(path, QString()));
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        view.reset(new RView(&window, collection.get()));
        view->setIsoSurfaceSet(new RIsoSurface(collection.get(), nullptr, nullptr));
        ASSERT_NE(collection->derivedVariableSet(), nullptr);
    }
    void TearDown() override
    {
        view.reset();
        collection.reset();
    }

    // A derived variable of the kind added to the collection; its id.
    int addVariable(int kind, const QVector<int> &inputs, const QVector<int> &ints = {},
                    const QVector<double> &doubles = {}, const QVector<QString> &texts = {},
                    const QString &label = QString())
    {
        int status = -1;
        QString message;
        const DrvdVarInfo entry = RDrvdVariable::catalogueEntry(kind);
        auto *v = new RDrvdVariable(&status, &message, collection.get(), label.isEmpty() ? entry.label : label,
                                    entry.units, kind, 3, inputs, ints, doubles, texts);
        EXPECT_EQ(status, 0) << message.toStdString();
        return collection->addDerivedVariable(v, HUX::MissingInt);
    }

    QTemporaryDir dir;
    QString path;
    StandInWindow window;
    TestHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

} // namespace derivedtest

#endif
