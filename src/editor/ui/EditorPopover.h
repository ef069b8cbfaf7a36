#pragma once

#include <QFrame>
#include <functional>

// A transient popup holding one content view, shown below an anchor widget; it closes when the
// user clicks outside and then reports once. The editor keeps at most one per owner.
class EditorPopover : public QFrame {
    Q_OBJECT
public:
    explicit EditorPopover(QWidget *content, QWidget *anchor);

    // Shows the popup below the anchor (its frame's minimum-Y edge on screen), kept on screen.
    void showRelativeToAnchor();
    QWidget *content() const { return m_content; }
    // Replaces the content (the previous one is deleted).
    void setContent(QWidget *content);

Q_SIGNALS:
    void popoverDidClose();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content;
    QWidget *m_anchor;
    bool m_reported = false;
};
