/*
 * Shows a pixmap, either blank white or loaded from a file, centred in a widget that takes its
 * parent's size once, at construction.
 */
#include "rpixmapwidget.h"

#include <QPainter>
#include <QPixmap>

namespace {

QSize parentSize(const QWidget *parent)
{
    return parent ? parent->size() : QSize();
}

} // namespace

RPixmapWidget::RPixmapWidget(QWidget *parent) : QWidget(parent)
{
    const QSize size = parentSize(parent);
    setGeometry(0, 0, size.width(), size.height());
    auto picture = std::make_unique<QPixmap>(size);
    // A pixmap of empty size is null; none is kept then, and pixmap() returns null.
    if (!picture->isNull()) {
        picture->fill(Qt::white);
        m_pixmap = std::move(picture);
    }
}

RPixmapWidget::RPixmapWidget(QWidget *parent, const QString &imageFile, bool alwaysFit)
    : QWidget(parent)
{
    const QSize size = parentSize(parent);
    setGeometry(0, 0, size.width(), size.height());
    auto picture = std::make_unique<QPixmap>();
    if (!picture->load(imageFile) || picture->isNull())
        return;
    const bool fits = picture->width() <= size.width() && picture->height() <= size.height();
    // In a 400 x 300 parent an 800 x 300 picture becomes 400 x 150. An empty parent size skips
    // scaling.
    if ((alwaysFit || !fits) && !size.isEmpty())
        *picture = picture->scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    m_pixmap = std::move(picture);
}

RPixmapWidget::~RPixmapWidget() = default;

void RPixmapWidget::paintEvent(QPaintEvent *)
{
    if (!m_pixmap)
        return;
    QPainter painter(this);
    // Offsets turn negative for a larger picture, cropping it evenly.
    painter.drawPixmap((width() - m_pixmap->width()) / 2, (height() - m_pixmap->height()) / 2,
                       *m_pixmap);
}
