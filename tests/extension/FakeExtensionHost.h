#pragma once

#include "extension/SEHandler.h"
#include "extension/SEHost.h"

#include <QList>
#include <QMap>
#include <QTimer>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>

// The browser and the page script for the extension's unit tests: a settable active page, a record
// of what was dispatched, and canned page-script replies, delivered later as the browser would.
class FakeExtensionHost : public SEHost {
public:
    struct Dispatched {
        SEPage page;
        QString name;
        Json message;
    };

    std::optional<SEPage> m_activePage = page(QStringLiteral("https://www.example.org/login?next=1"));
    QList<Dispatched> m_dispatched;
    QList<QUrl> m_opened;
    // Replies of the page script by message name; names without one are not answered.
    QMap<QString, Json> m_replies;
    // Answer inside the dispatch call itself, as a page script on another thread might.
    bool m_replyAtOnce = false;

    static SEPage page(const QString &url, const QString &documentId = QStringLiteral("doc-1")) {
        SEPage p;
        p.tabId = 7;
        p.documentId = documentId;
        p.url = QUrl(url);
        p.title = QStringLiteral("Example");
        return p;
    }

    void getActivePage(PageHandler handler) override {
        const std::optional<SEPage> current = m_activePage;
        QTimer::singleShot(0, [handler, current] { handler(current); });
    }

    void dispatchMessage(const SEPage &target, const QString &name, const Json &message) override {
        m_dispatched.append({target, name, message});
        if (!m_replies.contains(name))
            return;
        Json reply = m_replies.value(name);
        reply["messageId"] = message["messageId"];
        QTimer::singleShot(
            0, [target, reply] { SEHandler::instance().messageReceived(QStringLiteral("response"), target, reply); });
    }

    void openUrl(const QUrl &url) override { m_opened.append(url); }

    QStringList dispatchedNames() const {
        QStringList names;
        for (const Dispatched &d : m_dispatched)
            names.append(d.name);
        return names;
    }
};
