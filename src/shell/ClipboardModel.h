#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

// Every value the application copies goes through here. A copy is marked as a secret
// ("x-kde-passwordManagerHint" = "secret", and the concealed type) so that clipboard managers that
// honour the mark do not record it; a secret is emptied after the "empty_clipboard" delay, but only
// while the clipboard still holds what was put there. Main thread.
class ClipboardModel {
public:
    static ClipboardModel &instance();
    ClipboardModel();
    ~ClipboardModel();
    ClipboardModel(const ClipboardModel &) = delete;
    ClipboardModel &operator=(const ClipboardModel &) = delete;

    // Cancels a pending emptying first; an empty text changes nothing more.
    void copyText(const QString &text, bool emptyAfterTimeout);

    void writeToPasteboard(const QString &text);
    // The text of our own concealed copy, or none when the clipboard holds something else.
    std::optional<QString> readFromPasteboard() const;
    void clearPasteboard();

    void startEmptyTimer();
    void stopEmptyTimer();
    void emptyTimerDidFire();

    bool isEmptyTimerRunning() const { return m_timerRunning; }
    // The copy awaiting emptying; none when no emptying is armed.
    const std::optional<QString> &text() const { return m_text; }

private:
    std::optional<QString> m_text;
    bool m_timerRunning = false;
    quint64 m_generation = 0;
    std::shared_ptr<ClipboardModel *> m_self;
};
