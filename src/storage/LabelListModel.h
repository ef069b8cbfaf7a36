#pragma once

#include "foundation/ObservableModel.h"
#include "storage/MLabelList.h"

#include <QList>
#include <QString>
#include <memory>

class DataSource;

// The sidebar's view model: the labels of the current database in sidebar order and which one is
// current. The current label id is kept per database (configuration "current_label", default -1),
// the last one of the default database also in the "last_used_label" setting. The list is rebuilt
// on every update of the current card model and of the recent items. Posts "current_label_change"
// and "label_list_model_update" synchronously. Main thread.
class LabelListModel : public ObservableModel, public std::enable_shared_from_this<LabelListModel> {
public:
    static LabelListModel &instance();
    // A model of its own, following the current database (tests; the program uses instance()).
    static std::shared_ptr<LabelListModel> create();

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
    bool editCurrentLabel(const std::function<bool(class Model &, qint32)> &edit);
    void storeCurrentLabelId(qint32 labelId);

    std::shared_ptr<DataSource> m_dataSource;
    MLabelList m_labels;
};
