#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

// Saving bytes the user asks for (an attached file, an image): a save panel on the window that
// proposes a name, an atomic write, then the alert that names the saved path and offers to show it.
// A failed write is told in an alert too.
class SaveDataFlow {
public:
    // messageKey: the text before the path in the success alert.
    static void save(QWidget *window, const QByteArray &data, const QString &proposedName, const QString &messageKey);
    // Writes the whole data or nothing; the error text on failure.
    static bool write(const QString &path, const QByteArray &data, QString *error);

    // Tests answer the save panel: the chosen path, or an empty text for Cancel. An empty function
    // shows the panel again.
    using PathChooser = std::function<QString(const QString &proposedName)>;
    static void setPathChooser(PathChooser chooser);

private:
    static void didChoosePath(QWidget *window, const QByteArray &data, const QString &path, const QString &messageKey);
};
