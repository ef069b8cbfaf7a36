#pragma once

#include <QList>
#include <QVariant>

// Where the two handles of the three-pane split lie, and how a drag moves them. Each handle is 6
// points wide and the pane to its right starts 3 points before the handle ends, under it, so with
// handles at h1 and h2 the panes are [0, h1), [h1 + 3, h2) and [h2 + 3, width). Pure arithmetic:
// the split view widget places its children from it.
class SplitGeometry {
public:
    static constexpr double handleWidth = 6;
    static constexpr double handleOverlap = 3;

    // Only the first two widths count; a width at or below its minimum becomes the minimum. The
    // second width spans from the first handle to the second, so the middle pane's own width is
    // 2 less than it.
    void setPaneWidths(const QList<double> &widths, const QList<double> &minWidths);
    // Stored pane widths as setPaneWidths() takes them: a list of at least two numbers (the saved
    // middle width is the pane's own, 2 less than what setPaneWidths() expects), else the fallback.
    static QList<double> widthsFromStored(const QVariant &stored, const QList<double> &fallback);
    void setWidth(double width) { m_width = width; }

    double width() const { return m_width; }
    double handle1() const { return m_handle1; }
    double handle2() const { return m_handle2; }
    const QList<double> &minWidths() const { return m_minWidths; }

    // The panes' own widths, left to right.
    QList<double> paneWidths() const;
    // How far each pane may still shrink; negative when the split has become too narrow.
    double leftExtra() const;
    double middleExtra() const;
    double rightExtra() const;
    // The narrowest the split can be with its handles where they are.
    double minimumWidth() const;

    // A drag of handle 1 or 2 by d points (negative to the left). A pane at its minimum pushes the
    // other handle along while the pane beyond it can still shrink.
    void dragHandle(int handle, double d);

private:
    double minWidth(int pane) const { return m_minWidths.value(pane); }

    double m_width = 0;
    double m_handle1 = 0;
    double m_handle2 = 0;
    QList<double> m_minWidths{0, 0, 0};
};
