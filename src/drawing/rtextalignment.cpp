/*
 * Converts an alignment code to combo box indices, label offsets and box fractions, and a pair of
 * indices back to a code. CodeTable leads from indices to code, Placements from code to indices
 * and fractions. The index and fraction methods look the code up through placement(), whose null
 * result for an unknown code makes them answer as for code 0.
 */
#include "rtextalignment.h"

#include "plothelpers.h"
#include "rtextbox.h"

#include <QComboBox>
#include <algorithm>

namespace {

// Code by horizontal index (left, center, right) and vertical index
// (bottom, center, top).
const int CodeTable[3][3] = {{5, 8, 6}, {1, 0, 2}, {3, 7, 4}};

struct Placement
{
    int horizontal;
    int vertical;
    double fx;
    double fy;
};

// Indexed by code and the inverse of CodeTable: entry 5 holds indices 0, 0 and CodeTable[0][0] is
// 5, so the two tables must change together. The fractions multiply the box width and line height.
const Placement Placements[9] = {
    {1, 1, -0.5, 0.5}, {1, 0, -0.5, 1}, {1, 2, -0.5, 0}, {2, 0, -1, 1}, {2, 2, -1, 0},
    {0, 0, 0, 1},      {0, 2, 0, 0},    {2, 1, -1, 0.5}, {0, 1, 0, 0.5}};

const Placement *placement(int code)
{
    return code >= 0 && code <= 8 ? &Placements[code] : nullptr;
}

} // namespace

bool RTextAlignment::setFromHV(int horizontal, int vertical)
{
    if (horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2)
        return false;
    const int code = CodeTable[horizontal][vertical];
    if (code == m_code)
        return false;
    m_code = code;
    return true;
}

int RTextAlignment::horizontalIndex() const
{
    const Placement *p = placement(m_code);
    return p ? p->horizontal : 1;
}

int RTextAlignment::verticalIndex() const
{
    const Placement *p = placement(m_code);
    return p ? p->vertical : 1;
}

void RTextAlignment::fillHorizontalCombo(QComboBox *combo) const
{
    combo->clear();
    combo->addItem(QStringLiteral("left"));
    combo->addItem(QStringLiteral("center"));
    combo->addItem(QStringLiteral("right"));
    combo->setCurrentIndex(horizontalIndex());
}

void RTextAlignment::fillVerticalCombo(QComboBox *combo) const
{
    combo->clear();
    combo->addItem(QStringLiteral("bottom"));
    combo->addItem(QStringLiteral("center"));
    combo->addItem(QStringLiteral("top"));
    combo->setCurrentIndex(verticalIndex());
}

RTextAlignment RTextAlignment::fromDirection(QPoint source, QPoint target)
{
    if (source.isNull())
        return RTextAlignment(5);
    // Device y runs down; the angle is taken with y up.
    double angle = directionAngle(source.x(), -source.y(), target.x(), -target.y(), 1, 1) + 22.5;
    // The added 22.5 centres the octants on multiples of 45 degrees: 350 becomes 372.5, wraps to
    // 12.5 and lands in octant 0.
    if (angle > 360)
        angle -= 360;
    // A sum of exactly 360 is not wrapped and would give index 8, past the end of Codes.
    const int octant = std::min(static_cast<int>(angle / 45), 7);
    static const int Codes[8] = {8, 6, 2, 4, 7, 3, 1, 5};
    return RTextAlignment(Codes[octant]);
}

double RTextAlignment::offsetX(double x, double d) const
{
    switch (m_code) {
    case 5:
    case 6:
    case 8:
        return x + d;
    case 3:
    case 4:
    case 7:
        return x - d;
    default:
        return x;
    }
}

double RTextAlignment::offsetY(double y, double d) const
{
    if (m_code == 1)
        return y - d;
    if (m_code == 2)
        return y + d;
    return y;
}

void RTextAlignment::setBoxFractions(RTextBox *box) const
{
    const Placement *p = placement(m_code);
    if (!p)
        p = &Placements[0];
    box->fx = p->fx;
    box->fy = p->fy;
}
