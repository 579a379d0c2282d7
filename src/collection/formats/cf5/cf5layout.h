#ifndef CF5LAYOUT_H
#define CF5LAYOUT_H

#include <cstdint>

// Named offsets of the binary records that CF5 and CF6 share (all fields
// little-endian; see pcf5collection.h for the whole layout).
namespace CF5Layout {

// The metadata file's header: magic, then the station count.
namespace Header {
constexpr int64_t Magic = 0;
constexpr int64_t StationCount = 6;
constexpr int64_t Length = 10;
} // namespace Header

// The fixed part of a station record (CF6 adds the error and info lengths
// behind it).
namespace Record {
constexpr int64_t DataOffset = 0;
constexpr int64_t FlagBytes = 8;
constexpr int64_t ValueBytes = 12;
constexpr int64_t SampleCount = 16;
constexpr int64_t End = 20;
} // namespace Record

} // namespace CF5Layout

#endif
