// The installed prolog against the PostScript the program writes: every
// procedure the drawing code calls must be defined once the prolog has run,
// and the prolog's procedures must draw what the drawing code means.

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace prolog_test {

namespace {

QString prologPath()
{
    return QDir::cleanPath(testsupport::dataPath(QStringLiteral("../../data/postscript/Inkplot4.ps")));
}

QString fixture(const QString &name)
{
    return testsupport::dataPath(QStringLiteral("postscript/") + name);
}

QString readText(const QString &path)
{
    return QString::fromLatin1(testsupport::readBytes(path));
}

struct GsRun
{
    int exitCode = -1;
    QString output;
};

// Runs gs on the prolog followed by the given files.
GsRun runGs(const QStringList &options, const QStringList &files)
{
    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                        QStringLiteral("-dNOPAUSE"), QStringLiteral("-q")};
    args << options << prologPath() << files;
    gs.start(QStringLiteral("gs"), args);
    GsRun run;
    if (!gs.waitForFinished(60000)) {
        gs.kill();
        gs.waitForFinished();
        run.output = QStringLiteral("gs did not finish");
        return run;
    }
    run.exitCode = gs.exitStatus() == QProcess::NormalExit ? gs.exitCode() : -1;
    run.output = QString::fromLatin1(gs.readAll());
    return run;
}

// The names among the given ones that are not defined once the prolog ran.
QStringList undefinedNames(const QSet<QString> &names, const QTemporaryDir &dir)
{
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    QByteArray check;
    for (const QString &name : sorted)
        check += "/" + name.toLatin1() + " where {pop} {(MISSING: " + name.toLatin1() +
                 "\\n) print} ifelse\n";
    const QString path = dir.filePath(QStringLiteral("check.ps"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(check) != check.size())
        return {QStringLiteral("(check file not written)")};
    file.close();
    const GsRun run = runGs({QStringLiteral("-dNODISPLAY")}, {path});
    if (run.exitCode != 0)
        return {QStringLiteral("(gs failed: ") + run.output + QLatin1Char(')')};
    QStringList missing;
    const QRegularExpression line(QStringLiteral("MISSING: (\\S+)"));
    for (auto it = line.globalMatch(run.output); it.hasNext();)
        missing << it.next().captured(1);
    return missing;
}

QStringList listedProcedures()
{
    QStringList names;
    for (const QString &line : readText(fixture(QStringLiteral("procedures.txt"))).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        names << trimmed.section(QLatin1Char(' '), 0, 0);
    }
    return names;
}

// ---- The source scan -------------------------------------------------

// Index just past the bracket that closes the one at open, skipping string
// and character literals; -1 when it does not close.
int closingBracket(const QString &text, int open)
{
    const QChar opening = text[open];
    const QChar closing = opening == '(' ? ')' : opening == '{' ? '}' : ']';
    int depth = 0;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (c == opening) {
            ++depth;
        } else if (c == closing && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// The string literals of a piece of C++, each unescaped; literals that
// follow each other directly are joined, others are separated by a blank
// that stands for whatever the code puts between them.
QString literalsOf(const QString &code)
{
    QString out;
    int lastEnd = -1;
    for (int i = 0; i < code.size(); ++i) {
        if (code[i] == '\'') {
            for (++i; i < code.size() && code[i] != '\''; ++i)
                if (code[i] == '\\')
                    ++i;
            continue;
        }
        if (code[i] != '"')
            continue;
        if (lastEnd >= 0 && !code.mid(lastEnd, i - lastEnd).trimmed().isEmpty())
            out += QStringLiteral(" 0 ");
        for (++i; i < code.size() && code[i] != '"'; ++i) {
            if (code[i] != '\\') {
                out += code[i];
                continue;
            }
            const QChar e = ++i < code.size() ? code[i] : QChar();
            out += e == 'n' ? QChar('\n') : e == 't' ? QChar('\t') : e;
        }
        lastEnd = i + 1;
    }
    return out;
}

// Identifier-like PostScript names that a text executes: comments,
// (strings), /literal names, numbers and the placeholders of printf and
// QString::arg left out.
QSet<QString> executedNames(QString ps)
{
    ps.replace(QRegularExpression(QStringLiteral("%%")), QStringLiteral("\x01"));
    ps.replace(QRegularExpression(QStringLiteral("%[-+ #0]*[0-9]*(\\.[0-9]+)?[hlL]*[diouxXeEfgGcs]")),
               QStringLiteral(" 0 "));
    ps.replace(QRegularExpression(QStringLiteral("%[0-9]+")), QStringLiteral(" 0 "));
    ps.replace(QChar(0x01), QChar('%'));
    QSet<QString> names;
    QString token;
    bool literal = false;
    const auto flush = [&] {
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_?\\-]*$"));
        if (!literal && name.match(token).hasMatch())
            names.insert(token);
        token.clear();
        literal = false;
    };
    for (int i = 0; i < ps.size(); ++i) {
        const QChar c = ps[i];
        if (c == '%') {
            flush();
            while (i < ps.size() && ps[i] != '\n')
                ++i;
        } else if (c == '(') {
            flush();
            for (int depth = 0; i < ps.size(); ++i) {
                if (ps[i] == '\\')
                    ++i;
                else if (ps[i] == '(')
                    ++depth;
                else if (ps[i] == ')' && --depth == 0)
                    break;
            }
        } else if (c == '/') {
            flush();
            literal = true;
        } else if (c.isSpace() || QStringLiteral("[]{}<>)").contains(c)) {
            flush();
        } else {
            token += c;
        }
    }
    flush();
    return names;
}

// The PostScript names that one source file hands to a PostScript writer:
// literals in the writer's write, writeLine and printf calls (also in the
// variables and the functions whose results are handed to them), and the
// PostScript names of the drawing-style tables.
QSet<QString> writtenNames(const QString &code, bool styleTable)
{
    QSet<QString> names;
    if (styleTable) {
        static const QRegularExpression row(
            QStringLiteral("\\{\\s*\\d+\\s*,\\s*\"[^\"]*\"\\s*,\\s*\"([^\"]*)\""));
        for (auto it = row.globalMatch(code); it.hasNext();)
            names.insert(it.next().captured(1));
    }
    const bool writerItself = code.contains(QStringLiteral("RPostScriptWriter::write("));
    QStringList writers;
    static const QRegularExpression declared(QStringLiteral(
        "RPostScriptWriter\\s*>?\\s*[*&]?\\s*(?:const\\s*)?([A-Za-z_]\\w*)\\s*[,)=;{]"));
    for (auto it = declared.globalMatch(code); it.hasNext();)
        writers << it.next().captured(1);
    if (writers.isEmpty() && !writerItself)
        return names;
    static const QRegularExpression call(
        QStringLiteral("(?:([A-Za-z_]\\w*)\\s*(?:->|\\.)\\s*)?\\b(write|writeLine|printf)\\s*\\("));
    QStringList variables, functions;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString receiver = m.captured(1);
        if (receiver.isEmpty() ? !writerItself : !writers.contains(receiver))
            continue;
        const int open = m.capturedEnd() - 1;
        const int end = closingBracket(code, open);
        if (end < 0)
            continue;
        const QString args = code.mid(open + 1, end - open - 2).trimmed();
        names += executedNames(literalsOf(args));
        static const QRegularExpression lone(QStringLiteral("^([A-Za-z_]\\w*)$"));
        static const QRegularExpression called(QStringLiteral("^([A-Za-z_]\\w*)\\s*\\("));
        if (const auto v = lone.match(args); v.hasMatch())
            variables << v.captured(1);
        else if (const auto f = called.match(args); f.hasMatch())
            functions << f.captured(1);
    }
    // A variable's text is built over several statements, which continue
    // each other's lines: read them as one text.
    for (const QString &v : variables) {
        const QRegularExpression build(QStringLiteral("\\b%1\\s*\\+?=[^=]").arg(v));
        QStringList parts;
        for (auto it = build.globalMatch(code); it.hasNext();) {
            const int from = it.next().capturedEnd() - 1;
            const int end = code.indexOf(';', from);
            if (end > from)
                parts << literalsOf(code.mid(from, end - from));
        }
        names += executedNames(parts.join(QStringLiteral(" 0 ")));
    }
    for (const QString &f : functions) {
        const QRegularExpression definition(
            QStringLiteral("\\b%1\\s*\\([^;{)]*\\)\\s*(?:const\\s*)?\\{").arg(f));
        for (auto it = definition.globalMatch(code); it.hasNext();) {
            const int open = it.next().capturedEnd() - 1;
            const int end = closingBracket(code, open);
            if (end > open)
                names += executedNames(literalsOf(code.mid(open, end - open)));
        }
    }
    return names;
}

QSet<QString> namesInSources(const QString &root, int *files)
{
    QSet<QString> names;
    *files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++*files;
        names += writtenNames(readText(path), path.endsWith(QStringLiteral("/rdrawingstyles.cpp")));
    }
    return names;
}

class Prolog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
            GTEST_SKIP() << "gs is not installed";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::exists(prologPath()));
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    bool writeFile(const QString &name, const QByteArray &text) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    QTemporaryDir dir;
};

TEST_F(Prolog, DefinesEveryListedProcedure)
{
    const QStringList listed = listedProcedures();
    ASSERT_GT(listed.size(), 80);
    const QStringList missing = undefinedNames(QSet<QString>(listed.begin(), listed.end()), dir);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}

TEST_F(Prolog, TheCheckReportsAnUndefinedName)
{
    EXPECT_EQ(undefinedNames({QStringLiteral("showstring"), QStringLiteral("noSuchProcedure")}, dir),
              QStringList{QStringLiteral("noSuchProcedure")});
}

TEST(PrologScanner, TakesNamesOnlyFromWriterCalls)
{
    const QSet<QString> found =
        writtenNames(readText(fixture(QStringLiteral("scan_fixture.cpp.txt"))), false);
    const QSet<QString> expected = {QStringLiteral("M"),     QStringLiteral("showstring"),
                                    QStringLiteral("def"),   QStringLiteral("gsave"),
                                    QStringLiteral("undefinedInProlog"),
                                    QStringLiteral("tableName")};
    EXPECT_EQ(found, expected);

    const QSet<QString> styles =
        writtenNames(readText(fixture(QStringLiteral("scan_styles.cpp.txt"))), true);
    EXPECT_EQ(styles, (QSet<QString>{QStringLiteral("solid_line"), QStringLiteral("styleTableName")}));
}

TEST_F(Prolog, TheScanFindsTheFixturesUndefinedNames)
{
    QSet<QString> names = writtenNames(readText(fixture(QStringLiteral("scan_fixture.cpp.txt"))), false);
    names += writtenNames(readText(fixture(QStringLiteral("scan_styles.cpp.txt"))), true);
    QStringList missing = undefinedNames(names, dir);
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, (QStringList{QStringLiteral("styleTableName"), QStringLiteral("tableName"),
                                    QStringLiteral("undefinedInProlog")}));
}

TEST_F(Prolog, DefinesEveryNameTheSourcesWrite)
{
    int files = 0;
    const QSet<QString> names =
        namesInSources(QStringLiteral(TIDESCOPE_SOURCE_DIR "/src"), &files);
    ASSERT_GT(files, 50);
    // The writer's own page set-up and stamp, and the palette's table.
    for (const char *name : {"BeginPlot", "EndPlot", "showpage", "magnify", "default_usrsys",
                             "getfont", "setTextFillColor", "showstring", "UsrSys", "setgray",
                             "very_thin_line"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    QStringList missing = undefinedNames(names, dir);
    std::sort(missing.begin(), missing.end());
    EXPECT_TRUE(missing.isEmpty()) << "undefined: " << missing.join(' ').toStdString();
}

// ---- Drawing -----------------------------------------------------------

QImage renderPng(const QString &ps, const QString &png, GsRun *run)
{
    *run = runGs({QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r72"),
                  QStringLiteral("-sPAPERSIZE=a4"), QStringLiteral("-sOutputFile=") + png},
                 {ps});
    return QImage(png);
}

TEST_F(Prolog, ExerciseFileUsesEveryProcedure)
{
    QString text = readText(fixture(QStringLiteral("exercise.ps")));
    const QSet<QString> used = executedNames(text);
    // Values the drawing code defines itself are set by the exercise too.
    const QSet<QString> defined = [&] {
        QSet<QString> set;
        const QRegularExpression literal(QStringLiteral("/([A-Za-z_][A-Za-z0-9_?\\-]*)"));
        for (auto it = literal.globalMatch(text); it.hasNext();)
            set.insert(it.next().captured(1));
        return set;
    }();
    QStringList unused;
    for (const QString &name : listedProcedures())
        if (!used.contains(name) && !defined.contains(name))
            unused << name;
    EXPECT_TRUE(unused.isEmpty()) << unused.join(' ').toStdString();
}

TEST_F(Prolog, ExerciseFileRendersWithoutError)
{
    GsRun run;
    const QImage image = renderPng(fixture(QStringLiteral("exercise.ps")), path(QStringLiteral("exercise.png")), &run);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("Error"))) << run.output.toStdString();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 595);
    int inked = 0, coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            inked += p != qRgb(255, 255, 255);
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    EXPECT_GT(inked, 20000);
    EXPECT_GT(coloured, 5000);
}

// The bounding box in points of what a snippet draws after the prolog.
QRectF drawnBox(const QString &snippet, const QTemporaryDir &dir, QString *error)
{
    const QString path = dir.filePath(QStringLiteral("box.ps"));
    QFile file(path);
    const QByteArray text = "BeginPlot\n" + snippet.toLatin1() + "\nshowpage EndPlot\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    file.close();
    const GsRun run = runGs({QStringLiteral("-sDEVICE=bbox")}, {path});
    *error = run.exitCode == 0 ? QString() : run.output;
    const QRegularExpression box(
        QStringLiteral("%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)"));
    const QRegularExpressionMatch m = box.match(run.output);
    if (!m.hasMatch())
        return {};
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

// Each alignment code places the text box on its own side of the anchor;
// "bottom" texts hang below it, "top" texts stand on it.
TEST_F(Prolog, AlignmentCodesPlaceTheTextAroundTheAnchor)
{
    // -1 the text lies before (left of, below) the anchor, 0 around it,
    // +1 after it.
    struct Case
    {
        int code, horizontal, vertical;
    };
    const Case cases[] = {{0, 0, 0},  {1, 0, -1}, {2, 0, 1},  {3, -1, -1}, {4, -1, 1},
                          {5, 1, -1}, {6, 1, 1},  {7, -1, 0}, {8, 1, 0}};
    const double ax = 300, ay = 400;
    for (const Case &c : cases) {
        QString error;
        const QRectF box = drawnBox(
            QStringLiteral("/lorg %1 def 20 (Helvetica) getfont 0 setgray (HxH) %2 %3 showstring")
                .arg(c.code)
                .arg(ax)
                .arg(ay),
            dir, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(box.isNull()) << c.code;
        const auto side = [](double low, double high, double anchor) {
            return high <= anchor + 1 ? -1 : low >= anchor - 1 ? 1 : 0;
        };
        EXPECT_EQ(side(box.left(), box.right(), ax), c.horizontal) << "code " << c.code;
        EXPECT_EQ(side(box.top(), box.bottom(), ay), c.vertical) << "code " << c.code;
        if (c.horizontal == 0) {
            EXPECT_NEAR((box.left() + box.right()) / 2, ax, 1.5) << "code " << c.code;
        }
    }
}

// A text turned by 90 degrees runs up the page from a left-bottom anchor
// and hangs to its right, as the window stamp expects.
TEST_F(Prolog, TurnedTextTurnsItsBox)
{
    QString error;
    const QRectF box = drawnBox(QStringLiteral("/lorg 5 def 20 (Helvetica) getfont "
                                               "(HHHHHH) 90 300 400 rotatedText"),
                                dir, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GT(box.height(), 2 * box.width());
    EXPECT_GE(box.top(), 399);
    EXPECT_GE(box.left(), 299);
}

// Marked-up texts against the same glyphs drawn without markup.
TEST_F(Prolog, MarkupDrawsTheCharactersItStandsFor)
{
    struct Case
    {
        const char *marked, *plain;
    };
    // plain draws with the prolog's own show so that only the markup
    // differs; Symbol texts are shown in the Symbol font directly.
    const Case cases[] = {
        {"(&#65;&#x42;)", "(AB)"},
        {"(~$abc~#d)", "/Symbol findfont 20 scalefont setfont (abc) show "
                       "/Helvetica-Ink findfont 20 scalefont setfont (d) show"},
        {"(&#945;)", "/Symbol findfont 20 scalefont setfont (a) show"},
        {"(~\"a)", "(\\344)"},
        {"(5~%)", "(5\\275)"},
        {"(&#X41;B)", "(B)"},
        {"(&#65B)", "(&#65B)"},
        {"(~$5%~#)", "/Symbol findfont 20 scalefont setfont (5) show "
                     "/Helvetica-Ink findfont 20 scalefont setfont (\\275) show"},
    };
    const QString prefix = QStringLiteral("20 (Helvetica) getfont /lorg 5 def 0 setgray ");
    for (const Case &c : cases) {
        const QString marked = prefix + QString::fromLatin1(c.marked) + QStringLiteral(" 100 400 showstring");
        QString plain = QString::fromLatin1(c.plain);
        if (plain.startsWith('('))
            plain = QStringLiteral("/Helvetica-Ink findfont 20 scalefont setfont ") + plain +
                    QStringLiteral(" show");
        QString error;
        const QRectF a = drawnBox(marked, dir, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QRectF b = drawnBox(prefix + QStringLiteral("100 400 M ") + plain, dir, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_NEAR(a.width(), b.width(), 0.6) << c.marked;
        EXPECT_NEAR(a.height(), b.height(), 0.6) << c.marked;
    }
}

// Sub- and superscripts are smaller and sit lower or higher than the text.
TEST_F(Prolog, ScriptsAreSmallerAndShifted)
{
    const QString prefix = QStringLiteral("/lorg 5 def 20 (Helvetica) getfont ");
    QString error;
    const QRectF base = drawnBox(prefix + QStringLiteral("(o) 100 400 showstring"), dir, &error);
    const QRectF sub = drawnBox(prefix + QStringLiteral("(~_o) 100 400 showstring"), dir, &error);
    const QRectF sup = drawnBox(prefix + QStringLiteral("(~^o) 100 400 showstring"), dir, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_LT(sub.height(), 0.7 * base.height());
    EXPECT_LT(sub.top(), base.top());
    EXPECT_GT(sup.top(), base.top() + 3);
    const QRectF end = drawnBox(prefix + QStringLiteral("(o~^) 100 400 showstring"), dir, &error);
    EXPECT_NEAR(end.width(), base.width(), 0.3) << "a script code that ends the text draws nothing";
}

// The shaded-field cell operators paint column by column from the row
// edges; g repeats the last colour and j leaves a cell unpainted.
TEST_F(Prolog, ShadedFieldCellsFollowTheRowEdges)
{
    const QString field = QStringLiteral(
        "/red [0 1 0] def /gre [0 0 1] def /blu [0 0 0] def\n"
        "/yg [ 100 200 300 400 ] def\n"
        "/xll 100 def /xur 200 def 0\n1 G\ng\nj\npop\n");
    QString error;
    const QRectF box = drawnBox(field, dir, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_NEAR(box.left(), 100, 0.5);
    EXPECT_NEAR(box.right(), 200, 0.5);
    EXPECT_NEAR(box.top(), 100, 0.5);
    EXPECT_NEAR(box.bottom(), 300, 0.5) << "the third cell stays unpainted";

    // The stack is clean after the column, so nothing is left for later.
    const QRectF after = drawnBox(field + QStringLiteral("count 0 ne { 0 0 M 10 10 L stroke } if"),
                                  dir, &error);
    EXPECT_EQ(after, box);
}

// Sizes and places of the drawing procedures on the page: symbols and
// arrows in centimetres at scalefak around their user point, boxes in page
// points, lines in user units.
TEST_F(Prolog, ProceduresDrawAtTheirSizeAndPlace)
{
    // 1 user unit = 0.01 cm, the point 1000 1000 lies at 283.5 283.5.
    const QString window = QStringLiteral("0 2000 20 0 0 2000 20 0 UsrSys very_thin_line ");
    const double c = 283.5, cm = 28.35;
    struct Case
    {
        const char *snippet;
        double left, bottom, right, top;
    };
    const Case cases[] = {
        // Diameter 0.08 cm per unit of the screen size, written 1.14 times.
        {"/fill? true def 1000 1000 11.4 dotr", c - 0.4 * cm, c - 0.4 * cm, c + 0.4 * cm, c + 0.4 * cm},
        {"/fill? true def 1000 1000 11.4 square", c - 0.38 * cm, c - 0.38 * cm, c + 0.38 * cm,
         c + 0.38 * cm},
        {"/fill? true def 1000 1000 11.4 trianr", c - 0.5 * cm, c - 0.4 * cm, c + 0.5 * cm, c + 0.6 * cm},
        {"/fill? true def 1000 1000 11.4 utrianr", c - 0.5 * cm, c - 0.6 * cm, c + 0.5 * cm, c + 0.4 * cm},
        // Arrows are centred on their point.
        {"2 0 1000 1000 arrow", c - cm, c - 0.2 * cm, c + cm, c + 0.2 * cm},
        {"2 90 1000 1000 arrow", c - 0.2 * cm, c - cm, c + 0.2 * cm, c + cm},
        {"100 100 50 20 whitebox", 100, 100, 150, 120},
        {"1000 1000 hlp-dev 100 rxh-d 200 ryh-d blackbox", c, c, c + cm, c + 2 * cm},
        {"0 1000 2000 1000 Line", 0, c, 2 * c, c},
        {"np xmin ymin M xmax ymax L stroke", 0, 0, 567, 567},
    };
    for (const Case &k : cases) {
        QString error;
        const QRectF box = drawnBox(window + QString::fromLatin1(k.snippet), dir, &error);
        ASSERT_TRUE(error.isEmpty()) << k.snippet << ": " << error.toStdString();
        EXPECT_NEAR(box.left(), k.left, 0.8) << k.snippet;
        EXPECT_NEAR(box.top(), k.bottom, 0.8) << k.snippet;
        EXPECT_NEAR(box.right(), k.right, 0.8) << k.snippet;
        EXPECT_NEAR(box.bottom(), k.top, 0.8) << k.snippet;
    }

    // A landscape page turns the drawing a quarter about the page width.
    QString error;
    const QRectF turned = drawnBox(QStringLiteral("/usrrot? true def ") + window +
                                       QStringLiteral("/fill? true def 1000 1000 11.4 square"),
                                   dir, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_NEAR((turned.left() + turned.right()) / 2, 598 - c, 0.8);
    EXPECT_NEAR((turned.top() + turned.bottom()) / 2, c, 0.8);
}

// A contour label's box is taken out of the clip, so that the contour line
// drawn afterwards leaves it free, while the line shows beyond it.
TEST_F(Prolog, ClippedLabelsKeepLaterStrokesOut)
{
    const QString ps = path(QStringLiteral("clip.ps"));
    ASSERT_TRUE(writeFile(QStringLiteral("clip.ps"),
                          "BeginPlot 0 2000 20 0 0 2000 20 0 UsrSys\n"
                          "0 0 1 S 20 SetMyFont /lorg TA_CC def /fill? false def\n"
                          "(12.5) 30 1000 1000 rotatedText\n"
                          "30 1000 1000 clipRotatedText\n"
                          "1 0 0 S medium_line np 0 423 M 2000 1577 L stroke\n"
                          "showpage EndPlot\n"));
    GsRun run;
    const QImage image = renderPng(ps, path(QStringLiteral("clip.png")), &run);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    ASSERT_FALSE(image.isNull());
    const auto redNear = [&](double xPt, double yPt) {
        int red = 0;
        const int px = int(xPt), py = image.height() - int(yPt);
        for (int y = py - 3; y <= py + 3; ++y)
            for (int x = px - 3; x <= px + 3; ++x) {
                const QRgb p = image.pixel(x, y);
                red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        return red;
    };
    EXPECT_EQ(redNear(283.5, 283.5), 0) << "the label keeps the line out";
    // Along the line (slope tan 30) well outside the label.
    EXPECT_GT(redNear(283.5 + 120, 283.5 + 120 * 0.57735), 0);
    EXPECT_GT(redNear(283.5 - 120, 283.5 - 120 * 0.57735), 0);
}

} // namespace

} // namespace prolog_test
