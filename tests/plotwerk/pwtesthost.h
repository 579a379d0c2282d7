#ifndef PWTESTHOST_H
#define PWTESTHOST_H

#include "plotwerk.h"

#include <QImage>
#include <QString>

#include <memory>

// A host of the library's window model without windows: a memory bitmap of
// the given size on a paper of the given size, the library set up and the
// picture cleared as a host does at start.
class TestHost
{
public:
    TestHost(int width = 800, int height = 600, float paperWidthCm = 20.0f, float paperHeightCm = 15.0f);
    ~TestHost();

    QImage &image() { return m_image; }
    // Pixels of the bitmap with exactly this colour.
    int count(QRgb color) const;
    int countNonWhite() const;

private:
    QImage m_image;
};

// The whole contents of a file.
QByteArray fileBytes(const QString &path);

#endif
