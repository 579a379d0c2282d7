// Stand-in until the text engine lands: the settings and the page size.
#include "rtextfont.h"

#include "rtextbox.h"

#include <QPainter>

const char *const RTextFont::WeightNames[4] = {"light", "normal", "medium", "bold"};
const int RTextFont::QtWeights[4] = {25, 50, 63, 75};

RTextFont &RTextFont::instance()
{
    static RTextFont font;
    return font;
}

RTextFont::RTextFont() : m_symbolFont(QStringLiteral("Symbol")) {}

QString RTextFont::family() const { return m_normalFont.family(); }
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
    if (index >= 0 && index <= 3)
        m_weightIndex = index;
}
void RTextFont::setItalic(bool on) { m_italic = on; }
void RTextFont::setUnderline(bool on) { m_underline = on; }
void RTextFont::setStrikeOut(bool on) { m_strikeOut = on; }
void RTextFont::setPageFormat(int format) { m_pageFormat = format; }

QSizeF RTextFont::pageSize() const
{
    return m_pageFormat == 1 ? QSizeF(27.94, 21.59) : QSizeF(29.7, 21.0);
}

QString RTextFont::postScriptFontName() const { return QStringLiteral("Arial-BoldItalic"); }
double RTextFont::screenScaleFactor() { return 1.0; }
QString RTextFont::defaultFamily() { return QString(); }

void RTextFont::setPainterFont(QPainter *painter, bool, double size) const
{
    QFont f = m_normalFont;
    f.setPointSizeF(qMax(1.0, size * m_scaleFactor));
    painter->setFont(f);
}

void RTextFont::drawRichText(QPainter *, const QString &, double, RTextBox *, bool) const {}
void RTextFont::drawRichChar(QPainter *, QChar, double, bool, bool, int, RTextBox *) const {}
