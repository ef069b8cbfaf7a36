#include "extension/ui/SEAutomationServer.h"

#include "autofill/AutofillJson.h"
#include "extension/ui/SEErrorLayout.h"
#include "extension/ui/SEPopupViewController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>

using Json = AutofillJson::Json;

bool SEAutomationServer::listen(const QString &path) {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readCommands(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

void SEAutomationServer::readCommands(QLocalSocket *socket) {
    while (socket->canReadLine())
        socket->write(answer(socket->readLine().trimmed()) + '\n');
}

namespace {
QWidget *findWidget(const QString &name) {
    SEPopupViewController &popup = SEPopupViewController::instance();
    QWidget *root = popup.currentLayout() ? static_cast<QWidget *>(popup.currentLayout()) : &popup;
    for (QWidget *widget : root->findChildren<QWidget *>(name))
        if (!widget->isHidden())
            return widget;
    return nullptr;
}

void sendKey(QWidget *widget, int key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}
} // namespace

QByteArray SEAutomationServer::answer(const QByteArray &line) {
    const Json command = AutofillJson::parse(line, "Automation command");
    const QString cmd = AutofillJson::string(command, "cmd").value_or(QString());
    const QString object = AutofillJson::string(command, "object").value_or(QString());
    Json reply = Json::object();
    SEPopupViewController &popup = SEPopupViewController::instance();
    if (cmd == QLatin1String("state")) {
        reply["visible"] = popup.isVisible();
        reply["top"] = popup.peekLayout().toStdString();
        Json stack = Json::array();
        for (const QString &name : popup.layoutNames())
            stack.push_back(name.toStdString());
        reply["stack"] = stack;
        if (auto *error = qobject_cast<SEErrorLayout *>(popup.currentLayout()))
            reply["error"] = error->error().toStdString();
        reply["ok"] = true;
        return AutofillJson::dump(reply);
    }
    QWidget *widget = findWidget(object);
    if (!widget) {
        reply["ok"] = false;
        return AutofillJson::dump(reply);
    }
    if (cmd == QLatin1String("type")) {
        for (const QChar c : AutofillJson::string(command, "text").value_or(QString()))
            sendKey(widget, 0, QString(c));
    } else if (cmd == QLatin1String("key")) {
        if (AutofillJson::string(command, "key") == QStringLiteral("Return"))
            sendKey(widget, Qt::Key_Return, QString());
    } else if (cmd == QLatin1String("click")) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->click();
    } else if (cmd == QLatin1String("select")) {
        // A row of a list or table, as a user's click on it would make it current and selected.
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        const QModelIndex index = view && view->model()
                                      ? view->model()->index(int(AutofillJson::integer(command, "row", 0)), 0)
                                      : QModelIndex();
        if (!index.isValid()) {
            reply["ok"] = false;
            return AutofillJson::dump(reply);
        }
        view->setCurrentIndex(index);
    }
    reply["ok"] = true;
    return AutofillJson::dump(reply);
}
