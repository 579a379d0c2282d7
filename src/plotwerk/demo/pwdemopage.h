#ifndef PWDEMOPAGE_H
#define PWDEMOPAGE_H

#include <QImage>

namespace pwdemo {

// The demo's paper: 20 × 15 cm at 50 pixels per centimetre.
const float PaperWidth = 20.0f, PaperHeight = 15.0f;
const int PixelsPerCm = 50;

// A bitmap of the paper's size.
QImage pageBitmap();

// Makes the bitmap the library's memory bitmap with the demo's paper and
// scale, the graphics state reset, the built-in palette loaded and no clip.
void attachPageBitmap(QImage *bitmap);

} // namespace pwdemo

#endif
