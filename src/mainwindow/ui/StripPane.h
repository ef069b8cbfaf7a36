#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A pane of the main window with strips that appear and disappear on their own: bottom strips
// share one band 80 points high (a later one covers an earlier one) and the content ends above
// the band while any of them is shown; an edge strip 350 points wide covers the content's right
// side while shown, the content keeping the whole pane. Strips are shown or hidden by their
// owners; the pane follows.
class StripPane : public QWidget {
    Q_OBJECT
public:
    explicit StripPane(QWidget *parent = nullptr);

    void setContent(QWidget *content);
    void addBottomStrip(QWidget *strip);
    void setEdgeStrip(QWidget *strip);
    QWidget *content() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adopt(QWidget *widget);
    void relayout();
    int bandHeight() const;

    QPointer<QWidget> m_content;
    QList<QPointer<QWidget>> m_bottomStrips;
    QPointer<QWidget> m_edgeStrip;
};
