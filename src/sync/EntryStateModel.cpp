/*
 * Runs at each completed login and decides whether enough time has passed to apply the default
 * database and label again. The database is switched first; the label follows when DatabaseManager
 * announces the change, or at once when the switch call returns false. Both ways end in
 * setDefaultLabel(), which stops observing and sets the label in a later turn of the main queue.
 */
#include "sync/EntryStateModel.h"

#include "foundation/SettingsModel.h"
#include "platform/Clock.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "storage/LabelListModel.h"
#include "storage/StorageConstants.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

namespace {
constexpr qint64 entryStateMinutes = 60;
constexpr qint32 allCardsLabelId = -1;
} // namespace

Seam<EntryStateModel::LabelList>
    EntryStateModel::labelListSeam("entry label list", SeamNeed::Optional,
                                   {[](qint32 labelId) { LabelListModel::instance().setCurrentLabelId(labelId); },
                                    [] { return LabelListModel::instance().currentLabelId(); }});

EntryStateModel &EntryStateModel::instance() {
    // Held by a shared_ptr because shared_from_this() and weak_from_this() are used below.
    static NeverDestroyed<std::shared_ptr<EntryStateModel>> model(
        [] { return std::shared_ptr<EntryStateModel>(new EntryStateModel); });
    return **model;
}

EntryStateModel::EntryStateModel() = default;
EntryStateModel::~EntryStateModel() = default;

void EntryStateModel::loginDidComplete() {
    const qint64 now = Clock::nowMs();
    // Whole minutes count: 3,599,999 ms gives 59 and is skipped, 3,600,000 ms gives 60 and
    // applies.
    if (!m_lastLoginMs || (now - *m_lastLoginMs) / 1000 / 60 >= entryStateMinutes)
        setEntryState();
    // Updated at every login, so logins at 0, 40 and 80 minutes apply the state only once.
    m_lastLoginMs = now;
}

bool EntryStateModel::shouldAskQuestions() {
    const bool value = m_shouldAskQuestions;
    m_shouldAskQuestions = false;
    return value;
}

std::shared_ptr<DatabaseModel> EntryStateModel::defaultDatabase() {
    return DatabaseManager::instance().databaseModelByName(SettingsModel::instance().defaultDatabase());
}

bool EntryStateModel::isDefaultDatabase(const QString &databaseName) {
    return databaseName == SettingsModel::instance().defaultDatabase();
}

void EntryStateModel::setEntryState() {
    // Set before the database check, so the questions are due even when no default database is
    // loaded.
    m_shouldAskQuestions = true;
    const auto database = defaultDatabase();
    if (!database || !database->isLoaded())
        return;
    DatabaseManager &manager = DatabaseManager::instance();
    // The label list follows the current database only once the manager has announced the change.
    manager.removeObserver(this);
    // Registered before the switch, so that an announcement made during the call is not missed.
    manager.addObserver(shared_from_this(), &EntryStateModel::currentDatabaseDidChange,
                        Storage::UpdateName::currentDatabaseChange);
    if (!manager.setCurrentDatabaseModelWithName(database->name()))
        setDefaultLabel();
}

void EntryStateModel::currentDatabaseDidChange(const Update &) {
    setDefaultLabel();
}

void EntryStateModel::setDefaultLabel() {
    DatabaseManager::instance().removeObserver(this);
    const std::weak_ptr<EntryStateModel> weak = weak_from_this();
    DispatchQueue::main().async([weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        const SettingsModel &settings = SettingsModel::instance();
        qint32 labelId = settings.defaultLabel();
        // A default of 0 means the last used label is taken.
        if (labelId == 0)
            labelId = settings.lastUsedLabel();
        const LabelList &labels = labelListSeam.get();
        labels.setCurrentLabelId(labelId);
        // Reading back shows whether the label was accepted: if 7 is not listed, the choice falls
        // to -1.
        if (labels.currentLabelId() != labelId)
            labels.setCurrentLabelId(allCardsLabelId);
    });
}
