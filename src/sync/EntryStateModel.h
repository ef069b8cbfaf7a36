#pragma once

#include "platform/Seam.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class DatabaseModel;
struct Update;

// Decides, when the unlocked main window appears, whether to open the user's default database and
// default label, and whether the main window asks its start-up questions. The first login of a run,
// and any login an hour or more after the previous one, applies that entry state. Main thread.
class EntryStateModel : public std::enable_shared_from_this<EntryStateModel> {
public:
    static EntryStateModel &instance();
    ~EntryStateModel();

    // Run when the unlocked main window is about to be shown.
    void loginDidComplete();
    // True once after the entry state was applied; reading clears it.
    bool shouldAskQuestions();
    void setShouldAskQuestions(bool value) { m_shouldAskQuestions = value; }

    // The database model named by "default_database", or none.
    static std::shared_ptr<DatabaseModel> defaultDatabase();
    static bool isDefaultDatabase(const QString &databaseName);

    // The sidebar's label list: setCurrentLabelId chooses a label (an id that is not listed is
    // ignored), currentLabelId reads the choice. The program's own list unless a test plugs another.
    struct LabelList {
        std::function<void(qint32 labelId)> setCurrentLabelId;
        std::function<qint32()> currentLabelId;
    };
    static Seam<LabelList> labelListSeam;

private:
    EntryStateModel();
    void setEntryState();
    void currentDatabaseDidChange(const Update &update);
    void setDefaultLabel();

    bool m_shouldAskQuestions = false;
    std::optional<qint64> m_lastLoginMs;
};
