#include "rdrawingstyles.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"

#include "postscriptcheck.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace drawingstyles_test {

namespace {

using pscheck::pageBox;
using pscheck::sourceProlog;

class DrawingStyles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        RTextFont::instance().setPageFormat(0);
        RPostScriptWriter::setPrologPath(sourceProlog());
    }
    void TearDown() override { RPostScriptWriter::setPrologPath(QString()); }

    // Opens a page whose body starts after a marker line, so that body()
    // gives exactly what the test wrote.
    void open(RPostScriptWriter &writer, const QString &name = QStringLiteral("styles.ps"))
    {
        path = dir.filePath(name);
        ASSERT_EQ(writer.open(path, false, pageBox(0, 0, 842, 598), 1, false), HUX::NoErr);
        ASSERT_EQ(writer.writeLine(QStringLiteral("%body")), HUX::NoErr);
    }
    QString body(RPostScriptWriter &writer)
    {
        EXPECT_EQ(writer.finish(), HUX::NoErr);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString all = QString::fromLatin1(f.readAll());
        const int start = all.indexOf(QStringLiteral("%body\n"));
        EXPECT_GE(start, 0);
        QString text = all.mid(start + 6);
        const int end = text.indexOf(QStringLiteral("%<Document="));
        return end >= 0 ? text.left(end) : text;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(DrawingStyles, TablesHoldTheirNamesProceduresAndSizes)
{
    struct Style
    {
        const char *name, *ps;
        Qt::PenStyle pen;
    } styles[] = {{"solid", "solid_line", Qt::SolidLine},
                  {"dashed", "dashed_line", Qt::DashLine},
                  {"dotted", "dotted_line", Qt::DotLine},
                  {"dash-dot", "dashed_line", Qt::DashDotLine},
                  {"dash-dot-dot", "dotted_line", Qt::DashDotDotLine}};
    struct Width
    {
        const char *name, *ps;
        double mm;
    } widths[] = {{"very thin", "very_thin_line", 0.05},   {"thin", "thin_line", 0.2},
                  {"thin medium", "thin_medium_line", 0.5}, {"medium", "medium_line", 1.0},
                  {"medium thick", "medium_thick_line", 1.5}, {"thick", "thick_line", 2.0},
                  {"very thick", "very_thick_line", 2.7},   {"extra thick", "extra_thick_line", 3.6}};
    const char *symbols[][2] = {{"dot", "dotr"},      {"square", "square"},
                                {"diamond", "diam"},  {"triangle", "trianr"},
                                {"inverted triangle", "utrianr"}, {"*", "starr"},
                                {"X", "xr"},          {"+", "plusr"}};
    for (int i = 0; i < RDrawingStyles::LineStyleCount; ++i) {
        const RLineStyleEntry *e = RDrawingStyles::lineStyle(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->index, i);
        EXPECT_STREQ(e->name, styles[i].name);
        EXPECT_STREQ(e->psName, styles[i].ps);
        EXPECT_EQ(e->penStyle, styles[i].pen);
        EXPECT_EQ(RWindow::lineStyleName(i), QLatin1String(styles[i].name));
    }
    for (int i = 0; i < RDrawingStyles::LineWidthCount; ++i) {
        const RLineWidthEntry *e = RDrawingStyles::lineWidth(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->index, i);
        EXPECT_STREQ(e->psName, widths[i].ps);
        EXPECT_EQ(e->widthMm, widths[i].mm);
        EXPECT_EQ(RWindow::lineWidthName(i), QLatin1String(widths[i].name));
    }
    for (int i = 0; i < RDrawingStyles::SymbolTypeCount; ++i) {
        const RSymbolTypeEntry *e = RDrawingStyles::symbolType(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->index, i);
        EXPECT_STREQ(e->psName, symbols[i][1]);
        EXPECT_EQ(symbolTypeName(i), QLatin1String(symbols[i][0]));
    }
    // Outside the tables: nothing and empty names.
    for (int i : {-1, 5}) {
        EXPECT_EQ(RDrawingStyles::lineStyle(i), nullptr);
        EXPECT_TRUE(RWindow::lineStyleName(i).isEmpty());
    }
    for (int i : {-1, 8}) {
        EXPECT_EQ(RDrawingStyles::lineWidth(i), nullptr);
        EXPECT_EQ(RDrawingStyles::symbolType(i), nullptr);
        EXPECT_TRUE(RWindow::lineWidthName(i).isEmpty());
        EXPECT_TRUE(symbolTypeName(i).isEmpty());
    }
}

TEST_F(DrawingStyles, PenWidthsFollowTheDeviceScale)
{
    RWindow screen(nullptr, 1000, 800);
    const int onScreen[] = {1, 1, 1, 3, 5, 6, 9, 12};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(screen.penWidthPixels(i), onScreen[i]) << i;
    EXPECT_EQ(screen.penWidthPixels(9), 1);
    EXPECT_EQ(screen.penWidthPixels(-1), 1);
    // 100 pixels per cm: w mm is 10 w pixels.
    RWindow print(nullptr, 2970, 2100);
    const int printed[] = {1, 2, 5, 10, 15, 20, 27, 36};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(print.penWidthPixels(i), printed[i]) << i;
}

TEST_F(DrawingStyles, LineAttributesSetThePenAndWriteTheProcedures)
{
    QImage image(1000, 800, QImage::Format_ARGB32);
    QPainter painter(&image);
    RWindow w(nullptr, 0, 1, 10, 2, 0, 1, 5, 3, &image);
    RPostScriptWriter writer;
    open(writer);
    ASSERT_EQ(w.setLineAttributes(&painter, &writer, 20, 3, 3), HUX::NoErr);
    const QPen pen = painter.pen();
    EXPECT_EQ(pen.style(), Qt::DashDotLine);
    EXPECT_EQ(pen.width(), 3);
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(pen.color(), w.palette.colorAt(20));

    // Out of the tables: a solid one-pixel pen.
    w.setLineAttributes(&painter, nullptr, 0, 9, 7);
    EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
    EXPECT_EQ(painter.pen().width(), 1);

    EXPECT_EQ(w.setLineAttributes(nullptr, &writer, 0, -1, 1), HUX::NoErr);
    EXPECT_EQ(w.setFillColor(&painter, &writer, 60, true), HUX::NoErr);
    EXPECT_EQ(painter.brush().style(), Qt::SolidPattern);
    EXPECT_EQ(painter.brush().color(), w.palette.colorAt(60));
    EXPECT_EQ(painter.pen().style(), Qt::NoPen);
    w.setFillColor(&painter, nullptr, 15, false);
    EXPECT_EQ(painter.pen().style(), Qt::NoPen) << "the pen stays as it was";
    EXPECT_EQ(RWindow::writePsLineWidth(&writer, 7), HUX::NoErr);
    EXPECT_EQ(RWindow::writePsLineStyle(&writer, 4), HUX::NoErr);
    painter.end();

    const QColor c60 = w.palette.colorAt(60);
    ASSERT_FALSE(c60.redF() == c60.greenF() && c60.greenF() == c60.blueF())
        << "entry 60 of the default palette is expected to be a colour";
    const QStringList lines = body(writer).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10);
    // A grey entry is written as a grey level, a colour with S.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" setgray"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("dashed_line"));
    EXPECT_EQ(lines[2], QStringLiteral("medium_line"));
    EXPECT_EQ(lines[3], QStringLiteral("0 setgray"));
    EXPECT_EQ(lines[4], QStringLiteral("dashed_line"));
    EXPECT_EQ(lines[5], QStringLiteral("0 setlinewidth"));
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral(" S"))) << lines[6].toStdString();
    EXPECT_EQ(lines[6].split(QLatin1Char(' ')).size(), 4);
    EXPECT_EQ(lines[7], QStringLiteral("very_thin_line"));
    EXPECT_EQ(lines[8], QStringLiteral("extra_thick_line"));
    EXPECT_EQ(lines[9], QStringLiteral("dotted_line"));
}

TEST_F(DrawingStyles, BrushAndPenCoverFillsOutlinesAndTheirAbsence)
{
    QImage image(1000, 800, QImage::Format_ARGB32);
    QPainter painter(&image);
    RWindow w(nullptr, 0, 1, 10, 2, 0, 1, 5, 3, &image);
    RColorPalette other;
    struct Case
    {
        const char *name;
        double fill, line, widthMm;
        int style;
        Qt::BrushStyle brush;
        Qt::PenStyle pen;
        int penWidth;
        double penColor; // palette entry, -1 for no pen
    } cases[] = {
        {"fill and outline", 40, 0, 1.5, 2, Qt::SolidPattern, Qt::DotLine, 5, 0},
        {"outline only", -1, 3, 2.7, 1, Qt::NoBrush, Qt::DashLine, 9, 3},
        {"thin outline stays visible", -1, 3, 0.05, 0, Qt::NoBrush, Qt::SolidLine, 1, 3},
        {"negative width", 40, 0, -1, 1, Qt::SolidPattern, Qt::SolidLine, 1, 40},
        {"no line colour", 40, -1, 1, 1, Qt::SolidPattern, Qt::SolidLine, 1, 40},
        {"nothing", -1, -1, 1, 0, Qt::NoBrush, Qt::NoPen, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.setBrushAndPen(&painter, &other, c.fill, c.line, c.widthMm, c.style);
        EXPECT_EQ(painter.brush().style(), c.brush);
        EXPECT_EQ(painter.pen().style(), c.pen);
        if (c.penColor < 0)
            continue;
        EXPECT_EQ(painter.pen().color(), other.colorAt(c.penColor));
        EXPECT_EQ(painter.pen().width(), c.penWidth);
        const bool outline = c.widthMm > 0 && c.line > -1;
        if (outline) {
            EXPECT_EQ(painter.pen().capStyle(), Qt::SquareCap);
            EXPECT_EQ(painter.pen().joinStyle(), Qt::BevelJoin);
        }
    }

    // By index: the table's width, none for a negative index.
    w.setBrushAndPenByIndex(&painter, &other, -1, 0, 5, 0);
    EXPECT_EQ(painter.pen().width(), 6);
    w.setBrushAndPenByIndex(&painter, &other, 40, 0, -1, 0);
    EXPECT_EQ(painter.pen().color(), other.colorAt(40));
    EXPECT_EQ(painter.pen().width(), 1);
    w.setBrushAndPenByIndex(nullptr, &other, 40, 0, 3, 0);
}

TEST_F(DrawingStyles, UserSystemAndSetUpWithoutWriterOrWithAFailingOne)
{
    RWindow w(nullptr, 0, 1, 10, 2, 0, 1, 5, 3, static_cast<QPaintDevice *>(nullptr));
    EXPECT_EQ(w.beginPostScript(nullptr), HUX::FileErr);
    EXPECT_EQ(w.writePsUserSystem(nullptr, true), HUX::FileErr);
    EXPECT_EQ(RWindow::writePsLineStyle(nullptr, 0), HUX::FileErr);
    EXPECT_EQ(RWindow::writePsLineWidth(nullptr, 0), HUX::FileErr);

    // A writer whose file is not open fails every line, and each operation
    // says so.
    RPostScriptWriter closed;
    EXPECT_EQ(w.beginPostScript(&closed), HUX::FileWriteErr);
    EXPECT_EQ(w.writePsUserSystem(&closed, false), HUX::FileWriteErr);
    EXPECT_EQ(w.setLineAttributes(nullptr, &closed, 0, 1, 0), HUX::FileWriteErr);
    EXPECT_EQ(w.setFillColor(nullptr, &closed, 0, true), HUX::FileWriteErr);
    EXPECT_EQ(RWindow::writePsLineStyle(&closed, 2), HUX::FileWriteErr);
    EXPECT_EQ(RWindow::writePsLineWidth(&closed, -1), HUX::FileWriteErr);
}

TEST_F(DrawingStyles, UserSystemInAxisUnitsAndHundredths)
{
    RWindow w(nullptr, -5, 15, 10, 2, 100, 0, 4, 3, static_cast<QPaintDevice *>(nullptr));
    RPostScriptWriter writer;
    open(writer);
    writer.xOffset = 4;
    writer.yOffset = 15;
    ASSERT_EQ(w.writePsUserSystem(&writer, false), HUX::NoErr);
    ASSERT_EQ(w.writePsUserSystem(&writer, true), HUX::NoErr);
    const QStringList lines = body(writer).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The origins carry the writer's page offsets; in hundredths a
    // reversed axis still runs from 0 up to its length.
    EXPECT_EQ(lines[0], QStringLiteral("-5 15 10 6 100 0 4 18 UsrSys"));
    EXPECT_EQ(lines[1], QStringLiteral("0 1000 10 6 0 400 4 18 UsrSys"));
}

QString ghostscript() { return QStandardPaths::findExecutable(QStringLiteral("gs")); }

TEST_F(DrawingStyles, SetUpAndLinesRunInGhostscript)
{
    QImage image(1000, 800, QImage::Format_ARGB32);
    RWindow canvas(nullptr, &image);
    RWindow w(&canvas, 0, 50, 12, 3, -10, 10, 8, 4, &image);
    RPostScriptWriter writer;
    open(writer, QStringLiteral("window.ps"));
    ASSERT_EQ(w.beginPostScript(&writer), HUX::NoErr);
    ASSERT_EQ(w.setFillColor(nullptr, &writer, 60, true), HUX::NoErr);
    ASSERT_EQ(writer.printf("newpath %d %d moveto %d %d lineto %d %d lineto closepath fill\n",
                            w.toPsX(0), w.toPsY(-10), w.toPsX(50), w.toPsY(10), w.toPsX(50),
                            w.toPsY(-10)),
              HUX::NoErr);
    ASSERT_EQ(RWindow::writePsLineWidth(&writer, -1), HUX::NoErr);
    ASSERT_EQ(writer.printf("newpath %d %d moveto %d %d lineto stroke\n", w.toPsX(0),
                            w.toPsY(0), w.toPsX(50), w.toPsY(0)),
              HUX::NoErr);
    // Every style and width the tables name, as the drawing code writes them.
    for (int style = 0; style < RDrawingStyles::LineStyleCount; ++style) {
        for (int width = -1; width < RDrawingStyles::LineWidthCount; ++width) {
            ASSERT_EQ(w.setLineAttributes(nullptr, &writer, 33 + 10 * style, width, style),
                      HUX::NoErr);
            ASSERT_EQ(writer.printf("newpath 0 %d moveto 1200 %d lineto stroke\n",
                                    100 * style + 10 * width, 100 * style + 10 * width),
                      HUX::NoErr);
        }
    }
    ASSERT_EQ(writer.setColor(w.palette.colorAt(20)), HUX::NoErr);
    ASSERT_EQ(writer.writeLine(QStringLiteral("0 0 moveto 1000 1000 lineto stroke")), HUX::NoErr);
    const QString text = body(writer);
    EXPECT_TRUE(text.startsWith(QStringLiteral("/usrclip? false def /frame? false def 0 setgray\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("0 1200 12 7 0 800 8 19 UsrSys\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("%<ColorTable>")));

    if (ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed";
    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    gs.start(ghostscript(), {QStringLiteral("-q"), QStringLiteral("-dBATCH"),
                             QStringLiteral("-dNOPAUSE"), QStringLiteral("-dSAFER"),
                             QStringLiteral("-sDEVICE=nullpage"), path});
    ASSERT_TRUE(gs.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(gs.readAll());
    EXPECT_EQ(gs.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gs.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
}

} // namespace

} // namespace drawingstyles_test
