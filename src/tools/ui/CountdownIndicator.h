#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// The small pie beside a one-time code: the part of the 30-second step still to run, filled from
// 12 o'clock, inside a circle of 18 points.
class CountdownIndicator : public QWidget {
    Q_OBJECT
public:
    explicit CountdownIndicator(QWidget *parent = nullptr);

    double phase() const { return m_phase; }
    void setPhase(double phase);
    // The palette's accent colour until one is set.
    QColor color() const;
    void setColor(const QColor &color);

    QSize sizeHint() const override { return QSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_phase = 0;
    std::optional<QColor> m_color;
};
