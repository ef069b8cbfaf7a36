#pragma once

#include <QWidget>

class SplitHandle;

class SplitHandleDelegate {
public:
    virtual ~SplitHandleDelegate() = default;
    // d: the horizontal distance of one drag step, negative to the left.
    virtual void splitHandleDidDragBy(SplitHandle *handle, double d) = 0;
};

// A draggable separator between two panes of the split view: 6 points wide, two hairlines on a
// light ground, the resize cursor over its whole width.
class SplitHandle : public QWidget {
    Q_OBJECT
public:
    explicit SplitHandle(QWidget *parent = nullptr);

    void setDelegate(SplitHandleDelegate *delegate) { m_delegate = delegate; }
    double lastPos() const { return m_lastPos; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double m_lastPos = 0;
    SplitHandleDelegate *m_delegate = nullptr;
};
