// Header texts that their format does not allow, through whole quiet runs
// of the real importer: WHP column names of other characters than a
// parameter name holds and a quality column that does not follow its
// parameter are told with the file and the line of the column names; a
// spreadsheet's station meta value that cannot be read is told with its
// line. The whole files give none of these warnings.

#include "quietrunfixture.h"

namespace importheaderdamage_test {

using namespace importrun;

namespace {

struct HeaderDamage
{
    const char *name;
    int action;
    const char *fixture;
    const char *marker;
    const char *replacement;
    const char *told;
};

const HeaderDamage HeaderDamages[] = {
    {"CTD name with a character no name holds", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "CTDSAL,CTDSAL_FLAG_W",
     "CTDS@L,CTDSAL_FLAG_W", "the column name \"CTDS@L\" is no parameter name of the exchange format"},
    {"CTD flag after another parameter", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "CTDTMP,CTDTMP_FLAG_W",
     "CVDTMP,CTDTMP_FLAG_W", "the quality column CTDTMP_FLAG_W follows CVDTMP, not its parameter CTDTMP"},
    {"CTD name with bytes of no text", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "CTDOXY,",
     "CTD\xc3\x28OXY,", "is no parameter name of the exchange format"},
    {"SeaDataNet station time no time", ImportAction::SeaDataNet, "import/sdn/sdn_profiles.txt",
     "2015-06-02T08:30:00.000", "2015-06-p2T08:30:00.000",
     "value '2015-06-p2T08:30:00.000' of the station's meta variable"},
    {"bottle flag after another parameter", ImportAction::WhpBottle, "import/whp/small_hy1.csv", "SALNTY,SALNTY_FLAG_W",
     "SALNTX,SALNTY_FLAG_W", "the quality column SALNTY_FLAG_W follows SALNTX, not its parameter SALNTY"},
};

class ImportHeaderDamage : public ImportRunTest
{
protected:
    void SetUp() override
    {
        ImportRunTest::SetUp();
        host.installation = QDir::cleanPath(testsupport::dataPath() + QStringLiteral("/../../data")) + '/';
    }

    QStringList runLog(int action, const QString &file)
    {
        QStringList log;
        {
            RImporter importer(&host, action, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles({file});
            log = importer.messageLog()->lines();
            const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                     + importer.timestamp() + QStringLiteral(".txt");
            if (QFileInfo::exists(analysis))
                log += QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        if (manager.currentCollection())
            manager.closeCollection(true, false);
        return log;
    }

    // The fixture, damaged when asked, under its own name in a folder of
    // its own; the line of the marker in *line.
    QString copyOf(const HeaderDamage &d, bool damaged, int *line)
    {
        QByteArray bytes = testsupport::readBytes(testsupport::dataPath(QLatin1String(d.fixture)));
        const int where = bytes.indexOf(d.marker);
        EXPECT_GE(where, 0) << d.fixture << " has no " << d.marker;
        *line = bytes.left(where).count('\n') + 1;
        if (damaged)
            bytes.replace(where, int(qstrlen(d.marker)), d.replacement);
        const QString folder = at(QStringLiteral("in%1").arg(++m_copies));
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + QFileInfo(QLatin1String(d.fixture)).fileName();
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }

    int m_copies = 0;
};

bool headerLogHas(const QStringList &log, const QString &fileName, const QString &text, int line)
{
    for (const QString &l : log)
        if (l.contains(QLatin1String("WARNING:")) && l.contains(fileName) && l.contains(text)
            && l.contains(QStringLiteral("(line=%1)").arg(line)))
            return true;
    return false;
}

TEST_F(ImportHeaderDamage, ColumnNamesAgainstTheFormatAreTold)
{
    for (const HeaderDamage &d : HeaderDamages) {
        SCOPED_TRACE(d.name);
        int line = 0;
        const QString file = copyOf(d, true, &line);
        const QStringList log = runLog(d.action, file);
        EXPECT_TRUE(headerLogHas(log, QFileInfo(file).fileName(), QString::fromUtf8(d.told), line))
            << log.join('\n').toStdString();
    }
}

TEST_F(ImportHeaderDamage, WholeFilesGiveNoneOfTheseWarnings)
{
    const HeaderDamage whole[] = {HeaderDamages[0], HeaderDamages[3], HeaderDamages[4],
                                  {"spreadsheet", ImportAction::Spreadsheet, "spreadsheet/plain_columns.txt", "", "", ""},
                                  {"bottle time span", ImportAction::WhpBottle, "import/whp/btl_time_span.csv", "", "", ""}};
    for (const HeaderDamage &d : whole) {
        SCOPED_TRACE(d.name);
        int line = 0;
        const QString file = copyOf(d, false, &line);
        const QStringList log = runLog(d.action, file);
        for (const char *text : {"is no parameter name", "the quality column", "cannot be read"})
            for (const QString &l : log)
                EXPECT_FALSE(l.contains(QLatin1String(text))) << l.toStdString();
    }
}

} // namespace

} // namespace importheaderdamage_test
