// Damaged Argo files: truncated and bit-flipped copies of the real profile
// files, files whose header claims absurd counts, and CDL files whose
// variables are shaped unlike the format. Each import ends without a crash
// (the tests run under the address and undefined-behaviour sanitizers) and
// what cannot be read is named in the import log with the file and, where
// one is to blame, the variable.

#include "argofixture.h"

#include <functional>

namespace argodamage_test {

using namespace argotest;

namespace {

// The lines of both logs that report a problem (error or warning) and name
// the file.
QStringList problemLines(const RunResult &r, const QString &fileName)
{
    QStringList out;
    for (const QStringList *log : {&r.log, &r.analysisLog}) {
        for (const QString &line : *log) {
            if ((line.contains(QLatin1String("ERROR:")) || line.contains(QLatin1String("WARNING:")))
                && line.contains(fileName))
                out << line;
        }
    }
    return out;
}

// Offset of the length field of a dimension in a classic netCDF header:
// after the name, padded to four bytes.
int dimensionLengthOffset(const QByteArray &bytes, const QByteArray &name)
{
    QByteArray key(4, '\0');
    key[3] = char(name.size());
    key += name;
    const int at = bytes.indexOf(key);
    if (at < 0)
        return -1;
    return at + 4 + ((name.size() + 3) / 4) * 4;
}

QByteArray withLength(QByteArray bytes, const QByteArray &dimension, quint32 length)
{
    const int at = dimensionLengthOffset(bytes, dimension);
    if (at < 0)
        return QByteArray();
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((length >> (8 * (3 - i))) & 0xff);
    return bytes;
}

class ArgoDamage : public ArgoImportTest
{
protected:
    // Imports the bytes as a file of that name; a run that gives no station
    // must say why, naming the file.
    RunResult importDamaged(int action, const QString &name, const QByteArray &bytes)
    {
        const QString path = at(QStringLiteral("damaged/") + name);
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        const RunResult r = importAs(action, {path});
        const int stations = r.stored.ok ? r.stored.stations.size() : 0;
        if (stations == 0) {
            EXPECT_FALSE(problemLines(r, name).isEmpty())
                << (r.log + r.analysisLog).join('\n').toStdString();
        }
        return r;
    }
};

TEST_F(ArgoDamage, TruncatedAndBitFlippedRealFiles)
{
    struct Source
    {
        const char *file;
        int action;
    };
    for (const Source &source : {Source{"D2900313_000.nc", ImportAction::ArgoProfile},
                                 Source{"CO_DMQCGL01_19720119_PR_ME.nc", ImportAction::Cora}}) {
        SCOPED_TRACE(source.file);
        const QByteArray good = testsupport::readBytes(realFile(QLatin1String(source.file)));
        ASSERT_GT(good.size(), 10000);
        QVector<QPair<QString, QByteArray>> cases;
        for (int length :
             {3, 8, 64, 700, 4000, good.size() / 2, good.size() - 100, good.size() - 1})
            cases.append({QStringLiteral("cut%1.nc").arg(length), good.left(length)});
        for (int offset : {0, 3, 5, 9, 40, 150, 400, 1200, 2500, 4000, 6000, good.size() / 2,
                           good.size() - 60}) {
            QByteArray flipped = good;
            flipped[offset] = char(flipped[offset] ^ 0x5a);
            cases.append({QStringLiteral("flip%1.nc").arg(offset), flipped});
        }
        for (const auto &c : cases) {
            SCOPED_TRACE(c.first.toStdString());
            importDamaged(source.action, c.first, c.second);
            if (manager.currentCollection())
                manager.closeCollection(true, false);
        }
    }
}

TEST_F(ArgoDamage, AbsurdCountsInTheHeader)
{
    const QByteArray good = testsupport::readBytes(realFile(QStringLiteral("D2900313_000.nc")));
    struct Case
    {
        const char *name;
        const char *dimension;
        quint32 length;
    };
    for (const Case &c :
         {Case{"levels.nc", "N_LEVELS", 0x7fffffffu}, Case{"levels2.nc", "N_LEVELS", 0x10000000u},
          Case{"profiles.nc", "N_PROF", 0x7fffffffu}, Case{"profiles2.nc", "N_PROF", 40000u},
          Case{"string.nc", "STRING8", 0x7fffffffu}}) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = withLength(good, c.dimension, c.length);
        ASSERT_FALSE(bytes.isEmpty());
        const RunResult r = importDamaged(ImportAction::ArgoProfile, QLatin1String(c.name), bytes);
        if (manager.currentCollection())
            manager.closeCollection(true, false);
        // At most the one real profile can come out of it.
        EXPECT_LE(r.stored.stations.size(), 1);
    }
}

TEST_F(ArgoDamage, VariablesShapedUnlikeTheFormat)
{
    const QString core = cdlText(QStringLiteral("core31.cdl"));
    struct Case
    {
        const char *name;
        std::function<void(QString &)> change;
        const char *variable; // named in a warning or error
        int stations; // that still arrive
    };
    auto withDimension = [](QString &cdl, const QString &dimension) {
        cdl.replace(QStringLiteral("\tN_LEVELS = 5 ;"),
                    QStringLiteral("\tN_LEVELS = 5 ;\n\t%1 ;").arg(dimension));
    };
    const QVector<Case> cases = {
        {"tempcycle",
         [&](QString &cdl) {
             withDimension(cdl, QStringLiteral("N_LEVELS2 = 5"));
             cdl.replace(QStringLiteral("float TEMP(N_PROF, N_LEVELS)"),
                         QStringLiteral("float TEMP(N_PROF, N_LEVELS2)"));
         },
         "TEMP", 5},
        {"temp3d",
         [&](QString &cdl) {
             cdl.replace(QStringLiteral("float TEMP(N_PROF, N_LEVELS)"),
                         QStringLiteral("float TEMP(N_PROF, N_LEVELS, STRING2)"));
         },
         "TEMP", 5},
        // A value no float can hold fails the read of its profile.
        {"temprange",
         [&](QString &cdl) {
             cdl.replace(QStringLiteral("float TEMP(N_PROF, N_LEVELS)"),
                         QStringLiteral("double TEMP(N_PROF, N_LEVELS)"));
             cdl.replace(QStringLiteral("TEMP:_FillValue = 99999.f"),
                         QStringLiteral("TEMP:_FillValue = 99999."));
             cdl.replace(QStringLiteral("TEMP =\n   18.125,"), QStringLiteral("TEMP =\n   1e300,"));
         },
         "TEMP", 5},
        {"qcshape",
         [&](QString &cdl) {
             withDimension(cdl, QStringLiteral("N_LEVELS2 = 5"));
             cdl.replace(QStringLiteral("char PRES_QC(N_PROF, N_LEVELS)"),
                         QStringLiteral("char PRES_QC(N_PROF, N_LEVELS2)"));
         },
         "PRES_QC", 5},
        {"errorshape",
         [&](QString &cdl) {
             cdl.replace(QStringLiteral("float TEMP_ADJUSTED_ERROR(N_PROF, N_LEVELS)"),
                         QStringLiteral("float TEMP_ADJUSTED_ERROR(N_LEVELS, N_PROF)"));
         },
         "TEMP_ADJUSTED_ERROR", 5},
        {"lonshape",
         [&](QString &cdl) {
             withDimension(cdl, QStringLiteral("N_CYCLE = 6"));
             cdl.replace(QStringLiteral("double LONGITUDE(N_PROF)"),
                         QStringLiteral("double LONGITUDE(N_CYCLE)"));
         },
         "LONGITUDE", 0},
        {"platformshape",
         [&](QString &cdl) {
             cdl.replace(QStringLiteral("char PLATFORM_NUMBER(N_PROF, STRING8)"),
                         QStringLiteral("char PLATFORM_NUMBER(N_PROF, N_LEVELS, STRING8)"));
         },
         "PLATFORM_NUMBER", 5},
        {"presshape",
         [&](QString &cdl) {
             withDimension(cdl, QStringLiteral("N_LEVELS2 = 5"));
             cdl.replace(QStringLiteral("float PRES(N_PROF, N_LEVELS)"),
                         QStringLiteral("float PRES(N_PROF, N_LEVELS2)"));
         },
         "PRES", 0},
        {"typeshape",
         [&](QString &cdl) {
             cdl.replace(QStringLiteral("char DATA_TYPE(STRING16)"),
                         QStringLiteral("char DATA_TYPE(N_PROF, STRING16)"));
         },
         "DATA_TYPE", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString cdl = core;
        c.change(cdl);
        ASSERT_NE(cdl, core);
        const QString file = makeNc(QLatin1String(c.name), cdl);
        ASSERT_FALSE(file.isEmpty());
        const RunResult r = importAs(ImportAction::ArgoProfile, {file});
        const QString fileName = QFileInfo(file).fileName();
        const QStringList problems = problemLines(r, fileName);
        bool named = false;
        for (const QString &line : problems)
            named = named || line.contains(QLatin1String(c.variable));
        EXPECT_TRUE(named) << (r.log + r.analysisLog).join('\n').toStdString();
        EXPECT_EQ(r.stored.ok ? r.stored.stations.size() : 0, c.stations)
            << r.log.join('\n').toStdString();
        if (c.stations > 0 && QLatin1String(c.variable) == QLatin1String("TEMP")) {
            // The other variables are read as usual; the refused one stays empty.
            const StoredStation &st = r.stored.stations[0];
            EXPECT_EQ(st.columns.value(QStringLiteral("Pressure (original)")).values.size(), 4);
            for (double v : st.columns.value(QStringLiteral("Temperature (original)")).values)
                EXPECT_EQ(v, HUX::MissingValue);
        }
        if (manager.currentCollection())
            manager.closeCollection(true, false);
    }
}

} // namespace

} // namespace argodamage_test
