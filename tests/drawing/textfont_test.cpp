/*
 * Checks the shared RTextFont: its markup, the layout box, the font settings and the link to the
 * PostScript writer. Many text cases go through the fixture's drawn(), which runs a layout pass
 * and then a drawing pass over one RTextBox on a device that records text items, so characters,
 * positions and sizes are compared without pixels. The box takes the alignment fractions in and
 * carries pen, baseline and widths from the first pass to the second. Because the font object is
 * one instance for all tests, the fixture saves, pins and restores its settings around each of
 * them.
 */
#include "rtextfont.h"

#include "appstatus.h"
#include "rpostscriptwriter.h"
#include "rtextalignment.h"
#include "rtextbox.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace textfont_test {

namespace {

// One glyph run as a painter handed it to its device.
struct DrawnText
{
    QString text;
    QPointF pos;
    double pointSize;
};

// A paint device that records every text item instead of rasterising it,
// with the resolution of a default QImage (96 dpi), so that font metrics on
// it equal those on an image.
class RecordingEngine : public QPaintEngine
{
public:
    std::vector<DrawnText> items;
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The size is taken from the item's own font, since scripts in one string are drawn
        // smaller than their neighbours.
        items.push_back({item.text(), p, item.font().pointSizeF()});
    }
    Type type() const override { return QPaintEngine::User; }
};

class RecordingDevice : public QPaintDevice
{
public:
    RecordingEngine engine;
    // paintEngine() is const while a painter needs a mutable engine. The engine is a member of the
    // device, so its record can still be read after the painter has ended.
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&engine); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // The answers have to fit together: 400 pixels at 96 dpi are 105.8 mm, given as 106.
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 400;
        case PdmWidthMM:
        case PdmHeightMM:
            return 106;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The device pixel ratio of 1 in Qt's scaled integer form.
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }
};

// Pins what varies between machines and puts the shared settings back.
class TextFont : public ::testing::Test
{
protected:
    RTextFont &font = RTextFont::instance();

    void SetUp() override
    {
        // Taken before anything is pinned. The braces assign by position, so the order has to stay
        // that of the members of Saved.
        saved = {font.family(), font.scaleFactor(), font.weight(), font.italic(),
                 font.underline(), font.strikeOut(), font.pageFormat()};
        // Advances and heights depend on the family and the scale factor. Weight and slant are not
        // pinned, so a test whose numbers depend on them has to set them.
        font.setFamily(QStringLiteral("Liberation Sans"));
        font.setScaleFactor(1.0);
        AppStatus::instance().setStatus(0);
    }
    void TearDown() override
    {
        font.setFamily(saved.family);
        font.setScaleFactor(saved.scale);
        font.setWeight(saved.weight);
        font.setItalic(saved.italic);
        font.setUnderline(saved.underline);
        font.setStrikeOut(saved.strikeOut);
        font.setPageFormat(saved.pageFormat);
        AppStatus::instance().setStatus(0);
    }

    // Both passes on a recording device; the characters drawn, in order.
    QString drawn(const QString &text, RTextBox *box = nullptr,
                  std::vector<DrawnText> *items = nullptr, double size = 12)
    {
        RTextBox local;
        RTextBox &b = box ? *box : local;
        RecordingDevice device;
        QPainter painter(&device);
        // The layout pass fills the box with pen, baseline and widths; the drawing pass uses them
        // and moves penX on. The copy in lastLayout therefore has to be taken between the two
        // calls, or the start of the line would be lost.
        font.drawRichText(&painter, text, size, &b, false);
        lastLayout = b;
        font.drawRichText(&painter, text, size, &b, true);
        painter.end();
        QString out;
        for (const DrawnText &d : device.engine.items)
            out += d.text;
        if (items)
            *items = device.engine.items;
        return out;
    }

    // Advance of one character at a point size, measured on the device
    // that drawn() paints on.
    static double advance(const QString &c, double points, bool italic = true)
    {
        RecordingDevice device;
        // A copy, so that the slant and size set here do not reach the shared font. The metrics
        // are then bound to a recording device, because a point size gives different pixel widths
        // at another resolution.
        QFont f = RTextFont::instance().normalFont();
        f.setItalic(italic);
        f.setPointSizeF(points);
        return QFontMetricsF(f, &device).horizontalAdvance(c);
    }

    RTextBox lastLayout; // the box as the last layout pass of drawn() left it

    struct Saved
    {
        QString family;
        double scale;
        int weight;
        bool italic, underline, strikeOut;
        int pageFormat;
    } saved;
};

TEST_F(TextFont, MarkupDrawsTheseCharactersInThisOrder)
{
    struct Case
    {
        const char *text;
        QString expected;
    };
    // "~$" switches to Symbol letters and "~#" back. "~^" and "~_" act on the next character, even
    // a tilde, and vanish when none follows; an unknown pair such as "~q" stays as written. A
    // numeric reference needs its semicolon, otherwise it is drawn literally. With the semicolon,
    // a capital X, a missing or bad number, or one beyond 16 bits such as 70000 draws nothing. A
    // reference also bypasses the Symbol mapping: number 97 after "~$" is a plain a.
    const Case cases[] = {
        {"abc", QStringLiteral("abc")},
        {"~$abc~#d", QString::fromUtf8("αβχd")},
        // The Greek letters at the Latin positions of the Symbol encoding.
        {"~$ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         QString::fromUtf8("ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥϛΩΞΨΖ")},
        {"~$abcdefghijklmnopqrstuvwxyz",
         QString::fromUtf8("αβχδεϕγηιφκλμνοπθρστυϖωξψζ")},
        {"~$1+a~#a", QString::fromUtf8("1+αa")},
        {"~$5%", QString::fromUtf8("5‰")},
        {"5~%", QString::fromUtf8("5‰")},
        {"~$~%", QString::fromUtf8("‰")},
        {"x~^2", QStringLiteral("x2")},
        {"~$x~_a", QString::fromUtf8("ξα")},
        {"~$~^~", QStringLiteral("~")},
        {"x~_", QStringLiteral("x")},
        {"x~^", QStringLiteral("x")},
        {"~_", QString()},
        {"a~q~", QStringLiteral("a~q~")},
        {"&#65;&#x41;", QStringLiteral("AA")},
        {"&#X41;B", QStringLiteral("B")},
        {"&#x3b1;", QString::fromUtf8("α")},
        {"&#65", QStringLiteral("&#65")},
        {"a&#;b&#zz;c", QStringLiteral("abc")},
        {"&#70000;!", QStringLiteral("!")},
        {"R&D; &", QStringLiteral("R&D; &")},
        {"~$&#97;", QStringLiteral("a")},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        RTextBox box;
        EXPECT_EQ(drawn(text, &box), c.expected) << c.text;
        // Layout measured as many characters as the drawing pass drew.
        ASSERT_EQ(box.charWidths.size(), text.size()) << c.text;
        // charWidths has one slot per source character but is filled in drawing order. "x~^2" has
        // four slots: the first two hold the widths of x and 2, and the remaining two are not
        // positive, so the count is 2.
        const int measured = int(std::count_if(box.charWidths.begin(), box.charWidths.end(),
                                               [](double w) { return w > 0; }));
        EXPECT_EQ(measured, c.expected.size()) << c.text;
    }
}

TEST_F(TextFont, EmptyTextLeavesTheBoxAndDrawsNothing)
{
    RTextBox box;
    // Marker values: either pass would change them if it wrote to the box for an empty string.
    // fontHeight keeps its initial 0.
    box.width = 7;
    box.penX = 3;
    box.fx = -1;
    box.charWidths = {1.5};
    std::vector<DrawnText> items;
    EXPECT_EQ(drawn(QString(), &box, &items), QString());
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(box.width, 7);
    EXPECT_EQ(box.penX, 3);
    EXPECT_EQ(box.fontHeight, 0);
    EXPECT_EQ(box.charWidths, QVector<double>{1.5});
}

TEST_F(TextFont, LayoutBoxFollowsTheAlignmentFractions)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QFont f = font.normalFont();
    f.setPointSizeF(12);
    // Measured once, before the loop sets the slant, so the expectations count on upright and
    // italic having the same height and advances.
    const QFontMetricsF fm(f, &image);
    // The box is wider than its characters by one and a half capital I, shared out between the two
    // ends.
    const double margin = 1.5 * fm.horizontalAdvance(QLatin1Char('I'));
    const double textWidth = fm.horizontalAdvance(QLatin1Char('H')) + fm.horizontalAdvance(QLatin1Char('g'));
    for (bool italic : {true, false}) {
        font.setItalic(italic);
        for (int code = 0; code <= 8; ++code) {
            SCOPED_TRACE(testing::Message() << "code " << code << " italic " << italic);
            RTextBox box;
            // The fractions are input to the layout pass and have to be in the box before it runs.
            RTextAlignment(code).setBoxFractions(&box);
            QImage target(10, 10, QImage::Format_ARGB32);
            QPainter painter(&target);
            font.drawRichText(&painter, QStringLiteral("Hg"), 12, &box, false);
            const double h = fm.height();
            EXPECT_DOUBLE_EQ(box.fontHeight, h);
            EXPECT_DOUBLE_EQ(box.lineHeight, 1.3 * h);
            EXPECT_NEAR(box.width, textWidth + margin, 1e-9);
            // The fractions place the box around the anchor at the origin. Code 0 has fx -0.5 and
            // fy 0.5, so x runs from -width / 2 to width / 2 and y from 0.65 h at the lower edge
            // to -0.65 h at the upper one, the line being 1.3 h high.
            const double x0 = box.fx * box.width, x1 = x0 + box.width;
            const double y0 = box.fy * box.lineHeight, y1 = y0 - box.lineHeight;
            // Corners run lower left, lower right, upper right, upper left; the fifth repeats the
            // first to close the outline.
            const double xs[5] = {x0, x1, x1, x0, x0}, ys[5] = {y0, y0, y1, y1, y0};
            ASSERT_EQ(box.outline.size(), 5);
            for (int j = 0; j < 5; ++j) {
                EXPECT_DOUBLE_EQ(box.x[j], xs[j]);
                EXPECT_DOUBLE_EQ(box.y[j], ys[j]);
                // The integer outline is cut toward zero, not rounded: -3.7 becomes -3 and 3.7
                // becomes 3.
                EXPECT_EQ(box.outline[j], QPoint(int(std::trunc(xs[j])), int(std::trunc(ys[j]))));
            }
            // Upright text starts after half of the margin, italic text after 0.4 of it, which
            // leaves more room at the right end.
            EXPECT_NEAR(box.penX, x0 + margin * (italic ? 0.4 : 0.5), 1e-9);
            EXPECT_NEAR(box.baseline, y0 - 0.366 * h, 1e-9);
        }
    }
}

TEST_F(TextFont, ScriptsAreSmallerRaisedOrLoweredAndAdvanceThePen)
{
    font.setItalic(false);
    RTextBox box;
    RTextAlignment(5).setBoxFractions(&box);
    std::vector<DrawnText> items;
    ASSERT_EQ(drawn(QStringLiteral("H~^2~_3k"), &box, &items, 16), QStringLiteral("H23k"));
    const RTextBox layout = lastLayout;
    // Scripts are drawn at 0.625 of the text size, 16 giving 10. raises are shares of the line
    // height, subtracted from the baseline because device y runs down; the subscript's is negative
    // and lowers it.
    const double sizes[4] = {16, 10, 10, 16};
    const double raises[4] = {0, 0.325, -0.08, 0};
    double pen = layout.penX;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(items[i].pointSize, sizes[i]);
        // The position is cut to whole pixels only when drawing. The pen itself goes on with exact
        // widths, so the cut parts do not add up along the line.
        EXPECT_EQ(items[i].pos.x(), int(pen));
        EXPECT_EQ(items[i].pos.y(), int(layout.baseline - raises[i] * layout.lineHeight));
        pen += layout.charWidths[i];
    }
    EXPECT_NEAR(layout.charWidths[1], advance(QStringLiteral("2"), 10, false), 1e-9);
    // The drawing pass leaves the pen after the last character.
    EXPECT_NEAR(box.penX, pen, 1e-9);
}

TEST_F(TextFont, ItalicSuperscriptWidensTheAdvanceButNotTheBox)
{
    struct Case
    {
        bool italic;
        const char *text;
        double factor; // on the advance of the first character
    };
    // The widening needs all three: italic text, a superscript rather than a subscript, and a
    // character in front of it. The last case has no such character and gives a single text item,
    // so for it only the item count is checked.
    const Case cases[] = {
        {true, "A~^2", 1.2},
        {false, "A~^2", 1.0},
        {true, "A~_2", 1.0},
        {true, "~^2", 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        font.setItalic(c.italic);
        RTextBox box;
        RTextAlignment(5).setBoxFractions(&box);
        std::vector<DrawnText> items;
        drawn(QString::fromUtf8(c.text), &box, &items);
        const RTextBox layout = lastLayout;
        const double margin = 1.5 * advance(QStringLiteral("I"), 12, c.italic);
        const double first = advance(QString(QString::fromUtf8(c.text).at(0)), 12, c.italic);
        ASSERT_EQ(items.size(), QString::fromUtf8(c.text).startsWith(QLatin1Char('A')) ? 2u : 1u);
        if (items.size() == 2) {
            EXPECT_NEAR(layout.charWidths[0], first * c.factor, 1e-9);
            EXPECT_EQ(items[1].pos.x(), int(layout.penX + first * c.factor));
            // The extra 0.2 of the first advance moves the superscript but is missing from the box
            // width, which is the plain advances plus the margin. 7.5 is the script size for 12
            // points.
            EXPECT_NEAR(layout.width, first + advance(QStringLiteral("2"), 7.5, c.italic) + margin,
                        1e-9);
        }
    }
    // Only a character drawn at normal size is widened: a superscript right
    // after a script is not, one after "~%", a reference or a letter is.
    font.setItalic(true);
    struct Widened
    {
        const char *text;
        // Counts drawn characters, not source positions: in "A~^2B~^3" index 2 is the B.
        int index;     // of the character before the second superscript
        QString drawn; // that character
        double factor;
    };
    const Widened widened[] = {
        {"A~^2~^3", 1, QStringLiteral("2"), 1.0},
        {"A~_2~^3", 1, QStringLiteral("2"), 1.0},
        {"A~^2B~^3", 2, QStringLiteral("B"), 1.2},
        {"A~^2~%~^3", 2, QString(QChar(0x2030)), 1.2},
        {"A~^2&#66;~^3", 2, QStringLiteral("B"), 1.2},
    };
    for (const Widened &w : widened) {
        RTextBox box;
        drawn(QString::fromUtf8(w.text), &box);
        // In these cases the 2 is always a script, so its advance is measured at 7.5 points; B and
        // the per mille sign stand at the full 12.
        const double size = w.drawn == QStringLiteral("2") ? 7.5 : 12;
        EXPECT_NEAR(lastLayout.charWidths[w.index], w.factor * advance(w.drawn, size), 1e-9)
            << w.text;
        // The drawing pass reads the widths and leaves them as they were.
        EXPECT_EQ(box.charWidths, lastLayout.charWidths) << w.text;
    }
}

TEST_F(TextFont, PostScriptNameFollowsFamilyWeightAndSlant)
{
    struct Case
    {
        const char *family;
        int weight;
        bool italic;
        const char *expected;
    };
    // A family other than the Times and Courier names listed here becomes Arial, including
    // Liberation Mono. Only weight 3 adds Bold; 0, 1 and 2 give the same name. The slant adds
    // Italic, joined to Bold without a second hyphen.
    const Case cases[] = {
        {"Liberation Sans", 3, true, "Arial-BoldItalic"},
        {"Liberation Sans", 3, false, "Arial-Bold"},
        {"Liberation Sans", 2, false, "Arial"},
        {"Liberation Sans", 0, true, "Arial-Italic"},
        {"Times New Roman", 3, false, "Times-Bold"},
        {"Liberation Mono", 1, false, "Arial"},
        {"Courier New", 2, true, "Courier-Italic"},
        {"times", 3, true, "Arial-BoldItalic"}, // the family test minds case
        {"Arial", 1, false, "Arial"},
    };
    for (const Case &c : cases) {
        font.setFamily(QString::fromUtf8(c.family));
        font.setWeight(c.weight);
        font.setItalic(c.italic);
        EXPECT_EQ(font.postScriptFontName(), QString::fromUtf8(c.expected)) << c.family;
    }
}

TEST_F(TextFont, SettersIgnoreInvalidValuesAndSetBothFonts)
{
    font.setWeight(1);
    font.setItalic(false);
    font.setScaleFactor(1.25);
    // Zero and negative factors are dropped and 1.25 stays; an empty family name is dropped in the
    // same way.
    font.setScaleFactor(0);
    font.setScaleFactor(-2);
    EXPECT_EQ(font.scaleFactor(), 1.25);
    font.setFamily(QString());
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
    // Changing the family affects the text font alone, while weight, slant, underline and
    // strike-out go to both fonts.
    EXPECT_EQ(font.symbolFont().family(), QStringLiteral("Symbol"));
    for (int bad : {4, -1}) {
        font.setWeight(bad);
        EXPECT_EQ(font.weight(), 1);
    }
    // Index 1 is QFont weight 50, which shows that the refused indices did not reach the font
    // either.
    EXPECT_EQ(font.normalFont().weight(), 50);
    const char *const names[4] = {"light", "normal", "medium", "bold"};
    // Values on QFont's own weight scale. Index 2 is called medium but maps to 63, which is Qt's
    // DemiBold.
    const int weights[4] = {25, 50, 63, 75};
    for (int index = 0; index <= 3; ++index) {
        font.setWeight(index);
        EXPECT_STREQ(RTextFont::WeightNames[index], names[index]);
        EXPECT_EQ(font.normalFont().weight(), weights[index]);
        EXPECT_EQ(font.symbolFont().weight(), font.normalFont().weight());
    }
    font.setItalic(true);
    font.setUnderline(true);
    font.setStrikeOut(true);
    for (const QFont *f : {&font.normalFont(), &font.symbolFont()}) {
        EXPECT_EQ(f->style(), QFont::StyleItalic);
        EXPECT_TRUE(f->underline());
        EXPECT_TRUE(f->strikeOut());
    }
    font.setItalic(false);
    EXPECT_EQ(font.symbolFont().style(), QFont::StyleNormal);
    font.setPageFormat(1);
    // Page sizes are in centimetres and landscape, width first. Format 5 is not known and leaves
    // format 1 in force.
    EXPECT_EQ(font.pageSize(), QSizeF(27.94, 21.59));
    font.setPageFormat(5);
    EXPECT_EQ(font.pageFormat(), 1);
    font.setPageFormat(0);
    EXPECT_EQ(font.pageSize(), QSizeF(29.7, 21.0));
}

TEST_F(TextFont, PainterFontShrinksWhilePrintingOrWriting)
{
    struct Case
    {
        int status;
        bool symbol;
        double scale;
        double expected;
    };
    // Three factors multiply: the scale, 1.25 for the symbol font and 0.8 while bit 512 of the
    // status is set. With all three, 10 * 1.5 * 1.25 * 0.8 = 15. Status 8 alone changes nothing,
    // and 512 | 8 still shrinks, so the bit is tested rather than the whole value.
    const Case cases[] = {
        {0, false, 1, 10},     {0, false, 1.5, 15},  {512, false, 1, 8},  {512 | 8, false, 1, 8},
        {8, false, 1, 10},     {0, true, 1, 12.5},   {512, true, 1.5, 15},
    };
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.symbol << " " << c.scale);
        font.setScaleFactor(c.scale);
        AppStatusScope scope(c.status);
        font.setPainterFont(&painter, c.symbol, 10);
        EXPECT_DOUBLE_EQ(painter.font().pointSizeF(), c.expected);
        EXPECT_EQ(painter.font().family(),
                  c.symbol ? QStringLiteral("Symbol") : QStringLiteral("Liberation Sans"));
    }
    // The rich text follows the same rule.
    AppStatusScope scope(AppStatus::PrintingOrWriting);
    std::vector<DrawnText> items;
    font.setScaleFactor(1);
    drawn(QStringLiteral("a~^b"), nullptr, &items, 10);
    ASSERT_EQ(items.size(), 2u);
    // 10 * 0.8 = 8 for the letter, and 0.625 of that, 5, for its superscript.
    EXPECT_DOUBLE_EQ(items[0].pointSize, 8);
    EXPECT_DOUBLE_EQ(items[1].pointSize, 5);
}

TEST_F(TextFont, DefaultFamilyPrefersArialThenLiberationSans)
{
    // The expected name depends on the fonts installed: the first family containing "arial" in any
    // case, in the database's order, and Liberation Sans if there is none.
    const QStringList families = QFontDatabase().families();
    QString arial;
    for (const QString &f : families)
        if (arial.isEmpty() && f.contains(QLatin1String("arial"), Qt::CaseInsensitive))
            arial = f;
    if (!arial.isEmpty())
        EXPECT_EQ(RTextFont::defaultFamily(), arial);
    else
        EXPECT_EQ(RTextFont::defaultFamily(), QStringLiteral("Liberation Sans"));
    const double s = RTextFont::screenScaleFactor();
    EXPECT_GE(s, 0.9);
    EXPECT_LE(s, 1.5);
}

TEST_F(TextFont, SymbolAndArialResolveToFontsWithTheirLetters)
{
    const QFontInfo symbol(font.symbolFont());
    const QFontMetricsF fm(font.symbolFont());
    // A substitute font without these letters would still be accepted by QFont, so the glyphs
    // themselves are looked up.
    for (char16_t greek : {u'α', u'Ω', u'ϑ', u'ϖ'})
        EXPECT_TRUE(fm.inFont(QChar(greek))) << symbol.family().toStdString();
    // QFontInfo tells which font is really used. On a machine without Arial the test requires the
    // substitute to be Liberation Sans.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(),
              QFontDatabase().families().contains(QStringLiteral("Arial"))
                  ? QStringLiteral("Arial")
                  : QStringLiteral("Liberation Sans"));
}

TEST_F(TextFont, PostScriptWriterTakesNameAndPageSize)
{
    // Has to come before a writer is created, since the writer takes its font name and page size
    // through this link.
    RTextFont::useForPostScript();
    font.setWeight(1);
    font.setItalic(true);
    EXPECT_EQ(RPostScriptWriter().fontName, QStringLiteral("Arial-Italic"));
    double magnification[2];
    for (int format : {0, 1}) {
        font.setPageFormat(format);
        RPostScriptWriter writer;
        QRect box;
        // A canvas 100 cm wide and 10 cm high: the page width decides.
        writer.computePageLayout(box, QRectF(0, 0, 1000, 100), 1000, 100, 10, 10, false, false);
        magnification[format] = writer.magnification;
    }
    // With the width as the limit, the magnification is proportional to the page width, so the
    // canvas size and borders cancel out in the ratio, about 0.941.
    EXPECT_NEAR(magnification[1] / magnification[0], 27.94 / 29.7, 1e-12);
    // The link is static and would otherwise outlast this test.
    RPostScriptWriter::setTextSettings(nullptr);
}

// Renders a mixed line for looking at; the pixels show each piece landed
// inside the box and left of the next one.
TEST_F(TextFont, RendersMixedMarkupInsideItsBox)
{
    QImage image(420, 80, QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    const QString text = QStringLiteral("T~_0 = 12.5~^oC, ~$s~#~_t, 35~%, &#x3a9;&#65; ~$DQ");
    RTextBox box;
    RTextAlignment(8).setBoxFractions(&box);
    {
        QPainter painter(&image);
        // Layout is relative to the anchor at the origin. The painter is moved to (10, 40)
        // afterwards, which shifts outline and text together.
        font.drawRichText(&painter, text, 16, &box, false);
        painter.translate(10, 40);
        painter.setPen(Qt::red);
        painter.drawPolygon(box.outline);
        painter.setPen(Qt::black);
        font.drawRichText(&painter, text, 16, &box, true);
    }
    // TIDESCOPE_TEST_IMAGES names a folder to keep the picture in.
    const QString keep = qEnvironmentVariable("TIDESCOPE_TEST_IMAGES");
    if (!keep.isEmpty())
        image.save(keep + QStringLiteral("/richtext.png"));
    // Dark pixels lie inside the outline only.
    const QRect inside = box.outline.boundingRect().translated(10, 40);
    // The red outline must not count as text. Pure red has a qGray of 87, below the limit of 100,
    // so the test of the red channel is what keeps it out.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100 && qRed(image.pixel(x, y)) < 100) {
                ++dark;
                EXPECT_TRUE(inside.contains(x, y)) << x << "," << y;
            }
    // Guards against a picture without text, which would pass the check above with no dark pixel
    // at all.
    EXPECT_GT(dark, 200);
}

} // namespace

} // namespace textfont_test
