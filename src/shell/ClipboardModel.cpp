/*
 * Puts text on the clipboard under a concealed mark and, when asked, arms a delayed call that
 * empties it. copyText first cancels the previous delay, then writes, then remembers the text and
 * starts the new one. When the delay ends, the remembered text is compared with the marked
 * clipboard content, and a match is cleared.
 */
#include "shell/ClipboardModel.h"

#include "foundation/SettingsModel.h"
#include "platform/DispatchQueue.h"
#include "shell/ShellNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

ClipboardModel &ClipboardModel::instance() {
    static ClipboardModel model;
    return model;
}

// Delayed calls hold a weak reference to this small cell, not the bare address; the cell dies with
// the model, so a late call finds nothing to touch.
ClipboardModel::ClipboardModel() : m_self(std::make_shared<ClipboardModel *>(this)) {}

ClipboardModel::~ClipboardModel() = default;

void ClipboardModel::copyText(const QString &text, bool emptyAfterTimeout) {
    stopEmptyTimer();
    if (text.isEmpty())
        return;
    writeToPasteboard(text);
    if (emptyAfterTimeout && SettingsModel::instance().emptyClipboard() != 0) {
        m_text = text;
        startEmptyTimer();
    }
}

void ClipboardModel::writeToPasteboard(const QString &text) {
    // Allocated without a delete because setMimeData() hands ownership to the clipboard.
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(ShellNames::passwordManagerHintType, ShellNames::passwordManagerHintSecret);
    data->setData(ShellNames::concealedType, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<QString> ClipboardModel::readFromPasteboard() const {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Another program's copy lacks the mark; it is never ours to clear.
    if (!data || !data->hasFormat(ShellNames::concealedType))
        return std::nullopt;
    return QString::fromUtf8(data->data(ShellNames::concealedType));
}

void ClipboardModel::clearPasteboard() {
    QGuiApplication::clipboard()->clear();
}

void ClipboardModel::startEmptyTimer() {
    ++m_generation;
    const qint64 minutes = SettingsModel::instance().emptyClipboard();
    if (minutes <= 0) {
        m_timerRunning = false;
        return;
    }
    m_timerRunning = true;
    const quint64 generation = m_generation;
    std::weak_ptr<ClipboardModel *> self = m_self;
    // The queue call is not withdrawn, only outdated. On a new model the first timed copy captures
    // generation 2; a second one moves the count to 4, so the first call does nothing and the
    // newer copy keeps its full delay.
    DispatchQueue::main().asyncAfter(minutes * 60 * 1000, [self, generation] {
        auto model = self.lock();
        if (model && (*model)->m_timerRunning && (*model)->m_generation == generation)
            (*model)->emptyTimerDidFire();
    });
}

void ClipboardModel::stopEmptyTimer() {
    ++m_generation;
    m_timerRunning = false;
    m_text.reset();
}

void ClipboardModel::emptyTimerDidFire() {
    m_timerRunning = false;
    // An unmarked clipboard reads as none and so differs from the remembered text; another
    // program's copy stays.
    if (m_text && readFromPasteboard() == m_text)
        clearPasteboard();
    m_text.reset();
}
