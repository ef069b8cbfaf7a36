#pragma once

#include <QFrame>
#include <QPointer>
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

    // An owner's single popover: present() shows the content below the anchor in the slot, which empties
    // itself when the popover closes; dismiss() closes it now.
    static void present(QPointer<EditorPopover> &slot, QWidget *content, QWidget *anchor);
    static void dismiss(QPointer<EditorPopover> &slot);

Q_SIGNALS:
    void popoverDidClose();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content;
    QWidget *m_anchor;
    bool m_reported = false;
};
