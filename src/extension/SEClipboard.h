#pragma once

#include <QString>
#include <functional>

// The extension's copies: one plain-text item, without the concealed-secret marker and without later
// clearing. Without a GUI application (unit tests) the text is only remembered.
class SEClipboard {
public:
    static void setText(const QString &text);
    // The last text copied by this process.
    static QString lastText();
};
