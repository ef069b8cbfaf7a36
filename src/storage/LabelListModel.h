#pragma once

#include "foundation/ObservableModel.h"
#include "storage/BuiltInLabel.h"
#include "storage/MLabelList.h"

#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

class DataSource;
class DispatchQueue;
class Model;

// The sidebar's view model: the labels of the current database in sidebar order and which one is
// current. The current label id is kept per database (configuration "current_label", default -1),
// the last one of the default database also in the "last_used_label" setting. The list is rebuilt
// on every update of the current card model and of the recent items. Posts "current_label_change"
// and "label_list_model_update" synchronously. Main thread.
//
// The labels' card counts are made on a worker of the model's own, from a snapshot of the cards and
// of what the rules read, and arrive later on the main thread with one more "label_list_model_update".
// Until the first counts of a database arrive its labels are uncounted; after a change the counts
// made before it stand in. Counts made for a state that has changed since are dropped.
class LabelListModel : public ObservableModel, public std::enable_shared_from_this<LabelListModel> {
public:
    static LabelListModel &instance();
    // A model of its own, following the current database (tests; the program uses instance()).
    static std::shared_ptr<LabelListModel> create();
    ~LabelListModel() override;

    const MLabelList &labels() const { return m_labels; }
    qint32 currentLabelId() const;
    // Ignored for an id not in the list or the current one; otherwise stores it and posts
    // "current_label_change".
    void setCurrentLabelId(qint32 labelId);
    MLabelPtr currentLabel() const;
    QList<MLabelPtr> labelsInGroup(const QString &groupId) const;
    void saveLastUsedLabel();

    // Label edits, each one transaction of the current card model. The current-label edits refuse a
    // built-in label (false, no transaction).
    qint32 addLabelWithName(const QString &name, const QString &color, bool pinToTop);
    bool renameCurrentLabel(const QString &name);
    bool deleteCurrentLabel();
    bool setCurrentLabelColor(const QString &color);
    bool pinCurrentLabelToTop(bool toTop);
    void emptyTrash();
    void restoreTemplates();

    void modelDidUpdate(const Update &update);
    void modelDidSimulateUpdate(const Update &update);
    void recentsDidUpdate(const Update &update);

private:
    LabelListModel();
    void observe();
    void updateLabelsSimulated(bool simulated);
    // Starts counting the labels of the model as it is now; any count still under way is outdated.
    void countLabels();
    void countsDidArrive(quint64 generation, const std::weak_ptr<const Model> &model,
                         const BuiltInLabel::Counts &counts);
    bool editCurrentLabel(const std::function<bool(class Model &, qint32)> &edit);
    void storeCurrentLabelId(qint32 labelId);

    std::shared_ptr<DataSource> m_dataSource;
    MLabelList m_labels;
    std::unique_ptr<DispatchQueue> m_countQueue;
    // Numbers the counts asked for; the worker reads it to skip one that is outdated already.
    std::shared_ptr<std::atomic<quint64>> m_countGeneration = std::make_shared<std::atomic<quint64>>(0);
    // The last counts that arrived for the current database.
    std::optional<BuiltInLabel::Counts> m_counts;
};
