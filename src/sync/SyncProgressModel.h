#pragma once

#include <QString>

class DatabaseModel;

// What the synchronisation strip shows for a database: the spinner while a synchronisation runs, an
// error or warning line with Resolve when the user is needed (a stored error, no cloud, an account
// never signed in, a pending folder switch), nothing when all is in order.
class SyncProgressModel {
public:
    enum class Mode { Hidden, Progress, Error };

    struct State {
        Mode mode = Mode::Hidden;
        // The text of the error line.
        QString errorText;
    };

    static State stateFor(const DatabaseModel &databaseModel);
    // The error line's text for a stored error code.
    static QString errorText(qint64 code);
};
