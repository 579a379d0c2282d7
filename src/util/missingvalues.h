#ifndef MISSINGVALUES_H
#define MISSINGVALUES_H

#include <cstdint>

namespace HUX {

// A missing double everywhere outside stored data.
constexpr double MissingValue = -1e10;
// Level selectors that stand where a value picks a level of a profile.
constexpr double LastValue = 1e10;
constexpr double MinimumValue = 2e10;
constexpr double MaximumValue = 3e10;
// A missing or unset integer (0x80000002).
constexpr int32_t MissingInt = static_cast<int32_t>(0x80000002u);

inline bool isMissing(double v) { return v == MissingValue; }

} // namespace HUX

#endif
