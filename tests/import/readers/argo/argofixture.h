#ifndef ARGOFIXTURE_H
#define ARGOFIXTURE_H

// Argo and CORA files for the reader's tests: netCDF files made at test time
// by the netCDF tools' ncgen from the CDL texts in tests/data/import/argo,
// the real files copied there, whole quiet import runs into a new collection
// or into an open one whose variables use other flag schemes, and what
// ncdump and python3 say about the files.

#include "../../run/quietrunfixture.h"
#include "../netcdf/ncfixture.h"

#include "huxvariableset.h"
#include "metavartemplates.h"

#include <QRegularExpression>

#include <cmath>

namespace argotest {

using namespace importrun;

// A real file of tests/data/import/argo.
inline QString realFile(const QString &name)
{
    return testsupport::dataPath(QStringLiteral("import/argo/") + name);
}

// The numbers ncdump prints for one variable ("_" as -1e10), in storage
// order.
inline QVector<double> dumpedValues(const QString &file, const QString &variable)
{
    const QString text = ncfixture::ncdump(file, {QStringLiteral("-v"), variable});
    const int data = text.indexOf(QStringLiteral("\ndata:"));
    const QRegularExpression start(
        QStringLiteral("\\n\\s*%1 =").arg(QRegularExpression::escape(variable)));
    const QRegularExpressionMatch m = start.match(text, data);
    QVector<double> values;
    if (data < 0 || !m.hasMatch())
        return values;
    const int end = text.indexOf(QLatin1Char(';'), m.capturedEnd());
    const QString body = text.mid(m.capturedEnd(), end - m.capturedEnd());
    for (QString item : body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        item = item.trimmed();
        if (item.endsWith(QLatin1Char('f')))
            item.chop(1);
        values << (item == QLatin1String("_") ? HUX::MissingValue : item.toDouble());
    }
    return values;
}

// The characters ncdump prints for a character variable, the quoted parts
// joined in storage order.
inline QByteArray dumpedChars(const QString &file, const QString &variable)
{
    const QString text = ncfixture::ncdump(file, {QStringLiteral("-v"), variable});
    const int data = text.indexOf(QStringLiteral("\ndata:"));
    const QRegularExpression start(
        QStringLiteral("\\n\\s*%1 =").arg(QRegularExpression::escape(variable)));
    const QRegularExpressionMatch m = start.match(text, data);
    if (data < 0 || !m.hasMatch())
        return QByteArray();
    const int end = text.indexOf(QLatin1Char(';'), m.capturedEnd());
    QByteArray out;
    const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    auto it = quoted.globalMatch(text.mid(m.capturedEnd(), end - m.capturedEnd()));
    while (it.hasNext())
        out += it.next().captured(1).toLatin1();
    return out;
}

// Code of the flag with that text in a scheme; 0 when it has none.
inline char flagWithText(int scheme, const QString &text)
{
    const HUXQualityFlagSet s(scheme);
    for (int i = 0; i < s.flagCount(); ++i) {
        if (s.flagTextAt(i) == text)
            return s.flagCode(i);
    }
    return 0;
}

class ArgoImportTest : public ImportRunTest
{
protected:
    // A netCDF file made by ncgen from a CDL file of the fixtures (or a CDL
    // text) in the test's folder.
    QString makeNc(const QString &stem, const QString &cdl,
                   const QString &kind = QStringLiteral("nc3"))
    {
        QString error;
        const QString path = ncfixture::makeNc(dir.path(), stem, cdl, kind, &error);
        EXPECT_FALSE(path.isEmpty()) << error.toStdString();
        return path;
    }

    // A copy of a real file in the test's folder, for imports: a run puts
    // its new collection beside the first file it imports.
    QString importableCopy(const QString &name)
    {
        const QString copy = at(name);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(realFile(name), copy));
        return copy;
    }

    // The CDL text of a fixture, for tests that change it.
    static QString cdlText(const QString &name)
    {
        return QString::fromUtf8(testsupport::readBytes(ncfixture::cdlPath(name)));
    }

    // One quiet run of the import action over the files.
    RunResult importAs(int action, const QStringList &files)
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
                r.analysisLog =
                    QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    // Creates and opens a collection whose variables carry the labels and
    // units of the Argo (or CORA) standard variables, but other flag
    // schemes: WOCE CTD codes for the first data variable and temperature,
    // SeaDataNet codes for the others. Its extra meta variables are those of
    // the standard set.
    bool openOtherSchemeCollection(int importType, QString *path)
    {
        *path = at(QStringLiteral("data/existing.hux"));
        const HUXVariableSet standard = RCollection::templateVariableSet(importType);
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
        for (int i = 0; i < standard.metaVariableCount(); ++i) {
            if (standard.metaVariable(i)->varType() == HUXVariable::METABASIC)
                meta << standard.metaVariable(i)->clone();
        }
        QList<HUXVariable *> data;
        for (int i = 0; i < standard.variableCount() && i < 6; ++i) {
            const HUXVariable *v = standard.variable(i);
            const bool woce = i == 0 || v->label().startsWith(QLatin1String("Temperature"));
            data << new HUXVariable(v->label(), v->units(), v->comment(), 4,
                                    woce ? HUXQualityFlagSet::WOCECTD
                                         : HUXQualityFlagSet::SEADATANET,
                                    HUXVariable::BASIC, HUXVariable::DOUBLE, 8);
        }
        HUX::Status created = HUX::NoErr;
        {
            HUXCollection c(*path, QString());
            created = c.create(meta, data, 0, HUXCollection::Ocean, HUXCollection::Profiles,
                               HUXQualityFlagSet::HUX, HUXQualityFlagSet::HUX);
            c.close();
        }
        qDeleteAll(meta);
        qDeleteAll(data);
        return created == HUX::NoErr
               && manager.openCollection(*path, QString(), RCollectionManager::ReadWriteAccess);
    }
};

// Days since 1950-01-01 as the date and time python's datetime gives:
// year, month, day, hour, minute, second with its fraction.
inline std::vector<double> pythonDate(double days, bool *ok)
{
    const QString script =
        QStringLiteral(
            "import datetime\n"
            "t = datetime.datetime(1950, 1, 1) + datetime.timedelta(days=%1)\n"
            "print(t.year, t.month, t.day, t.hour, t.minute, t.second + t.microsecond / 1e6)\n")
            .arg(days, 0, 'g', 17);
    return testsupport::runPythonNumbers(script, ok);
}

} // namespace argotest

#endif
