#ifndef RGOBJECTID_H
#define RGOBJECTID_H

// Names one graphics object of a view: the window (-1 the canvas, 0 the map
// window, 1..n the data windows), the object's index in that window's list
// and the part of it that was hit (the index of its saved outline).
struct RGObjectId
{
    int window = -1;
    int object = -1;
    int part = -1;

    RGObjectId() = default;
    RGObjectId(int w, int o, int p) : window(w), object(o), part(p) {}
    bool operator==(const RGObjectId &o) const
    {
        return window == o.window && object == o.object && part == o.part;
    }
};

#endif
