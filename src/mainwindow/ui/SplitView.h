#pragma once

#include "mainwindow/SplitGeometry.h"
#include "mainwindow/ui/SplitHandle.h"

#include <QWidget>

// The main window's three panes, left, middle and right, with a draggable handle between each
// two. SplitGeometry decides where the handles lie; the right pane takes what is left.
class SplitView : public QWidget, public SplitHandleDelegate {
    Q_OBJECT
public:
    explicit SplitView(QWidget *parent = nullptr);

    // Only the first two widths are used, with all three minimums.
    void setPaneWidths(const QList<double> &widths, const QList<double> &minWidths);
    // The panes' own widths, left to right.
    QList<double> paneWidths() const;
    const SplitGeometry &geometry() const { return m_geometry; }

    QWidget *leftPane() const { return m_leftPane; }
    QWidget *middlePane() const { return m_middlePane; }
    QWidget *rightPane() const { return m_rightPane; }
    SplitHandle *handle1() const { return m_handle1; }
    SplitHandle *handle2() const { return m_handle2; }

    void splitHandleDidDragBy(SplitHandle *handle, double d) override;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPanes();

    SplitGeometry m_geometry;
    QWidget *m_leftPane;
    QWidget *m_middlePane;
    QWidget *m_rightPane;
    SplitHandle *m_handle1;
    SplitHandle *m_handle2;
};
