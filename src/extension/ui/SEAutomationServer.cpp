/*
 * Serves a line protocol on a local socket: a line of JSON comes in, is applied to the popup, and
 * a line of JSON goes back. The listening code hands every connection to readCommands, which
 * passes complete lines to answer. There a "state" command reads the popup itself, while the
 * others first look up a widget by object name under the current layout. Typing and keys go in as
 * key events, clicks and choices through the widgets' own functions, so the popup's usual signal
 * handlers run. No state is kept between commands.
 */
#include "extension/ui/SEAutomationServer.h"

#include "autofill/AutofillJson.h"
#include "extension/ui/SEErrorLayout.h"
#include "extension/ui/SEPopupViewController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <nlohmann/json.hpp>

using Json = AutofillJson::Json;

bool SEAutomationServer::listen(const QString &path) {
    m_server = new QLocalServer(this);
    // Set before listen, because the access option applies when the socket is created; it limits
    // connections to the user running the process.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left behind by a run that crashed would make listen fail on Unix, so the name
    // is cleared first.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Drains all waiting connections; nextPendingConnection returns null when none is left.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readCommands(socket); });
            // The signal comes from the socket itself, so deletion waits for the event loop
            // instead of happening inside its own emission.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

void SEAutomationServer::readCommands(QLocalSocket *socket) {
    // A command may arrive in pieces: without its newline it stays in the socket's buffer until
    // the next readyRead. Several lines in one arrival are answered in order.
    while (socket->canReadLine())
        socket->write(answer(socket->readLine().trimmed()) + '\n');
}

namespace {
// Searches the current layout, or the whole popup when there is no layout, so equal object names
// on screens lower in the stack don't get in the way. Returns null when no match is left after
// skipping hidden widgets.
QWidget *findWidget(const QString &name) {
    SEPopupViewController &popup = SEPopupViewController::instance();
    QWidget *root = popup.currentLayout() ? static_cast<QWidget *>(popup.currentLayout()) : &popup;
    // isHidden tells of a widget hidden explicitly, unlike isVisible, which is also false while a
    // parent is not shown.
    for (QWidget *widget : root->findChildren<QWidget *>(name))
        if (!widget->isHidden())
            return widget;
    return nullptr;
}

bool select(QWidget *widget, int row) {
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // With three rows, 0 to 2 pass and 3 is refused; so is the -1 that answer passes when
        // "row" is missing or not an integer.
        if (!view->model() || row < 0 || row >= view->model()->rowCount())
            return false;
        view->setCurrentIndex(view->model()->index(row, 0));
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        if (row < 0 || row >= combo->count())
            return false;
        combo->setCurrentIndex(row);
        // What a choice with the mouse or the keyboard reports; showing a value does not.
        Q_EMIT combo->activated(row);
        return true;
    }
    return false;
}

// The casts are tried in turn and the first that fits fills the reply; a widget of another kind
// reports just "enabled".
void read(QWidget *widget, Json &reply) {
    reply["enabled"] = widget->isEnabled();
    if (auto *label = qobject_cast<QLabel *>(widget))
        reply["text"] = label->text().toStdString();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        reply["text"] = edit->text().toStdString();
    else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        reply["text"] = button->text().toStdString();
        reply["checked"] = button->isChecked();
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        reply["text"] = combo->currentText().toStdString();
        reply["currentRow"] = combo->currentIndex();
        Json rows = Json::array();
        for (int i = 0; i < combo->count(); ++i)
            rows.push_back(combo->itemText(i).toStdString());
        reply["rows"] = rows;
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        Json rows = Json::array();
        // The model is tested in the loop condition, so a view without one gives an empty "rows"
        // array.
        for (int i = 0; view->model() && i < view->model()->rowCount(); ++i)
            rows.push_back(view->model()->index(i, 0).data().toString().toStdString());
        reply["rows"] = rows;
        // -1 stands for no current row, as it does for QComboBox::currentIndex above.
        reply["currentRow"] = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
    }
}

// sendEvent delivers at once and doesn't take ownership, so the events can live on the stack and
// the widget has handled both before the answer is written.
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
    // Handled before the widget lookup, since it needs no "object" and must work whatever is on
    // screen.
    if (cmd == QLatin1String("state")) {
        reply["visible"] = popup.isVisible();
        reply["top"] = popup.peekLayout().toStdString();
        Json stack = Json::array();
        for (const QString &name : popup.layoutNames())
            stack.push_back(name.toStdString());
        reply["stack"] = stack;
        if (auto *error = qobject_cast<SEErrorLayout *>(popup.currentLayout()))
            reply["error"] = error->error().toStdString();
        if (SELayoutViewController *layout = popup.currentLayout())
            if (layout->isToastShown())
                reply["toast"] = layout->toast()->text().toStdString();
        reply["ok"] = true;
        return AutofillJson::dump(reply);
    }
    QWidget *widget = findWidget(object);
    if (!widget) {
        reply["ok"] = false;
        return AutofillJson::dump(reply);
    }
    if (cmd == QLatin1String("type")) {
        // Each character is sent with key code 0 and carried by the event's text, which is what a
        // line edit inserts. "ab" gives four events: press and release of a, then of b.
        for (const QChar c : AutofillJson::string(command, "text").value_or(QString()))
            sendKey(widget, 0, QString(c));
    } else if (cmd == QLatin1String("key")) {
        static const QHash<QString, std::pair<int, QString>> keys = {
            {QStringLiteral("Return"), {Qt::Key_Return, QString()}},
            {QStringLiteral("Escape"), {Qt::Key_Escape, QString()}},
            {QStringLiteral("Up"), {Qt::Key_Up, QString()}},
            {QStringLiteral("Down"), {Qt::Key_Down, QString()}},
            {QStringLiteral("Tab"), {Qt::Key_Tab, QString()}},
            {QStringLiteral("Space"), {Qt::Key_Space, QStringLiteral(" ")}},
        };
        const auto key = keys.find(AutofillJson::string(command, "key").value_or(QString()));
        if (key == keys.end()) {
            reply["ok"] = false;
            return AutofillJson::dump(reply);
        }
        sendKey(widget, key->first, key->second);
    } else if (cmd == QLatin1String("click")) {
        // click does nothing on a disabled button, just as with the mouse.
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->click();
    } else if (cmd == QLatin1String("select")) {
        const int row = command.contains("row") && command["row"].is_number_integer() ? command["row"].get<int>() : -1;
        if (!select(widget, row)) {
            reply["ok"] = false;
            return AutofillJson::dump(reply);
        }
    } else if (cmd == QLatin1String("read")) {
        read(widget, reply);
    }
    reply["ok"] = true;
    return AutofillJson::dump(reply);
}
