#ifndef RGOBJECTID_H
#define RGOBJECTID_H

#include <QDataStream>

#include <cstdint>

// Names one graphics object of a view: the window (-1 the canvas, 0 the map
// window, 1..n the data windows), the object's index in that window's list
// and the part of it that was hit (the index of its saved outline). In a
// data stream the three fields follow each other as signed 32-bit integers.
struct RGObjectId
{
    int window = -1;
    int object = -1;
    int part = -1;

    RGObjectId() = default;
    RGObjectId(int w, int o, int p) : window(w), object(o), part(p) {}
    // The id that names no object: (-2, -1, -1).
    static RGObjectId none() { return RGObjectId(-2, -1, -1); }
    bool isNone() const { return *this == none(); }
    bool operator==(const RGObjectId &o) const
    {
        return window == o.window && object == o.object && part == o.part;
    }
    bool operator!=(const RGObjectId &o) const { return !(*this == o); }
};

inline QDataStream &operator<<(QDataStream &out, const RGObjectId &id)
{
    return out << int32_t(id.window) << int32_t(id.object) << int32_t(id.part);
}

inline QDataStream &operator>>(QDataStream &in, RGObjectId &id)
{
    int32_t w = 0, o = 0, p = 0;
    in >> w >> o >> p;
    if (in.status() == QDataStream::Ok)
        id = RGObjectId(w, o, p);
    return in;
}

#endif
