#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <optional>

// A view that paints one colour over its whole area; without a colour it paints the palette's
// control background, so it follows the light or dark appearance.
class BackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundView(QWidget *parent = nullptr);

    const std::optional<QColor> &backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<QColor> &color);
    // A picture over the colour: repeated (a texture) or scaled to cover the view (a photo). A null
    // image removes it.
    void setBackgroundImage(const QImage &image, bool tiled);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_backgroundColor;
    QPixmap m_image;
    bool m_tiled = false;
};
