#ifndef RTEXTALIGNMENT_H
#define RTEXTALIGNMENT_H

#include <QPoint>

class QComboBox;
struct RTextBox;

// Where a text stands relative to its anchor, as one of nine codes that view
// documents and graphics-object files store and PostScript receives as
// "/lorg". Each code pairs a horizontal position (left, center, right) with
// a vertical one (bottom, center, top):
//   0 center/center  1 center/bottom  2 center/top  3 right/bottom
//   4 right/top      5 left/bottom    6 left/top    7 right/center
//   8 left/center
// "left" texts start at the anchor, "right" ones end at it, "bottom" ones
// hang below it and "top" ones stand above it. A stored value outside 0..8
// is kept but places the box as code 0.
class RTextAlignment
{
public:
    RTextAlignment() = default;
    RTextAlignment(int code) : m_code(code) {} // NOLINT: codes convert implicitly

    int code() const { return m_code; }
    void setCode(int code) { m_code = code; }

    // Horizontal index 0 left, 1 center, 2 right; vertical 0 bottom,
    // 1 center, 2 top. False when an index is outside 0..2 or the code
    // would not change.
    bool setFromHV(int horizontal, int vertical);
    // Indices of the current code; 1 for a code outside the table.
    int horizontalIndex() const;
    int verticalIndex() const;

    void fillHorizontalCombo(QComboBox *combo) const;
    void fillVerticalCombo(QComboBox *combo) const;

    // The code that puts a label at target on the side facing away from
    // source (device pixels, y down); code 5 for a null source.
    static RTextAlignment fromDirection(QPoint source, QPoint target);

    // Moves a label away from its anchor by d: horizontally for the left and
    // right codes, vertically for codes 1 and 2 only.
    double offsetX(double x, double d) const;
    double offsetY(double y, double d) const;

    // Writes the box fractions fx and fy of the code into the box.
    void setBoxFractions(RTextBox *box) const;

private:
    int m_code = 0;
};

#endif
