#ifndef RTEXTFONT_H
#define RTEXTFONT_H

#include <QChar>
#include <QFont>
#include <QSizeF>
#include <QString>

class QPainter;
struct RTextBox;

// The one process-wide set of text font settings from which every label,
// title and annotation is drawn: a normal font and a "Symbol" font sharing
// weight, slant, underline and strike-out, a global font scale factor and
// the canvas page format. It also owns the rich-text engine that lays out
// and paints one line of text with inline markup:
//   "~$" / "~#"  symbol mode on / off (Latin letters become Greek ones)
//   "~^c" "~_c"  the one character c as superscript / subscript
//   "~%"         the per-mille sign
//   "&#65;" "&#x41;"  numeric character references
// Used from the GUI thread only.
class RTextFont
{
public:
    static RTextFont &instance();
    // Makes the PostScript writer take its font name and page size from
    // these settings.
    static void useForPostScript();

    static const char *const WeightNames[4]; // "light", "normal", "medium", "bold"
    static const int QtWeights[4];           // 25, 50, 63, 75

    QString family() const;
    void setFamily(const QString &family);
    double scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(double factor);
    int weight() const { return m_weightIndex; }
    void setWeight(int index);
    bool italic() const { return m_italic; }
    void setItalic(bool on);
    bool underline() const { return m_underline; }
    void setUnderline(bool on);
    bool strikeOut() const { return m_strikeOut; }
    void setStrikeOut(bool on);
    int pageFormat() const { return m_pageFormat; }
    void setPageFormat(int format);

    const QFont &normalFont() const { return m_normalFont; }
    const QFont &symbolFont() const { return m_symbolFont; }

    // Width by height in centimetres, landscape: 29.7 x 21.0 for format 0
    // (A4), 27.94 x 21.59 for format 1 (US Letter).
    QSizeF pageSize() const;
    // "Arial", "Times" or "Courier" with "-Bold", "-Italic" or "-BoldItalic".
    QString postScriptFontName() const;

    static double screenScaleFactor();
    static QString defaultFamily();

    // Makes the normal (or symbol) font at size x scaleFactor the painter's
    // font; smaller while a page is printed or written.
    void setPainterFont(QPainter *painter, bool symbol, double size) const;
    // Layout pass (draw false) or drawing pass (draw true) of a marked-up
    // text at the nominal point size.
    void drawRichText(QPainter *painter, const QString &text, double size, RTextBox *box,
                      bool draw) const;
    void drawRichChar(QPainter *painter, QChar c, double raise, bool draw, bool advance,
                      int index, RTextBox *box) const;

private:
    RTextFont();

    double m_scaleFactor = 1.0;
    int m_weightIndex = 3;
    bool m_italic = true;
    bool m_underline = false;
    bool m_strikeOut = false;
    QFont m_normalFont;
    QFont m_symbolFont;
    int m_pageFormat = 0;
};

#endif
