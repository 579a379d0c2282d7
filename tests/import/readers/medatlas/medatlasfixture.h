#ifndef MEDATLASFIXTURE_H
#define MEDATLASFIXTURE_H

// Quiet runs of the Medatlas import: a copy of a fixture (or of given
// bytes) in the run's folder, imported into a new collection or into the
// one the manager holds, and read back through a collection of its own.

#include "../../run/quietrunfixture.h"

#include "huxvariableset.h"
#include "standardmetavariables.h"

namespace medatlastest {

using namespace importrun;

typedef HUXQualityFlagSet Q;
typedef HUXVariable V;

const double M = HUX::MissingValue;

// The label of the standard Medatlas meta variable of a kind.
inline QString metaLabel(int varType)
{
    const QList<HUXVariable *> all = standardMetaVariables(11);
    QString label;
    for (const HUXVariable *v : all)
        if (v->varType() == varType)
            label = v->label();
    qDeleteAll(all);
    return label;
}

inline std::vector<double> float32Of(const QStringList &texts, bool *ok)
{
    QString list;
    for (const QString &t : texts)
        list += QStringLiteral("'%1',").arg(t);
    return testsupport::runPythonNumbers(QStringLiteral("import numpy\n"
                                                        "for t in [%1]:\n"
                                                        "    print(repr(float(numpy.float32(t))))\n")
                                             .arg(list),
                                         ok);
}

inline QString joined(const RunResult &r)
{
    return (r.log + r.analysisLog).join(QLatin1Char('\n'));
}

class MedatlasRun : public ImportRunTest
{
protected:
    // A copy of the fixture (or of the given bytes) in the run's folder:
    // the new collection is made beside the imported file.
    QString copyOf(const QString &name, const QByteArray &bytes = QByteArray())
    {
        const QString copy = at(QStringLiteral("in/") + name);
        EXPECT_TRUE(QDir().mkpath(at(QStringLiteral("in"))));
        const QByteArray content =
            bytes.isNull() ? testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/") + name))
                           : bytes;
        EXPECT_TRUE(testsupport::writeBytes(copy, content));
        return copy;
    }

    RunResult importFile(const QString &path, QString *commentsText = nullptr)
    {
        RunResult r;
        {
            RImporter importer(&host, ImportAction::MedAtlas, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles({path});
            r.log = importer.messageLog()->lines();
            const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                     + importer.timestamp() + QStringLiteral(".txt");
            if (QFileInfo::exists(analysis))
                r.analysisLog = QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            if (commentsText) {
                const QString link = r.stored.stations.value(0).meta.value(metaLabel(V::METACOMMENTSLINK));
                if (!link.isEmpty())
                    *commentsText = QString::fromUtf8(testsupport::readBytes(QDir(c->commentsDir()).filePath(link)));
            }
            manager.closeCollection(true, false);
        }
        return r;
    }
};

} // namespace medatlastest

#endif
