/*
 * Stores each copied text in a process-wide string before touching the clipboard, so lastText
 * answers without a GUI.
 */
#include "extension/SEClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
QString &lastCopied() {
    static QString text;
    return text;
}
} // namespace

void SEClipboard::setText(const QString &text) {
    lastCopied() = text;
    // The clipboard needs a QGuiApplication; with a plain QCoreApplication or none the cast gives
    // null.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    }
}

QString SEClipboard::lastText() {
    return lastCopied();
}
