// Moving a derived variable to a collection by its key variables: every
// input that a role names must be there, in the variable as in the new
// collection.

#include "../../collection/support/binarycollections.h"

#include "drvdcatalogue.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rkeyvariables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace derivedremap_test {

namespace {

using namespace DRVDVART;
using binarytest::V;

// Depth, Temperature, Salinity and Oxygen, keyed as roles 1, 2, 4 and 5.
std::unique_ptr<RCollection> keyedCollection(const QString &path)
{
    QList<HUXVariable *> data;
    for (const char *label : {"Depth", "Temperature", "Salinity", "Oxygen"})
        data << binarytest::dataVariable(QString::fromLatin1(label), V::DOUBLE, 8, QString());
    if (!binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102), data, 0))
        return nullptr;
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    if (!c->keyVariables())
        c->attachCompanions();
    const int roles[][2] = {{1, 0}, {2, 1}, {4, 2}, {5, 3}};
    for (const auto &r : roles)
        c->keyVariables()->setRoleAssociation(r[0], r[1]);
    return c;
}

} // namespace

TEST(DerivedRemap, AnInputARoleNamesCountsAsDifferentWhenMissing)
{
    QTemporaryDir dir;
    std::unique_ptr<RCollection> c = keyedCollection(dir.filePath(QStringLiteral("a.hux")));
    ASSERT_TRUE(c);
    // AOU takes depth, temperature, salinity and oxygen (roles 1, 2, 4, 5).
    const struct {
        QVector<int> inputs;
        bool same;
    } cases[] = {
        {{0, 1, 2, 3}, true},
        {{0, 1, 2}, false}, // the oxygen is missing
        {{0, 1, 3, 2}, false},
    };
    for (const auto &k : cases) {
        QVector<int> ids = k.inputs;
        EXPECT_EQ(RDrvdVariable::remapInputs(c.get(), AOU, {0}, &ids, false, c.get()), k.same)
            << ids.size();
        EXPECT_EQ(ids, k.inputs);
    }
    // Stored into another collection, a variable without its oxygen input
    // becomes NONE.
    std::unique_ptr<RCollection> b = keyedCollection(dir.filePath(QStringLiteral("b.hux")));
    ASSERT_TRUE(b);
    const DrvdVarInfo info = RDrvdVariable::catalogueEntry(AOU);
    int status = -1;
    QString message;
    RDrvdVariable aou(&status, &message, c.get(), info.label, info.units, AOU, info.significantDigits,
                      {0, 1, 2}, {0}, {});
    ASSERT_EQ(status, HUX::NoErr) << qPrintable(message);
    RDrvdVariable copy(aou, b.get());
    EXPECT_EQ(copy.kind(), NONE);
}

} // namespace derivedremap_test
