/*
 * Keeps one process-wide set of text font settings and uses it to lay out and paint single lines
 * of marked-up text. The setters change the normal and the symbol font together, and
 * setPainterFont derives the scaled font from them for each run of characters. A text goes through
 * drawRichText twice: the layout pass measures it into an RTextBox, and the drawing pass walks the
 * same markup again and places the characters from the stored widths and pen position.
 */
#include "rtextfont.h"

#include "appstatus.h"
#include "rpostscriptwriter.h"
#include "rpstextsettings.h"
#include "rtextbox.h"
#include "textutils.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

const char *const RTextFont::WeightNames[4] = {"light", "normal", "medium", "bold"};
const int RTextFont::QtWeights[4] = {25, 50, 63, 75};

namespace {

const QChar PerMille(0x2030);

// The PostScript writer reads the font name and the page size through this
// view of the one text-font object, so that it needs no drawing headers.
class TextFontPsSettings : public RPsTextSettings
{
public:
    QString postScriptFontName() const override
    {
        return RTextFont::instance().postScriptFontName();
    }
    QSizeF pageSize() const override { return RTextFont::instance().pageSize(); }
};

int truncated(double v)
{
    return static_cast<int>(v);
}

} // namespace

RTextFont &RTextFont::instance()
{
    static RTextFont font;
    return font;
}

void RTextFont::useForPostScript()
{
    // The writer is handed the address of this object, so it is static and outlives the call;
    // calling again passes the same pointer.
    static const TextFontPsSettings settings;
    RPostScriptWriter::setTextSettings(&settings);
}

RTextFont::RTextFont() : m_scaleFactor(screenScaleFactor()), m_symbolFont(QStringLiteral("Symbol"))
{
    // Documents and settings written elsewhere name "Arial" and "Symbol";
    // here they are drawn with the metric-compatible Liberation Sans and
    // with DejaVu Sans, which holds the Greek letters, unless the real
    // families are installed.
    const QStringList installed = QFontDatabase().families();
    if (!installed.contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    if (!installed.contains(QStringLiteral("Symbol"), Qt::CaseInsensitive))
        QFont::insertSubstitution(QStringLiteral("Symbol"), QStringLiteral("DejaVu Sans"));

    const QString family = defaultFamily();
    if (!family.isEmpty())
        m_normalFont.setFamily(family);
    // Both fonts carry the stored weight and slant from the start: the
    // setters skip unchanged values, so loading the default settings would
    // otherwise never make them bold and slanted.
    for (QFont *f : {&m_normalFont, &m_symbolFont}) {
        f->setWeight(QtWeights[m_weightIndex]);
        f->setStyle(m_italic ? QFont::StyleItalic : QFont::StyleNormal);
        f->setUnderline(m_underline);
        f->setStrikeOut(m_strikeOut);
    }
}

QString RTextFont::family() const
{
    return m_normalFont.family();
}

void RTextFont::setFamily(const QString &family)
{
    if (!family.isEmpty())
        m_normalFont.setFamily(family);
}

void RTextFont::setScaleFactor(double factor)
{
    if (factor > 0)
        m_scaleFactor = factor;
}

void RTextFont::setWeight(int index)
{
    if (index < 0 || index > 3 || index == m_weightIndex)
        return;
    m_weightIndex = index;
    m_normalFont.setWeight(QtWeights[index]);
    m_symbolFont.setWeight(QtWeights[index]);
}

void RTextFont::setItalic(bool on)
{
    if (on == m_italic)
        return;
    m_italic = on;
    const QFont::Style style = on ? QFont::StyleItalic : QFont::StyleNormal;
    m_normalFont.setStyle(style);
    m_symbolFont.setStyle(style);
}

void RTextFont::setUnderline(bool on)
{
    if (on == m_underline)
        return;
    m_underline = on;
    m_normalFont.setUnderline(on);
    m_symbolFont.setUnderline(on);
}

void RTextFont::setStrikeOut(bool on)
{
    if (on == m_strikeOut)
        return;
    m_strikeOut = on;
    m_normalFont.setStrikeOut(on);
    m_symbolFont.setStrikeOut(on);
}

void RTextFont::setPageFormat(int format)
{
    if (format == 0 || format == 1)
        m_pageFormat = format;
}

QSizeF RTextFont::pageSize() const
{
    return m_pageFormat == 1 ? QSizeF(27.94, 21.59) : QSizeF(29.7, 21.0);
}

QString RTextFont::postScriptFontName() const
{
    // The family is matched by a case-sensitive substring, and whatever is neither Times nor
    // Courier becomes Arial. Only weight index 3 counts as bold: "Times New Roman" in italic gives
    // "Times-BoldItalic" at index 3 but "Times-Italic" at index 2.
    const QString f = m_normalFont.family();
    QString name = f.contains(QLatin1String("Times"))     ? QStringLiteral("Times")
                   : f.contains(QLatin1String("Courier")) ? QStringLiteral("Courier")
                                                          : QStringLiteral("Arial");
    const bool bold = m_weightIndex == 3;
    if (m_italic)
        name += bold ? QLatin1String("-BoldItalic") : QLatin1String("-Italic");
    else if (bold)
        name += QLatin1String("-Bold");
    return name;
}

double RTextFont::screenScaleFactor()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    QFont font = QGuiApplication::font();
    font.setPointSizeF(12);
    const double h = QFontMetricsF(font).height();
    // Written as a negated comparison so that a NaN height is caught along with zero and negative
    // ones before the division.
    if (!(h > 0))
        return 1.0;
    // Aims at a 12 point font whose height is 2.5 % of the screen height. On a 1080 pixel high
    // screen that is 27 pixels; a font measuring 20 pixels gives a factor of 1.35, and one of 15
    // pixels would give 1.8 but is held at 1.5.
    return std::clamp(0.025 * screen->geometry().height() / h, 0.9, 1.5);
}

QString RTextFont::defaultFamily()
{
    const QStringList families = QFontDatabase().families();
    for (const QString &f : families)
        if (f.contains(QLatin1String("Arial"), Qt::CaseInsensitive))
            return f;
    // Linux installations seldom hold an Arial; its metric twin reads the
    // same and is what the PostScript "Arial" stands for.
    if (families.contains(QStringLiteral("Liberation Sans")))
        return QStringLiteral("Liberation Sans");
    return families.isEmpty() ? QString() : families.first();
}

void RTextFont::setPainterFont(QPainter *painter, bool symbol, double size) const
{
    // The factors multiply: size 10 with scale factor 1.2 gives 12 points, 9.6 while printing or
    // writing, and 12 again for the symbol font in that state.
    double points = size * m_scaleFactor;
    if (AppStatus::instance().masked(AppStatus::PrintingOrWriting))
        points *= 0.8;
    QFont f = symbol ? m_symbolFont : m_normalFont;
    if (symbol)
        points *= 1.25;
    // Qt refuses sizes of zero and below with a warning and keeps the old
    // size; keep it quietly.
    if (points > 0)
        f.setPointSizeF(points);
    painter->setFont(f);
}

void RTextFont::drawRichText(QPainter *painter, const QString &text, double size, RTextBox *box,
                             bool draw) const
{
    // The caller sets fx and fy before the layout pass, since the outline and the pen start are
    // computed from them. The drawing pass must get the same text and size as the layout. It moves
    // penX along as it goes, so drawing the same box a second time needs a new layout first. An
    // empty text leaves the box untouched, with whatever it held before.
    if (text.isEmpty())
        return;
    if (!draw) {
        // One entry per input character is enough, because markup consumes at least as many
        // characters as it draws. The unused entries at the end stay zero.
        box->charWidths.fill(0.0, text.size());
        setPainterFont(painter, false, size);
        box->fontHeight = QFontMetricsF(painter->font(), painter->device()).height();
        box->lineHeight = 1.3 * box->fontHeight;
        box->width = 0;
    } else {
        setPainterFont(painter, false, size);
    }

    bool symbolMode = false;
    bool script = false;
    // Counts the characters handed to drawRichChar. Both passes must count alike, because this
    // index ties a character drawn now to the width measured for it earlier.
    int k = 0;
    const int n = text.size();
    int i = 0;
    // Captures the mode by reference, so each call follows the latest "~$" or "~#". Per-mille
    // signs and numeric references bypass it and look the same in both modes.
    auto mapped = [&symbolMode](QChar c) { return symbolChar(c, symbolMode ? 1 : 0); };
    while (i < n) {
        const QChar c = text.at(i);
        // A tilde that ends the text or comes before a character without a meaning here falls
        // through to the bottom of the loop and is drawn as itself.
        if (c == QLatin1Char('~') && i + 1 < n) {
            const QChar code = text.at(i + 1);
            if (code == QLatin1Char('#') || code == QLatin1Char('$')) {
                symbolMode = code == QLatin1Char('$');
                i += 2;
                continue;
            }
            if (code == QLatin1Char('%')) {
                drawRichChar(painter, PerMille, 0, draw, true, k++, box);
                script = false;
                i += 2;
                continue;
            }
            if (code == QLatin1Char('_') || code == QLatin1Char('^')) {
                // A script marker without a character after it can only be the end of the text, so
                // the loop stops and nothing is drawn for it.
                if (i + 2 >= n)
                    break;
                const bool super = code == QLatin1Char('^');
                // A superscript right after an italic letter would run into
                // its overhang; the layout widens that letter's advance,
                // which the drawing pass then follows, while the measured
                // box width stays as it is.
                if (super && !draw && m_italic && k >= 1 && !script && k - 1 < box->charWidths.size())
                    box->charWidths[k - 1] *= 1.2;
                // The script character is set at 0.625 of the size, 10 points for a 16 point text.
                // Its shift is a fraction of the full line height, up for 0.325 and down for
                // -0.08. The full-size font has to be restored afterwards, or the rest of the line
                // would be measured and drawn small.
                setPainterFont(painter, false, 0.625 * size);
                drawRichChar(painter, mapped(text.at(i + 2)), super ? 0.325 : -0.08, draw, true, k++,
                             box);
                setPainterFont(painter, false, size);
                script = true;
                i += 3;
                continue;
            }
        }
        if (c == QLatin1Char('&') && i + 1 < n && text.at(i + 1) == QLatin1Char('#')) {
            const int semi = text.indexOf(QLatin1Char(';'), i + 2);
            if (semi >= 0) {
                QString number = text.mid(i + 2, semi - i - 2);
                int base = 10;
                if (number.startsWith(QLatin1Char('x'))) {
                    base = 16;
                    number.remove(0, 1);
                }
                bool ok = false;
                const ushort unit = number.toUShort(&ok, base);
                // A number that does not parse or exceeds 65535 draws nothing, yet the reference
                // is skipped up to its semicolon. Without a semicolon the ampersand is drawn as
                // ordinary text.
                if (ok)
                    drawRichChar(painter, QChar(unit), 0, draw, true, k++, box);
                script = false;
                i = semi + 1;
                continue;
            }
        }
        drawRichChar(painter, mapped(c), 0, draw, true, k++, box);
        script = false;
        ++i;
    }

    if (draw)
        return;
    setPainterFont(painter, false, size);
    const double margin = 1.5 * QFontMetricsF(painter->font(), painter->device())
                                    .horizontalAdvance(QLatin1Char('I'));
    // The margin widens the box before the corners are taken from it. With characters 100 wide, a
    // margin of 6 and fx -0.5, the box is 106 wide and runs from -53 to 53.
    box->width += margin;
    const double x0 = box->width * box->fx;
    const double x1 = x0 + box->width;
    const double y0 = box->fy * box->lineHeight;
    const double y1 = y0 - box->lineHeight;
    const double xs[5] = {x0, x1, x1, x0, x0};
    const double ys[5] = {y0, y0, y1, y1, y0};
    box->outline.resize(5);
    for (int j = 0; j < 5; ++j) {
        box->x[j] = xs[j];
        box->y[j] = ys[j];
        box->outline[j] = QPoint(truncated(xs[j]), truncated(ys[j]));
    }
    // The text starts half a margin inside the left edge, at -50 in a box from -53 with margin 6.
    // Italic text starts a little earlier, at -50.6, as its glyphs lean to the right.
    box->penX = x0 + margin * (m_italic ? 0.4 : 0.5);
    // y0 is the lower edge, so the baseline lies above it: font height 20 gives line height 26,
    // and with fy 0.5 y0 is 13 and the baseline 5.68.
    box->baseline = y0 - 0.366 * box->fontHeight;
}

void RTextFont::drawRichChar(QPainter *painter, QChar c, double raise, bool draw, bool advance,
                             int index, RTextBox *box) const
{
    if (index < 0)
        return;
    // Measuring uses the font the painter holds at this moment, so the caller must have set it for
    // this character. The width is added whatever the advance flag says; that flag matters only
    // when drawing.
    if (!draw) {
        if (index >= box->charWidths.size())
            box->charWidths.resize(index + 1);
        const double w = QFontMetricsF(painter->font(), painter->device()).horizontalAdvance(c);
        box->charWidths[index] = w;
        box->width += w;
        return;
    }
    // y points down, so a positive raise is subtracted to move the character up: 0.325 of a line
    // height of 26 lifts it by 8.45 pixels.
    painter->drawText(QPoint(truncated(box->penX), truncated(box->baseline - raise * box->lineHeight)),
                      QString(c));
    // The pen moves by the stored width and not by a new measurement, which carries the widened
    // advance before a superscript into the drawing.
    if (advance && index < box->charWidths.size())
        box->penX += box->charWidths[index];
}
