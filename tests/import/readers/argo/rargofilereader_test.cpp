// The Argo reader base and the profile reader on their own: the file type
// codes of DATA_TYPE and FORMAT_VERSION, the registry's identification, the
// extra meta values (dates of JULD variables, numbers, code tables) and the
// classic-layout length check against files written by ncgen.

#include "argofixture.h"

#include "filereaderformats.h"
#include "ncclassiclayout.h"
#include "rargoproffilereader.h"
#include "rimportvariable.h"
#include "rvarassociation.h"

namespace rargofilereader_test {

using namespace argotest;

namespace {

// Reference table 2: the digits and a blank are the measurement codes;
// anything else is none.
TEST(ArgoQcCodes, TheDigitsAndABlankAreTheCodes)
{
    // A QByteArray built from a literal leaves out the closing NUL, so the loop runs over exactly
    // eleven characters. Looping over the bare literal would add the NUL, which the second loop
    // expects to be refused.
    for (char c : QByteArray(" 0123456789"))
        EXPECT_TRUE(RArgoFileReader::isArgoQcCode(c)) << int(c);
    // The NUL is appended on its own because the QByteArray constructor stops at the first one.
    // 0xB9 is the superscript one of Latin-1 and negative where char is signed: a test by sign or
    // by a locale's idea of a digit could go wrong on it.
    for (char c : QByteArray("xXAB/:-+.\t\n") + QByteArray(1, '\0') + QByteArray(1, char(0xB9)))
        EXPECT_FALSE(RArgoFileReader::isArgoQcCode(c)) << int(c);
}

// Profile types have odd codes, trajectory types even ones, and 0 stands for no known type. The
// loop checks the three predicates against this numbering, so a new code has to keep the parity.
TEST(ArgoFileType, CodesOfDataTypeAndFormatVersion)
{
    struct Case
    {
        const char *type;
        const char *version;
        int code;
    };
    // Type and version are matched together: B-Argo has codes of its own with 3.1 only, while its
    // 3.0 profile shares code 7 with the core profile. Letter case in the type and blanks at the
    // end of either text make no difference.
    const Case cases[] = {
        {"Argo profile", "2.1", 1},
        {"Argo profile", "2.2", 3},
        {"Argo profile", "2.3", 5},
        {"Argo profile    ", "3.0 ", 7},
        {"Argo profile", "3.1", 9},
        {"ARGO PROFILE", "3.1 ", 9},
        {"B-Argo profile", "3.1", 11},
        {"B-Argo profile", "3.0", 7},
        {"Argo synthetic profile", "1.0", 13},
        {"Argo synthetic profile", "1.1", 0},
        {"Argo trajectory", "2.1", 2},
        {"Argo trajectory", "2.2", 4},
        {"Argo trajectory", "2.3", 6},
        {"Argo trajectory", "3.0", 8},
        {"Argo trajectory", "3.1", 10},
        {"B-Argo trajectory", "3.1", 12},
        {"Argo profile", "3.2", 0},
        {"Argo profile", "3.10", 9}, // trailing zeros go with the trim
        {"Argo profile", "", 0},
        {"", "3.1", 0},
        {"Argo meta-data", "3.1", 0},
        {"GTSPP", "4.0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.version);
        const int code = RArgoFileReader::fileTypeOf(c.type, c.version);
        EXPECT_EQ(code, c.code);
        // The synthetic profile, 13, counts as a bio type too, although its type text does not
        // begin with B-.
        EXPECT_EQ(RArgoFileReader::isBioType(code), code == 11 || code == 12 || code == 13);
        EXPECT_EQ(RArgoFileReader::isProfileType(code), code % 2 == 1);
        // The test for code > 0 is needed because 0 is even: without it an unknown type would be
        // expected to be a trajectory.
        EXPECT_EQ(RArgoFileReader::isTrajectoryType(code), code > 0 && code % 2 == 0);
    }
}

class ArgoReaderFiles : public ArgoImportTest
{
protected:
    // Writes a netCDF file in which DATA_TYPE alone varies; the version is fixed at 3.1, so a
    // readable "Argo profile" gives code 9. The declaration may use only the dimensions STRING4,
    // STRING200 and N_PROF, and the value is CDL source, so a text brings its own quotes.
    QString typeFile(const QString &stem, const QString &declaration, const QString &value)
    {
        return makeNc(
            stem,
            QStringLiteral("netcdf t {\ndimensions:\n\tSTRING4 = 4 ;\n\tSTRING200 = 200 ;\n"
                           "\tN_PROF = 1 ;\nvariables:\n\t%1 ;\n\tchar FORMAT_VERSION(STRING4) ;\n"
                           "data:\n DATA_TYPE = %2 ;\n FORMAT_VERSION = \"3.1\" ;\n}\n")
                .arg(declaration, value));
    }
};

// DATA_TYPE is read up to 80 characters: a type text beyond them is not
// seen, blanks after it do no harm; a DATA_TYPE of another type or shape
// names no file type.
TEST_F(ArgoReaderFiles, DataTypeIsReadUpToEightyCharacters)
{
    const QString blanks(100, QLatin1Char(' '));
    struct Case
    {
        const char *stem;
        QString declaration;
        QString value;
        int code;
    };
    // In "padded" 12 letters and 100 blanks pass the limit, but only blanks are cut off. In "late"
    // 79 blanks leave room for the A alone, which is no type. In "edge" 68 blanks and 12 letters
    // make exactly 80, so the text is complete, and the blanks before it are ignored. The last
    // three have the wrong type, two dimensions or none.
    const QVector<Case> cases = {
        {"padded", "char DATA_TYPE(STRING200)", "\"Argo profile" + blanks + "\"", 9},
        {"late", "char DATA_TYPE(STRING200)",
         "\"" + QString(79, QLatin1Char(' ')) + "Argo profile\"", 0},
        {"edge", "char DATA_TYPE(STRING200)",
         "\"" + QString(68, QLatin1Char(' ')) + "Argo profile\"", 9},
        {"numeric", "int DATA_TYPE", "9", 0},
        {"twodim", "char DATA_TYPE(N_PROF, STRING200)", "\"Argo profile\"", 0},
        {"scalar", "char DATA_TYPE", "\"A\"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stem);
        const QString file = typeFile(QLatin1String(c.stem), c.declaration, c.value);
        // Four of the cases expect 0, so a file that was never written has to stop the test here
        // and not pass for a file without a type.
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(RArgoFileReader::fileTypeOfPath(file), c.code);
    }
}

// Exactly the profile files are claimed: not trajectories, not other
// netCDF files, not text; whatever the netCDF file kind.
TEST_F(ArgoReaderFiles, TheRegistryEntryClaimsProfileFiles)
{
    const FileReaderFormat f = RArgoProfFileReader::formatEntry();
    // The entry's function is called directly further down, so a null pointer has to end the test
    // at this point.
    ASSERT_NE(f.identify, nullptr);
    EXPECT_TRUE(f.readsAction(ImportAction::ArgoProfile));
    EXPECT_TRUE(f.readsAction(ImportAction::Cora));
    EXPECT_FALSE(f.readsAction(ImportAction::ArgoTrajectory));
    // The test writes no x.nc: the entry has to be found from the action and the path, without any
    // content to look at.
    EXPECT_EQ(fileReaderFormatFor(ImportAction::ArgoProfile, at("x.nc")).name, f.name);
    EXPECT_EQ(fileReaderFormatFor(ImportAction::Cora, at("x.nc")).name, f.name);

    // This is a valid Argo file with a known type, code 10, so it must be refused for being a
    // trajectory and not for being unknown.
    const QString trajectory = QStringLiteral(
        "netcdf traj {\ndimensions:\n\tSTRING16 = 16 ;\n\tSTRING4 = 4 ;\nvariables:\n"
        "\tchar DATA_TYPE(STRING16) ;\n\tchar FORMAT_VERSION(STRING4) ;\n"
        "data:\n DATA_TYPE = \"Argo trajectory\" ;\n FORMAT_VERSION = \"3.1\" ;\n}\n");
    // Names in netCDF are case-sensitive: data_type is not DATA_TYPE, and there is no
    // FORMAT_VERSION either.
    const QString gtspp =
        QStringLiteral("netcdf g {\ndimensions:\n\tz = 2 ;\nvariables:\n\tfloat z(z) ;\n"
                       "\tchar data_type(z) ;\ndata:\n z = 1, 2 ;\n data_type = \"XB\" ;\n}\n");
    struct Case
    {
        QString path;
        FileReaderFormat::Claim claim;
    };
    // The same CDL is written as different file kinds because their first bytes differ: netCDF-4
    // files begin with the HDF5 signature, the classic kinds with CDF. The claim has to be the
    // same for them.
    const QVector<Case> cases = {
        {makeNc(QStringLiteral("core"), QStringLiteral("core31.cdl")), FileReaderFormat::Yes},
        {makeNc(QStringLiteral("core4"), QStringLiteral("core31.cdl"), QStringLiteral("nc4")),
         FileReaderFormat::Yes},
        {makeNc(QStringLiteral("core6"), QStringLiteral("core31.cdl"), QStringLiteral("nc6")),
         FileReaderFormat::Yes},
        {makeNc(QStringLiteral("bio"), QStringLiteral("bio31.cdl")), FileReaderFormat::Yes},
        {makeNc(QStringLiteral("synthetic"), QStringLiteral("synthetic10.cdl")),
         FileReaderFormat::Yes},
        {realFile(QStringLiteral("D2900313_000.nc")), FileReaderFormat::Yes},
        {realFile(QStringLiteral("CO_DMQCGL01_19720119_PR_ME.nc")), FileReaderFormat::Yes},
        {makeNc(QStringLiteral("traj"), trajectory), FileReaderFormat::No},
        {makeNc(QStringLiteral("gtspp"), gtspp), FileReaderFormat::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_FALSE(c.path.isEmpty());
        // Sixty-four bytes reach no further than the start of a classic header, whose data follow
        // later. The value of DATA_TYPE therefore has to come from the file at the path.
        const QByteArray first = testsupport::readBytes(c.path).left(64);
        EXPECT_EQ(f.identify(c.path, first), c.claim);
    }
    // The name ends in .nc and the text holds both the type and the version, yet the content is
    // not netCDF, so neither the name nor the words may be enough for a claim.
    const QString text = at(QStringLiteral("profile.nc"));
    ASSERT_TRUE(testsupport::writeBytes(text, "Argo profile 3.1\n"));
    EXPECT_EQ(f.identify(text, "Argo profile 3.1\n"), FileReaderFormat::No);
    // For a remote address without any bytes there is nothing to judge by, so the answer is
    // Unsure, which neither claims nor rules out the file.
    EXPECT_EQ(f.identify(QStringLiteral("https://data.example.org/argo/R1_001.nc"), QByteArray()),
              FileReaderFormat::Unsure);
}

// The classic layout's end agrees with the files ncgen writes, of all three
// classic kinds, with and without record variables; netCDF-4 files have none.
TEST_F(ArgoReaderFiles, ClassicLayoutEndMatchesTheFilesNcgenWrites)
{
    // Record variables are stored interleaved, each padded to four bytes: H takes 8 bytes for its
    // 5 and K 4 for its 2, so a record has 12 bytes and the three have 36. V has a fixed size and
    // lies before the records, although it is declared last.
    const QString records = QStringLiteral(
        "netcdf r {\ndimensions:\n\tN_HISTORY = UNLIMITED ;\n\tN = 3 ;\n\tS = 5 ;\nvariables:\n"
        "\tchar H(N_HISTORY, S) ;\n\tshort K(N_HISTORY) ;\n\tdouble V(N) ;\ndata:\n"
        " H = \"abcde\", \"fg\", \"h\" ;\n K = 1, 2, 3 ;\n V = 1, 2, 3 ;\n}\n");
    // The classic format has an exception for a sole record variable: its records are not padded.
    // The five bytes of B take 5 bytes, not 20; a layout computed with padding would end beyond
    // the file.
    const QString single =
        QStringLiteral("netcdf s {\ndimensions:\n\tT = UNLIMITED ;\nvariables:\n\tbyte B(T) "
                       ";\ndata:\n B = 1, 2, 3, 4, 5 ;\n}\n");
    int n = 0;
    for (const QString &cdl : {cdlText(QStringLiteral("core31.cdl")),
                               cdlText(QStringLiteral("cora.cdl")), records, single}) {
        for (const char *kind : {"nc3", "nc6", "nc5"}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
            // The number in the stem keeps the twelve files of the loop apart. The trace above is
            // built before n is raised, so it shows the number of the file at hand.
            const QString file =
                makeNc(QStringLiteral("layout%1").arg(n++), cdl, QLatin1String(kind));
            ASSERT_FALSE(file.isEmpty());
            const QByteArray bytes = testsupport::readBytes(file);
            const int64_t end = ncClassicDataEnd(bytes);
            ASSERT_GT(end, 0);
            // The computed end may not lie beyond the file, or a complete file would look cut
            // short. A few bytes may follow it, as padding after the last value, hence a bound
            // below 8 and not equality.
            EXPECT_LE(end, bytes.size());
            EXPECT_LT(bytes.size() - end, 8);
            EXPECT_EQ(ncClassicDataEnd(file), end);
        }
    }
    const QString nc4 = makeNc(QStringLiteral("layout4"), cdlText(QStringLiteral("core31.cdl")),
                               QStringLiteral("nc4"));
    EXPECT_EQ(ncClassicDataEnd(nc4), -1);
    // The first array ends right after the magic number, so there is no header to follow. The
    // second has version byte 3, while the classic kinds use 1, 2 and 5. Its length is passed
    // explicitly because the zeros would otherwise end the array early.
    EXPECT_EQ(ncClassicDataEnd(QByteArray("CDF\x01", 4)), -1);
    EXPECT_EQ(ncClassicDataEnd(QByteArray("CDF\x03\0\0\0\0", 8)), -1);
}

// Meta values beyond the header from variables of other types: a JULD
// variable becomes an ISO 8601 text (python's datetime), a float its
// number, a fill value nothing; DATA_CENTRE and WMO_INST_TYPE get their
// names, unknown codes stay as they are.
TEST_F(ArgoReaderFiles, ExtraMetaValuesOfEveryKind)
{
    // The underscore in the CDL data stands for the variable's fill value. The third
    // JULD_ASCENT_END and the second PARK_PRESSURE are such gaps, placed in different profiles so
    // that each profile mixes present and absent values.
    const QString file = makeNc(
        QStringLiteral("extra"),
        QStringLiteral(
            "netcdf e {\ndimensions:\n\tSTRING2 = 2 ;\n\tSTRING4 = 4 ;\n\tSTRING16 = 16 "
            ";\n\tN_PROF = 3 ;\n\tN_LEVELS = 2 ;\n"
            "variables:\n\tchar DATA_TYPE(STRING16) ;\n\tchar FORMAT_VERSION(STRING4) ;\n"
            "\tdouble LONGITUDE(N_PROF) ;\n\tdouble LATITUDE(N_PROF) ;\n\tfloat PRES(N_PROF, "
            "N_LEVELS) ;\n"
            "\tchar DATA_CENTRE(N_PROF, STRING2) ;\n\tchar WMO_INST_TYPE(N_PROF, STRING4) ;\n"
            "\tdouble JULD_ASCENT_END(N_PROF) ;\n\t\tJULD_ASCENT_END:units = \"days since "
            "1950-01-01 00:00:00 UTC\" ;\n"
            "\t\tJULD_ASCENT_END:_FillValue = 999999. ;\n"
            "\tfloat PARK_PRESSURE(N_PROF) ;\n\t\tPARK_PRESSURE:_FillValue = 99999.f ;\n"
            "data:\n DATA_TYPE = \"Argo profile\" ;\n FORMAT_VERSION = \"3.1\" ;\n LONGITUDE = 1, "
            "2, 3 ;\n"
            " LATITUDE = 4, 5, 6 ;\n PRES = 1, 2, 3, 4, 5, 6 ;\n DATA_CENTRE = \"JA\", \"if\", \"  "
            "\" ;\n"
            " WMO_INST_TYPE = \"870\", \"46\", \"995\" ;\n JULD_ASCENT_END = 0.5, 25567.4321, _ ;\n"
            " PARK_PRESSURE = 1000.25, _, 0.000123456789 ;\n}\n"));
    ASSERT_FALSE(file.isEmpty());

    RImporter importer(&host, ImportAction::ArgoProfile, QStringLiteral("tester"));
    // The list belongs to the class, not to one reader, so the names are added through the static
    // function. This comes before readHeader because the ids of both variables are looked up in
    // the reader's variableIds() afterwards.
    ASSERT_NE(RNcFileReader::metaVariableNames(), nullptr);
    *RNcFileReader::metaVariableNames()
        << QStringLiteral("JULD_ASCENT_END") << QStringLiteral("PARK_PRESSURE");
    RArgoProfFileReader reader(&importer, file, file);
    RMessageLog log;
    ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr))
        << log.lines().join('\n').toStdString();

    // The collection: the standard set with two meta variables of its own.
    HUXVariableSet set(*RNcFileReader::standardVariables());
    // The count before the two additions is the index of the first added variable; the second is
    // at first + 1.
    const int first = set.metaVariableCount();
    set.appendMetaVariable(new HUXVariable(
        QStringLiteral("Ascent End"), QString(), QStringLiteral("JULD_ASCENT_END | end of ascent"),
        0, HUXQualityFlagSet::ARGO, HUXVariable::METABASIC, HUXVariable::TEXT, 20));
    set.appendMetaVariable(new HUXVariable(
        QStringLiteral("Park Pressure"), QString(), QStringLiteral("PARK_PRESSURE | park"), 0,
        HUXQualityFlagSet::ARGO, HUXVariable::METABASIC, HUXVariable::TEXT, 20));
    auto metaIndex = [&](const QString &label) {
        for (int i = 0; i < set.metaVariableCount(); ++i)
            if (set.metaVariable(i)->label() == label)
                return i;
        return -1;
    };
    // Sources for the two variables and the code-table variables.
    std::vector<std::unique_ptr<RImportVariable>> sources;
    // The association receives a bare pointer, so sources has to keep the variable alive during
    // the reads below. Moving the unique_ptr into the vector does not move the variable itself,
    // and the pointer stays valid when the vector grows.
    auto associate = [&](int index, const char *name) {
        auto v = std::make_unique<RImportVariable>(*set.metaVariable(index));
        v->setComment(QLatin1String(name) + QStringLiteral(" | x"));
        // The source column is the netCDF variable's id; a name that the header did not yield
        // gives -1.
        v->setSourceColumns(reader.variableIds().value(QLatin1String(name), -1), -1, -1, -1);
        reader.setAssociation(index,
                              new RVarAssociation(v.get(), 0, 1.0, 0.0, RDateTime(), QString()));
        sources.push_back(std::move(v));
    };
    associate(first, "JULD_ASCENT_END");
    associate(first + 1, "PARK_PRESSURE");
    associate(metaIndex(QStringLiteral("Data Centre")), "DATA_CENTRE");
    associate(metaIndex(QStringLiteral("WMO Instrument Type")), "WMO_INST_TYPE");
    ASSERT_TRUE(reader.startReading());

    RImportStation station(&set);
    // The texts python's datetime gives, to the second.
    bool ok = false;
    // Day 25567 after 1950-01-01 is 2020-01-01, and 0.4321 of a day is 37333.44 seconds, so the
    // second text is 2020-01-01T10:22:13. The final newline of the output would add an empty third
    // entry if empty parts were kept.
    const QStringList times =
        QString::fromUtf8(
            testsupport::runPython(
                QStringLiteral(
                    "import datetime\n"
                    "for d in (0.5, 25567.4321):\n"
                    "    t = datetime.datetime(1950, 1, 1) + datetime.timedelta(days=d)\n"
                    "    print(t.isoformat(timespec='seconds'))\n"),
                &ok))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_TRUE(ok);
    ASSERT_EQ(times.size(), 2);
    const QStringList wantTimes = {times[0], times[1], QString()};
    // Numbers are given with six significant digits: 0.000123456789 becomes 0.000123457, while
    // 1000.25 fits unchanged.
    const QStringList wantPressures = {QStringLiteral("1000.25"), QString(),
                                       QStringLiteral("0.000123457")};
    // The code table is case-sensitive, so the lower-case "if" is not found and stays as it is; a
    // blank code gives an empty text.
    const QStringList wantCentres = {QStringLiteral("JA (JMA, Japan)"), QStringLiteral("if"),
                                     QString()};
    const QStringList wantInstruments = {
        QStringLiteral("870 (HM2000)"), QStringLiteral("46"),
        QStringLiteral("995 (Instrument attached to marine mammals)")};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        // The same station object takes all three profiles. The empty texts expected after filled
        // ones, such as the pressure of profile 1 after 1000.25, thus also show that nothing is
        // left over from the profile before.
        reader.readNextStation(&station, &log);
        EXPECT_EQ(station.metaText(first), wantTimes[p]);
        EXPECT_EQ(station.metaText(first + 1), wantPressures[p]);
        EXPECT_EQ(station.metaText(metaIndex(QStringLiteral("Data Centre"))), wantCentres[p]);
        EXPECT_EQ(station.metaText(metaIndex(QStringLiteral("WMO Instrument Type"))),
                  wantInstruments[p]);
    }
    // This ties python's own output to a known value: half a day after the reference date is noon.
    EXPECT_EQ(wantTimes[0], QStringLiteral("1950-01-01T12:00:00"));
    reader.close(&log);
}

} // namespace

namespace {

// A file removed between the analysis and the import: the first read says
// so in the log, and the file ends there.
TEST_F(ArgoReaderFiles, AFileGoneBeforeTheImportIsReported)
{
    const QString file = makeNc(QStringLiteral("gone"), QStringLiteral("core31.cdl"));
    ASSERT_FALSE(file.isEmpty());
    RImporter importer(&host, ImportAction::ArgoProfile, QStringLiteral("tester"));
    RArgoProfFileReader reader(&importer, file, file);
    RMessageLog log;
    ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr));
    // The file has to exist for readHeader, so it is removed only after that call.
    ASSERT_TRUE(QFile::remove(file));
    // Starting still succeeds, and atEnd() is still false: the loss shows only when the first
    // station is read.
    ASSERT_TRUE(reader.startReading());
    HUXVariableSet set(*RNcFileReader::standardVariables());
    RImportStation station(&set);
    EXPECT_FALSE(reader.atEnd());
    // The failed read returns 0 and also sets the end, so a loop that runs until atEnd() stops
    // instead of trying the same file again.
    EXPECT_EQ(reader.readNextStation(&station, &log), 0);
    EXPECT_TRUE(reader.atEnd());
    // The log has been in use since readHeader and may hold other lines, so the message is
    // searched for and not compared with the whole log.
    EXPECT_TRUE(log.lines().join('\n').contains(
        QStringLiteral("gone.nc: the file cannot be opened any more.")))
        << log.lines().join('\n').toStdString();
    reader.close(&log);
}

} // namespace

} // namespace rargofilereader_test
