/*
 * Keeps the sidebar's label list in step with the current database and picks another current label
 * when the old one is gone. Model updates and changes of the recent items end in
 * updateLabelsSimulated, which rebuilds the list with the last counts at hand, starts a new count
 * and posts what changed. Counting runs on a private queue and returns through countsDidArrive,
 * where a generation number decides whether the result still applies. Label edits go to the card
 * model as transactions; the list here follows through the update handlers.
 */
#include "storage/LabelListModel.h"

#include "foundation/SettingsModel.h"
#include "foundation/StringUtils.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/DatabaseConfig.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"
#include "storage/RecentModel.h"
#include "storage/StorageConstants.h"

LabelListModel::LabelListModel()
    : m_dataSource(DataSourceFactory::currentSource()),
      m_countQueue(std::make_unique<DispatchQueue>(QStringLiteral("LabelListModel"))) {
    // The list is built for the database the source stands for now: its first report of a change
    // is taken here, or the first update would count as a switch of database and drop the choice.
    m_dataSource->isDatabaseChanged();
    // A null pointer for the counts leaves the labels uncounted; create() starts the first count.
    if (const auto model = m_dataSource->model())
        m_labels = MLabelList(*model, nullptr);
}

LabelListModel::~LabelListModel() = default;

// Observing and counting need shared_from_this and weak_from_this, which work only once a
// shared_ptr owns the object, so neither can move into the constructor.
std::shared_ptr<LabelListModel> LabelListModel::create() {
    std::shared_ptr<LabelListModel> model(new LabelListModel());
    model->observe();
    model->countLabels();
    return model;
}

LabelListModel &LabelListModel::instance() {
    static NeverDestroyed<std::shared_ptr<LabelListModel>> model([] { return create(); });
    return **model;
}

void LabelListModel::observe() {
    const auto self = shared_from_this();
    if (const auto proxy = m_dataSource->modelProxy()) {
        proxy->addObserver(self, &LabelListModel::modelDidUpdate, Storage::UpdateName::modelUpdate);
        proxy->addObserver(self, &LabelListModel::modelDidSimulateUpdate, Storage::UpdateName::simulatedUpdate);
    }
    RecentModel::instance().addObserver(self, &LabelListModel::recentsDidUpdate);
}

// The id is read from the configuration each time, so it follows a switch of database without a
// copy here to refresh.
qint32 LabelListModel::currentLabelId() const {
    const auto config = m_dataSource->config();
    return config
               ? qint32(config->intValueForKey(Storage::ConfigKey::currentLabel, Storage::ConfigDefault::currentLabel))
               : qint32(Storage::ConfigDefault::currentLabel);
}

void LabelListModel::storeCurrentLabelId(qint32 labelId) {
    if (const auto config = m_dataSource->config())
        config->setIntValue(labelId, Storage::ConfigKey::currentLabel);
}

void LabelListModel::setCurrentLabelId(qint32 labelId) {
    if (m_labels.indexOfLabelWithId(labelId) == StringUtils::notFound || labelId == currentLabelId())
        return;
    storeCurrentLabelId(labelId);
    // Must come after the id is stored, because saveLastUsedLabel reads it back through
    // currentLabelId.
    saveLastUsedLabel();
    notifyUpdateSync(Storage::UpdateName::currentLabelChange);
}

MLabelPtr LabelListModel::currentLabel() const {
    return m_labels.labelWithId(currentLabelId());
}

QList<MLabelPtr> LabelListModel::labelsInGroup(const QString &groupId) const {
    QList<MLabelPtr> labels;
    for (const MLabelPtr &label : m_labels.objects()) {
        if (label->groupId() == groupId)
            labels << label;
    }
    return labels;
}

// Does nothing unless the current database is the default one, so choices made in other databases
// leave the setting alone.
void LabelListModel::saveLastUsedLabel() {
    if (m_dataSource->databaseName() == SettingsModel::instance().defaultDatabase())
        SettingsModel::instance().setLastUsedLabel(currentLabelId());
}

// Returns the id the model gave the new label, or 0 when there is no card model. The new label
// does not become the current one here.
qint32 LabelListModel::addLabelWithName(const QString &name, const QString &color, bool pinToTop) {
    const auto model = m_dataSource->model();
    if (!model)
        return 0;
    qint32 labelId = 0;
    model->executeTransaction([&](Model &m) {
        labelId = m.addLabelWithName(name, color, pinToTop);
        return true;
    });
    return labelId;
}

// Shared path of the four current-label edits: it finds the label, refuses built-in ones and runs
// the edit in a transaction. The edit's own answer is handed to executeTransaction, whose result
// the caller gets.
bool LabelListModel::editCurrentLabel(const std::function<bool(Model &, qint32)> &edit) {
    const MLabelPtr label = currentLabel();
    if (label && label->isMeta())
        return false;
    const auto model = m_dataSource->model();
    if (!model)
        return false;
    // With no current label the id is 0, which names no label: the edit answers false.
    const qint32 labelId = label ? label->labelId() : 0;
    return model->executeTransaction([&](Model &m) { return edit(m, labelId); });
}

bool LabelListModel::renameCurrentLabel(const QString &name) {
    return editCurrentLabel([&](Model &m, qint32 labelId) { return m.renameLabelWithId(labelId, name); });
}

bool LabelListModel::deleteCurrentLabel() {
    return editCurrentLabel([](Model &m, qint32 labelId) { return m.deleteLabelWithId(labelId); });
}

bool LabelListModel::setCurrentLabelColor(const QString &color) {
    return editCurrentLabel([&](Model &m, qint32 labelId) { return m.setLabelWithId(labelId, color); });
}

bool LabelListModel::pinCurrentLabelToTop(bool toTop) {
    return editCurrentLabel([&](Model &m, qint32 labelId) { return m.pinLabelWithId(labelId, toTop); });
}

void LabelListModel::emptyTrash() {
    if (const auto model = m_dataSource->model()) {
        model->executeTransaction([](Model &m) {
            m.emptyTrash();
            return true;
        });
    }
}

void LabelListModel::restoreTemplates() {
    if (const auto model = m_dataSource->model()) {
        model->executeTransaction([](Model &m) {
            m.restoreTemplates();
            return true;
        });
    }
}

void LabelListModel::modelDidUpdate(const Update &) {
    updateLabelsSimulated(false);
}

void LabelListModel::modelDidSimulateUpdate(const Update &) {
    updateLabelsSimulated(true);
}

void LabelListModel::recentsDidUpdate(const Update &) {
    updateLabelsSimulated(false);
}

// Rebuilds the list and settles the current label. An unchanged list ends early unless the update
// is simulated or the database was switched. If the current label is still listed, it stays;
// otherwise a neighbour or the all-cards label takes its place.
void LabelListModel::updateLabelsSimulated(bool simulated) {
    const bool changed = m_dataSource->isDatabaseChanged();
    // Counts of the previous database must go before the new list is built, or its labels would
    // show them.
    if (changed)
        m_counts.reset();
    const auto model = m_dataSource->model();
    // Every card is counted on the worker, off the way to the window that this update may open.
    MLabelList fresh = model ? MLabelList(*model, m_counts ? &*m_counts : nullptr) : MLabelList();
    // Comes before the early return below: the cards may have changed even when the rebuilt list
    // looks the same.
    countLabels();
    const qint32 current = currentLabelId();

    std::optional<qsizetype> oldIndex;
    if (!changed) {
        if (!simulated && m_labels.isEqual(fresh))
            return;
        // The position is looked up in the old list, so this must happen before m_labels is
        // replaced.
        const qsizetype index = m_labels.indexOfLabelWithId(current);
        if (index != StringUtils::notFound)
            oldIndex = index;
    }
    m_labels = std::move(fresh);

    if (m_labels.indexOfLabelWithId(current) != StringUtils::notFound) {
        notifyUpdateSync(Storage::UpdateName::labelListModelUpdate);
        if (changed)
            notifyUpdateSync(Storage::UpdateName::currentLabelChange);
        return;
    }
    qint32 replacement = LabelId::allCards;
    // Keeps the choice near the vanished label. If the last of five labels (index 4) goes, qMin(4,
    // 3) picks index 3, the new last one; if index 2 goes, the label that moved up to 2 is taken.
    // After a switch of database there is no old index and the all-cards label is used.
    if (oldIndex && m_labels.count() > 0)
        replacement = m_labels.labelAtIndex(qMin(*oldIndex, m_labels.count() - 1))->labelId();
    // Stored before anything is posted, because the updates are synchronous and observers may ask
    // for the current label at once. The list update goes first, so the new label is already known
    // when the label change arrives.
    storeCurrentLabelId(replacement);
    saveLastUsedLabel();
    notifyUpdateSync(Storage::UpdateName::labelListModelUpdate);
    notifyUpdateSync(Storage::UpdateName::currentLabelChange);
}

void LabelListModel::countLabels() {
    // Raised even when there is no model, which outdates the counts still under way. The worker
    // holds the counter through its own shared_ptr, so it can read it after this object is gone.
    const quint64 generation = ++*m_countGeneration;
    const auto model = m_dataSource->model();
    if (!model)
        return;
    // What the rules read besides the cards changes on this thread: it is taken now, with the cards.
    m_countQueue->async([self = weak_from_this(), latest = m_countGeneration, generation,
                         counted = std::weak_ptr<const Model>(model), snapshot = BuiltInLabel::snapshotOf(*model)] {
        if (latest->load() != generation)
            return; // a newer count waits behind this one
        const BuiltInLabel::Counts counts = BuiltInLabel::countAll(snapshot);
        // Only the main thread locks the weak pointer to this object, so the worker does not
        // become its last owner.
        DispatchQueue::main().async([self, generation, counted, counts] {
            if (const auto owner = self.lock())
                owner->countsDidArrive(generation, counted, counts);
        });
    });
}

void LabelListModel::countsDidArrive(quint64 generation, const std::weak_ptr<const Model> &counted,
                                     const BuiltInLabel::Counts &counts) {
    // Counted for a state that has changed since: the count asked for after the change follows.
    const auto model = m_dataSource->model();
    // The generation is checked again because it may have moved on while the result waited in the
    // main queue. An expired model locks to null, which differs from the current one and drops the
    // counts too.
    if (generation != m_countGeneration->load() || !model || model != counted.lock())
        return;
    m_counts = counts;
    MLabelList labels(*model, &*m_counts);
    // Counts that leave the list equal are kept for the next rebuild but post nothing.
    if (labels.isEqual(m_labels))
        return;
    m_labels = std::move(labels);
    notifyUpdateSync(Storage::UpdateName::labelListModelUpdate);
}
