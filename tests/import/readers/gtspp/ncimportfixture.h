#ifndef NCIMPORTFIXTURE_H
#define NCIMPORTFIXTURE_H

// Whole quiet import runs of netCDF exchange files (GTSPP, Argo
// trajectories): files made by ncgen from the CDL fixtures, the run into a
// new collection or into an open collection whose variables use other flag
// schemes, the values ncdump shows for a variable, and damaged copies of a
// file.

#include "quietrunfixture.h"
#include "ncfixture.h"

#include "huxvariableset.h"
#include "rcollection.h"

#include <QRegularExpression>

#include <random>

namespace ncimport {

using namespace importrun;

// The values of a numeric variable as ncdump -v prints them, -1e10 where it
// prints "_" (the fill value).
inline std::vector<double> ncdumpValues(const QString &file, const QString &variable)
{
    const QString text = ncfixture::ncdump(file, {QStringLiteral("-v"), variable});
    const QRegularExpression block(QStringLiteral("\\n\\s*") + QRegularExpression::escape(variable)
                                   + QStringLiteral(" =([^;]*);"));
    const QRegularExpressionMatch m = block.match(text, text.indexOf(QLatin1String("\ndata:")));
    std::vector<double> out;
    if (!m.hasMatch())
        return out;
    for (QString item : m.captured(1).split(QLatin1Char(','))) {
        item = item.trimmed();
        if (item.isEmpty())
            continue;
        if (item == QLatin1String("_")) {
            out.push_back(HUX::MissingValue);
            continue;
        }
        while (!item.isEmpty() && item.back().isLetter())
            item.chop(1); // the "f" of floats, the "L" of 64-bit numbers
        out.push_back(item.toDouble());
    }
    return out;
}

// A flag byte as text for messages.
inline std::string flagText(quint8 f)
{
    return std::string(1, char(f));
}

// The log lines that contain every one of the texts.
// Warnings and errors of a run's logs that name the file.
inline QStringList problemsNaming(const RunResult &r, const QString &file)
{
    QStringList out;
    const QString name = QFileInfo(file).fileName();
    for (const QString &line : r.log + r.analysisLog) {
        if ((line.startsWith(QLatin1String("WARNING:")) || line.startsWith(QLatin1String("ERROR:")))
            && line.contains(name))
            out << line;
    }
    return out;
}

inline QStringList linesWith(const QStringList &log, const QStringList &texts)
{
    QStringList out;
    for (const QString &line : log) {
        bool all = true;
        for (const QString &t : texts)
            all = all && line.contains(t);
        if (all)
            out << line;
    }
    return out;
}

class NcImportTest : public ImportRunTest
{
protected:
    // A file from a CDL fixture (or CDL text) in a folder of its own.
    QString makeFile(const QString &stem, const QString &cdl, const QString &kind = QStringLiteral("nc3"))
    {
        const QString folder = at(stem + QStringLiteral(".d"));
        QDir().mkpath(folder);
        QString error;
        const QString file = ncfixture::makeNc(folder, stem, cdl, kind, &error);
        EXPECT_FALSE(file.isEmpty()) << error.toStdString();
        return file;
    }
    static QString cdlText(const QString &name)
    {
        return QString::fromUtf8(testsupport::readBytes(ncfixture::cdlPath(name)));
    }
    // CDL text with more variables: their declarations (whole lines) go in
    // before the global attributes, their data (whole lines) after the data
    // line given.
    static void addVariables(QString &cdl, const QString &declarations, const QString &dataLine,
                             const QString &data)
    {
        cdl.replace(QStringLiteral("// global attributes:"), declarations + QStringLiteral("\n// global attributes:"));
        cdl.replace(dataLine, dataLine + QLatin1Char('\n') + data);
    }

    // One quiet run of the action over the files, into the collection that
    // is open (when there is one) or into a new one.
    RunResult run(int action, const QStringList &files)
    {
        RunResult r;
        {
            RImporter importer(&host, action, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles(files);
            r.log = importer.messageLog()->lines();
            const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                     + importer.timestamp() + QStringLiteral(".txt");
            if (QFileInfo::exists(analysis))
                r.analysisLog = QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    // A new CF6 collection that stays open in the manager: the standard
    // meta variables of a new collection and the given data variables
    // (label, units, flag scheme, value type), the first the primary one.
    bool openCollectionWith(const QString &name, const QList<std::tuple<QString, QString, int, int>> &data,
                            int metaScheme)
    {
        QList<HUXVariable *> meta = RCollection::defaultMetaVariables();
        for (int i = 0; i < meta.size(); ++i) {
            meta.at(i)->setId(i);
            meta.at(i)->setQualityFlagSet(metaScheme);
        }
        QList<HUXVariable *> vars;
        for (const auto &d : data) {
            const int type = std::get<3>(d);
            vars << new HUXVariable(std::get<0>(d), std::get<1>(d), 3, std::get<2>(d), HUXVariable::BASIC, type,
                                    HUXVariable::byteLengthFor(type, 0));
            vars.last()->setId(vars.size() - 1);
        }
        const HUXVariableSet set(meta, vars, 0, {}, 1, 1, HUXQualityFlagSet::HUX, HUXQualityFlagSet::HUX);
        QDir().mkpath(managerHost.data);
        RImporter maker(&host, 129, QStringLiteral("tester"));
        maker.setCollectionManager(&manager);
        QString path = managerHost.data + name;
        return maker.createTargetCollection(path, set) != nullptr;
    }

    static QByteArray readAll(const QString &path) { return testsupport::readBytes(path); }
    QString writeDamaged(const QString &name, const QByteArray &bytes)
    {
        const QString folder = at(QStringLiteral("damaged"));
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }
};

} // namespace ncimport

#endif
