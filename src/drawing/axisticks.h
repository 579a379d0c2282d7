#ifndef AXISTICKS_H
#define AXISTICKS_H

// Where the ticks of an axis go and what their labels say. Free functions
// over caller-owned lists; none keeps state. Lengths are page centimetres,
// values are in the data units of the axis.
//
// Label kinds (what the values of an axis are):
//    0 longitude in degrees, 1 latitude in degrees,
//    2 decimal years added to the decimal year of the reference date,
//    3 months of 30 days since the reference, 4 days, 5 hours, 6 minutes,
//    7 seconds, 8 milliseconds since the reference,
//    9 chronological day numbers (the day starting at 00:00),
//   -2 colour-bar values (major spacing halved when fewer than 4 majors),
//   any other (-1 by convention) plain numbers.
//
// Degenerate input never loops or floods the lists: a list of tick values
// holds at most MaxTickValues entries (a finer step is widened by a whole
// factor first), non-finite ends give no ticks, and an axis whose range
// cannot be resolved (equal ends, ends within 1e-12 relatively, one end not
// finite) is labelled at its finite ends alone.

#include <QList>
#include <QString>
#include <QStringList>

class RDateTime;

namespace AxisTicks {
// Most values one tickValues call lists.
constexpr int MaxTickValues = 10000;
// Ends beyond this many days from the day count's origin (about 100000
// years) are labelled as plain numbers: calendar fields overflow there.
constexpr double MaxCalendarDays = 3.6e7;
} // namespace AxisTicks

// Fills the eight lists (cleared first): minor and major tick positions and
// three label rows of positions with parallel texts. Row 1 holds the fine
// labels (months, days, hours, times of day, the 2 and 5 of logarithmic
// axes), row 2 the main ones (numbers, years, decades), row 3 the coarse
// ones under the fine ones. minorSpacing and majorSpacing: 1e10 automatic,
// -1e10 none. axisType 1 is logarithmic. *labelKind becomes -1 on the
// linear path and stays otherwise. reference may be null (year 0, 1
// January, 00:00). Always true.
bool axisLabels(double a, double b, double length, int *labelKind, const RDateTime *reference,
                int axisType, bool postScript, double minorSpacing, double majorSpacing,
                QList<double> &minorTicks, QList<double> &majorTicks, QList<double> &row1Positions,
                QStringList &row1Texts, QList<double> &row2Positions, QStringList &row2Texts,
                QList<double> &row3Positions, QStringList &row3Texts);

// First major tick value, minor and major spacings (at most about 2 minor
// and 1 major tick per cm) and the index range of the major ticks inside
// a..b. Non-finite ends give first 0, spacings 1 and the index range 0..0.
void axisTicks(double a, double b, double length, int labelKind, double &first, double &minor,
               double &major, int &firstIndex, int &lastIndex);

// axisTicks, writing minor and major only where they hold 1e10; first is
// always written.
void autoTickSpacing(double a, double b, double length, int labelKind, double &first,
                     double &minor, double &major);

// Spacings of longitude (kind 0) and latitude (kind 1) axes.
void geoTickSpacing(double a, double b, int labelKind, double &first, double &minor,
                    double &major);

// spacing multiplied by a whole factor (in at most two passes) so that the
// axis holds no more than about ticksPerCm ticks per cm. A length that is
// not positive counts as 1 cm; a non-finite or zero spacing comes back
// unchanged.
double adjustTickSpacing(double a, double b, double spacing, double length, double ticksPerCm);

// x rounded down to 1 or 5 times a power of ten, at most 10.
double niceStep(double x);

// The multiples of step, shifted by offset, that lie in a..b with a margin
// of a quarter percent beyond each end; returns their count.
int tickValues(QList<double> &values, double a, double b, double step, double offset);

// One text per value: longitudes (kind 0, wrapped into -180..180) and
// latitudes (kind 1) with 3 decimals, numbers with the given digits and
// whole numbers without decimals otherwise. Returns the count.
int tickLabels(int labelKind, int digits, bool postScript, const QList<double> &values,
               QStringList &texts);

// With fraction -1e10 the ends become the start and end of their nice
// scale; otherwise both move outwards by |fraction| * (b - a).
void expandRange(double &a, double &b, double fraction);

#endif
