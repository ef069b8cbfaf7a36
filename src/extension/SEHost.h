#pragma once

#include "autofill/AutofillJson.h"
#include "extension/SEPage.h"

#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The browser as the extension code sees it: the active page, messages to a page's script, and
// addresses opened in the browser. Events from the browser (page messages, toolbar, context menu)
// go to the handler that the host is given. Main thread.
class SEHost {
public:
    using Json = AutofillJson::Json;
    using PageHandler = std::function<void(const std::optional<SEPage> &)>;

    // What the browser reports, for whoever handles it (the extension's handler).
    struct Events {
        std::function<void(const QString &name, const SEPage &page, const Json &userInfo)> pageMessage;
        std::function<void(const QString &command, const SEPage &page)> contextMenu;
        // The toolbar button; the browser window's frame on the screen, when known.
        std::function<void(const QRect &browserWindow)> toolbar;
    };

    virtual ~SEHost() = default;

    // The active page of the active tab of the active window; none when any of them is missing.
    // The handler may run later; it runs on the main thread.
    virtual void getActivePage(PageHandler handler) = 0;
    // Hands the message to the script of that document; dropped when the document has gone.
    virtual void dispatchMessage(const SEPage &page, const QString &name, const Json &message) = 0;
    // Opens the address in a new tab of the browser.
    virtual void openUrl(const QUrl &url) = 0;

    void setEvents(Events events) { m_events = std::move(events); }
    const Events &events() const { return m_events; }

private:
    Events m_events;
};
