#pragma once

#include <QColor>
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_backgroundColor;
};
