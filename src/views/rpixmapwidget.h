#ifndef RPIXMAPWIDGET_H
#define RPIXMAPWIDGET_H

#include <QWidget>

#include <memory>

class QPixmap;

// A picture centred in the whole of its parent, or a blank white surface.
// The widget takes its parent's size, so a dialog places it by reserving a
// frame of the wanted size.
class RPixmapWidget : public QWidget
{
    Q_OBJECT

public:
    // A white picture of the parent's size.
    explicit RPixmapWidget(QWidget *parent);
    // The picture of the file (none when it cannot be read), scaled to the
    // parent keeping its aspect, unless alwaysFit is false and it fits as
    // it is.
    RPixmapWidget(QWidget *parent, const QString &imageFile, bool alwaysFit);
    ~RPixmapWidget() override;

    const QPixmap *pixmap() const { return m_pixmap.get(); }
    // The surface a dialog draws into.
    QPixmap *pixmap() { return m_pixmap.get(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<QPixmap> m_pixmap;
};

#endif
