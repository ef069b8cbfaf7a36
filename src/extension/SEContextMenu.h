#pragma once

#include "extension/SEPage.h"

#include <QString>
#include <QUrl>

// The commands of the extension's items in the page's context menu: "generate_password" makes and
// pastes a new password; every other command pastes the page's account, and its name tells the page
// script what to paste. Failures end in a message shown on the page. Main thread.
class SEContextMenu {
public:
    static SEContextMenu &instance();

    void commandDidSelect(const QString &command, const SEPage &page);
    void generatePasswordCommandDidSelectForUrl(const QUrl &url);
    void pasteCommandDidSelect(const QString &command, const QUrl &url);
};
