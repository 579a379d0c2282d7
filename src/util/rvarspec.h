#ifndef RVARSPEC_H
#define RVARSPEC_H

#include <cstdint>

// How a data window names an axis variable: an id and the kind of thing the
// id counts in. Kind 1 ids are collection variables (data variables by
// index, derived variables from 32000) or the fixed pseudo variables below;
// kind 2 ids name variables of the view's isosurface set; kind 0 ids are
// meta-variable indices. Settings and view documents keep an axis variable
// as one 64-bit number, maps order it by id x 10 + kind: use these helpers
// rather than packing by hand.
struct RVarSpec
{
    enum Kind : int32_t { MetaKind = 0, VariableKind = 1, IsoSurfaceKind = 2 };
    enum FixedId : int32_t {
        LongitudeId = 100000,
        LatitudeId = 100001,
        SectionCoordinateId = 200000,
        NoId = static_cast<int32_t>(0x80000002u)
    };

    int32_t id = NoId;
    int32_t kind = VariableKind;

    constexpr RVarSpec() = default;
    constexpr RVarSpec(int32_t id, int32_t kind) : id(id), kind(kind) {}

    static constexpr RVarSpec none() { return RVarSpec(NoId, VariableKind); }
    // Without an id an axis variable names nothing, whatever its kind.
    constexpr bool isNone() const { return id == NoId; }

    // Low 32 bits the id, high 32 bits the kind.
    constexpr int64_t toInt64() const
    {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(kind)) << 32)
                                    | static_cast<uint32_t>(id));
    }
    static constexpr RVarSpec fromInt64(int64_t packed)
    {
        return RVarSpec(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(packed))),
                        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(packed) >> 32)));
    }
    // In 64 bits: the unset id times ten does not fit 32.
    constexpr int64_t mapKey() const { return static_cast<int64_t>(id) * 10 + kind; }

    constexpr bool operator==(const RVarSpec &o) const { return id == o.id && kind == o.kind; }
    constexpr bool operator!=(const RVarSpec &o) const { return !(*this == o); }
    constexpr bool operator<(const RVarSpec &o) const { return mapKey() < o.mapKey(); }
    constexpr bool operator>(const RVarSpec &o) const { return o < *this; }
    constexpr bool operator<=(const RVarSpec &o) const { return !(o < *this); }
    constexpr bool operator>=(const RVarSpec &o) const { return !(*this < o); }
};

#endif
