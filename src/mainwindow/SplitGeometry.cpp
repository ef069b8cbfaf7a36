/*
 * Turns pane widths into two handle positions and moves those positions on a drag; the pane widths
 * are worked out from them on request. The handles, the total width and the minimums are the whole
 * state, and a drag is limited by the three extras computed from it. The middle width that
 * paneWidths() answers is 2 less than the one setPaneWidths() takes, so saved widths go through
 * widthsFromStored() first.
 */
#include "mainwindow/SplitGeometry.h"

#include <algorithm>

void SplitGeometry::setPaneWidths(const QList<double> &widths, const QList<double> &minWidths) {
    m_minWidths = minWidths;
    while (m_minWidths.size() < 3)
        m_minWidths.append(0);
    // Stored widths are single-precision numbers.
    const auto atLeast = [](double value, double minimum) {
        const double w = static_cast<float>(value);
        return w > minimum ? w : minimum;
    };
    // Widths of 200 and 300 put the handles at 200 and 501, and paneWidths() then answers 298 for
    // the middle. A missing width reads as 0 and so becomes its minimum.
    const double w0 = atLeast(widths.value(0), minWidth(0));
    const double w1 = atLeast(widths.value(1), minWidth(1));
    m_handle1 = w0;
    m_handle2 = w0 + w1 + 1;
}

QList<double> SplitGeometry::paneWidths() const {
    return {m_handle1, m_handle2 - m_handle1 - handleOverlap, m_width - m_handle2 - handleOverlap};
}

double SplitGeometry::leftExtra() const {
    return m_handle1 - minWidth(0);
}

double SplitGeometry::middleExtra() const {
    return m_handle2 - m_handle1 - 1 - minWidth(1);
}

double SplitGeometry::rightExtra() const {
    return m_width - m_handle2 - 1 - minWidth(2);
}

double SplitGeometry::minimumWidth() const {
    return m_handle2 + 1 + minWidth(2);
}

// One call takes one branch and moves by that branch's room at most: with 10 to spare in the
// middle pane, dragging handle 1 by 30 moves it 10, and only the next drag can push handle 2.
void SplitGeometry::dragHandle(int handle, double d) {
    if (d == 0)
        return;
    if (handle == 1) {
        if (d < 0) {
            if (leftExtra() > 0)
                m_handle1 -= std::min(-d, leftExtra());
        } else if (middleExtra() > 0) {
            m_handle1 += std::min(d, middleExtra());
        } else if (rightExtra() > 0) {
            // The middle pane keeps its width and the right pane shrinks.
            const double step = std::min(d, rightExtra());
            m_handle1 += step;
            m_handle2 += step;
        }
    } else if (handle == 2) {
        if (d > 0) {
            if (rightExtra() > 0)
                m_handle2 += std::min(d, rightExtra());
        } else if (middleExtra() > 0) {
            m_handle2 -= std::min(-d, middleExtra());
        } else if (leftExtra() > 0) {
            const double step = std::min(-d, leftExtra());
            m_handle1 -= step;
            m_handle2 -= step;
        }
    }
}

QList<double> SplitGeometry::widthsFromStored(const QVariant &stored, const QList<double> &fallback) {
    const QVariantList list = stored.toList();
    if (list.size() < 2)
        return fallback;
    QList<double> widths;
    // One value that is no number rejects the whole list, even a third one that setPaneWidths()
    // would ignore.
    for (const QVariant &value : list) {
        bool ok = false;
        const double width = value.toDouble(&ok);
        if (!ok)
            return fallback;
        widths.append(width);
    }
    // The second handle sits at w0 + w1 + 1 and the middle pane starts 3 past the first.
    widths[1] += 2;
    return widths;
}
