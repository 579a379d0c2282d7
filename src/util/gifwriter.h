#ifndef GIFWRITER_H
#define GIFWRITER_H

#include <QString>

class QIODevice;
class QImage;

// Writes one image as a single-frame GIF89a file, which Qt can read but not
// write. The file is laid out as:
//   "GIF89a", the logical screen descriptor (width, height, packed flags,
//   background index, aspect), the global colour table (2..256 entries of
//   red, green, blue), a comment extension with the image's "Description"
//   text when it has one, the image descriptor (no local table, not
//   interlaced), the LZW minimum code size, the LZW codes in sub-blocks of at
//   most 255 bytes, a zero-length block and the trailer 0x3B.
// The picture is written opaque: alpha is dropped. An image of at most 256
// colours keeps them exactly; one of more is reduced to Qt's fixed palette
// without dithering, so lines and areas stay clean.
// Returns false, with the reason in *error (when given), for an empty image,
// one wider or higher than 65535 pixels, or a failed write.
bool writeGifImage(const QImage &image, QIODevice *device, QString *error);

// The same into a file. The file is written beside the target and renamed
// into place, so a failed write leaves an earlier file whole and no partial
// one.
bool writeGifImage(const QImage &image, const QString &path, QString *error);

#endif
