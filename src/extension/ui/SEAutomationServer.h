#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Lets a test drive the popup from outside the process: one JSON command a line on a local socket,
// one JSON answer a line. It exists only when the environment names its socket, which no browser
// does. Commands:
//   {"cmd":"state"}: "visible", "top", "stack", and the "error" or "toast" text on show;
//   {"cmd":"type","object":name,"text":text};
//   {"cmd":"key","object":name,"key":k}, k one of "Return", "Escape", "Up", "Down", "Tab", "Space";
//   {"cmd":"click","object":name};
//   {"cmd":"select","object":name,"row":n}: row n of a list becomes the current one, or item n of a
//     pop-up is chosen as a user would;
//   {"cmd":"read","object":name}: the widget's "text", "checked" (buttons), "rows" and
//     "currentRow" (lists, pop-ups) and "enabled".
// Objects are the shown widgets of the screen on top, by object name; "ok" is false when none is.
class SEAutomationServer : public QObject {
    Q_OBJECT
public:
    // Listens on the named socket; false when it cannot.
    bool listen(const QString &path);

private:
    void readCommands(QLocalSocket *socket);
    QByteArray answer(const QByteArray &line);

    QLocalServer *m_server = nullptr;
};
