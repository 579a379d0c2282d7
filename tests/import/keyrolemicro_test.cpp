// The key-variable roles an import finds by label and units: "~$m~#" of the
// stored labels is the micro sign, so a file's "umol/kg" written with the
// micro sign U+00B5, with a Greek mu U+03BC or in the stored coding names
// the same role, and its variable fills the collection's variable of that
// role although the units' spelling differs.

#include "binarycollections.h"
#include "huxvariableset.h"
#include "rfilereader.h"
#include "rimportvariable.h"
#include "rkeyvariables.h"
#include "rvarassociation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace keyrolemicro_test {

namespace {

using V = HUXVariable;

enum { DepthTarget = 0, OxygenTarget = 1, CarbonTarget = 2 };

const QChar Micro(0x00B5);
const QChar GreekMu(0x03BC);

} // namespace

TEST(KeyRoleMicroSign, EverySpellingOfMicroFillsTheVariableOfItsRole)
{
    struct Case
    {
        QString targetUnits; // of the collection's oxygen and carbon
        QString fileUnits;   // of the file's
    };
    const QString coded = QStringLiteral("~$m~#mol/kg");
    const QString micro = QString(Micro) + QStringLiteral("mol/kg");
    const QString mu = QString(GreekMu) + QStringLiteral("mol/kg");
    const Case cases[] = {
        {coded, micro}, {coded, mu}, {micro, coded}, {mu, micro}, {mu, coded},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.targetUnits + QStringLiteral(" <- ") + c.fileUnits));
        // The target's labels differ from the file's, so only the roles
        // can bring them together.
        HUXVariableSet set(
            binarytest::mandatoryMeta(102),
            QList<HUXVariable *>{
                binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
                binarytest::dataVariable(QStringLiteral("Oxygen"), V::FLOAT, 4, c.targetUnits),
                binarytest::dataVariable(QStringLiteral("TCO~_2"), V::FLOAT, 4, c.targetUnits)},
            0, QMap<int, int>(), 1, 1, 0, 0);
        RKeyVariables keys(dir.filePath(QStringLiteral("keys.settings")), 3);
        RFileReader reader(nullptr, dir.filePath(QStringLiteral("a.txt")), QString());
        const QStringList columns = {QStringLiteral("z [m]"),
                                     QStringLiteral("OXYGEN [%1]").arg(c.fileUnits),
                                     QStringLiteral("Total Dissolved Inorganic Carbon [%1]").arg(c.fileUnits)};
        for (const QString &name : columns) {
            const int k = reader.importVariables().size();
            RImportVariable *v = reader.addImportVariable(k, name, 3, V::BASIC, V::DOUBLE, 8, 0, QString());
            v->setSourceColumns(k, -1, -1, -1);
        }
        reader.associateVariables(&set);
        reader.associateByKeyRoles(&set, &keys);
        const RVarAssociation *oxygen = reader.dataAssociations().value(OxygenTarget);
        ASSERT_NE(oxygen, nullptr) << "the file's oxygen fills the collection's";
        EXPECT_EQ(oxygen->source, reader.importVariables().at(1));
        const RVarAssociation *carbon = reader.dataAssociations().value(CarbonTarget);
        ASSERT_NE(carbon, nullptr) << "the file's carbon fills the collection's";
        EXPECT_EQ(carbon->source, reader.importVariables().at(2));
    }
}

} // namespace keyrolemicro_test
