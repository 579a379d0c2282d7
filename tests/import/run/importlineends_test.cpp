// Line ends and encodings through whole quiet runs: files with CR LF and
// with lone CR line ends give the same collection as the LF file, and a
// file without an encoding tag reads right whether its bytes are UTF-8 or
// Windows-1252 (the code page files from the other platform use).

#include "quietrunfixture.h"

#include <QTextCodec>

namespace importlineends_test {

using namespace importrun;

namespace {

// A file with a text variable, units and a cruise label that need more
// than ASCII: "°" and "é".
QString sheetText()
{
    QString t = QStringLiteral("//<DataVariable>label=\"Note\" value_type=\"TEXT:21\" qf_schema=\"HUX\" "
                               "significant_digits=\"0\" is_primary_variable=\"F\" comment=\"\"</DataVariable>\n"
                               "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
                               "Latitude [degrees_north]\tDepth [m]\tTemperature [\u00b0C]\tNote\n");
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 3; ++k)
            t += QStringLiteral("Caf\u00e9\tS%1\tB\t2020-03-%2T10:00:00\t%3\t%4\t%5\t%6\t%7 \u00b0C \u00e9t\u00e9\n")
                     .arg(s)
                     .arg(10 + s)
                     .arg(-20.5 + s)
                     .arg(45.25 + s)
                     .arg(5 * k)
                     .arg(10.5 + k + s / 4.0)
                     .arg(s * 10 + k);
    return t;
}

QByteArray withLineEnds(QByteArray lf, const char *end)
{
    return lf.replace("\n", end);
}

class ImportLineEnds : public ImportRunTest
{
protected:
    RunResult importBytes(const QString &name, const QByteArray &bytes)
    {
        const QString file = at(name);
        EXPECT_TRUE(testsupport::writeBytes(file, bytes));
        return import({file});
    }
};

void expectSame(const StoredCollection &a, const StoredCollection &b)
{
    ASSERT_EQ(a.stations.size(), b.stations.size());
    EXPECT_EQ(a.units, b.units);
    EXPECT_EQ(a.valueTypes, b.valueTypes);
    for (int i = 0; i < a.stations.size(); ++i) {
        SCOPED_TRACE(i);
        const StoredStation &x = a.stations.at(i);
        const StoredStation &y = b.stations.at(i);
        EXPECT_EQ(x.cruise, y.cruise);
        EXPECT_EQ(x.label, y.label);
        EXPECT_EQ(x.lon, y.lon);
        EXPECT_EQ(x.lat, y.lat);
        EXPECT_EQ(x.day, y.day);
        EXPECT_EQ(x.samples, y.samples);
        for (const QString &v : x.columns.keys()) {
            EXPECT_EQ(x.columns.value(v).values, y.columns.value(v).values) << v.toStdString();
            EXPECT_EQ(x.columns.value(v).texts, y.columns.value(v).texts) << v.toStdString();
            EXPECT_EQ(x.columns.value(v).flags, y.columns.value(v).flags) << v.toStdString();
        }
    }
}

void expectTexts(const StoredCollection &c)
{
    ASSERT_EQ(c.stations.size(), 5);
    EXPECT_EQ(c.units.value(QStringLiteral("Temperature")), QStringLiteral("\u00b0C"));
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        const StoredStation &st = c.stations.at(s);
        EXPECT_EQ(st.cruise, QStringLiteral("Caf\u00e9"));
        ASSERT_EQ(st.samples, 3);
        const StoredColumn note = st.columns.value(QStringLiteral("Note"));
        ASSERT_EQ(note.texts.size(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(note.texts[k], QStringLiteral("%1 \u00b0C \u00e9t\u00e9").arg(s * 10 + k));
        EXPECT_FLOAT_EQ(st.columns.value(QStringLiteral("Temperature")).values.value(2), 12.5 + s / 4.0);
    }
}

TEST_F(ImportLineEnds, CrLfAndLoneCrFilesImportLikeLf)
{
    const QByteArray lf = sheetText().toUtf8();
    const RunResult base = importBytes(QStringLiteral("lf/sheet.txt"), lf);
    ASSERT_TRUE(base.stored.ok) << base.log.join('\n').toStdString();
    expectTexts(base.stored);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"crlf/sheet.txt", withLineEnds(lf, "\r\n")},
        {"cr/sheet.txt", withLineEnds(lf, "\r")},
        // No line end after the last line.
        {"crnolast/sheet.txt", withLineEnds(lf, "\r").chopped(1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = importBytes(QLatin1String(c.name), c.bytes);
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.collectionPath.toStdString() << r.log.join('\n').toStdString();
        expectSame(r.stored, base.stored);
        // The chosen file is read where it is or converted into the run
        // folder, never rewritten in place.
        EXPECT_EQ(testsupport::readBytes(at(QLatin1String(c.name))), c.bytes);
    }
}

TEST_F(ImportLineEnds, UntaggedFilesReadAsUtf8OrAsWindows1252)
{
    QTextCodec *cp1252 = QTextCodec::codecForName("Windows-1252");
    ASSERT_NE(cp1252, nullptr);
    const QByteArray latin = cp1252->fromUnicode(sheetText());
    ASSERT_TRUE(latin.contains('\xb0') && latin.contains('\xe9'));
    ASSERT_FALSE(latin.contains("\xc2\xb0"));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"cp1252/sheet.txt", latin},
        {"cp1252crlf/sheet.txt", withLineEnds(latin, "\r\n")},
        {"utf8/sheet.txt", sheetText().toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = importBytes(QLatin1String(c.name), c.bytes);
        ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
        expectTexts(r.stored);
    }
}

} // namespace

} // namespace importlineends_test
