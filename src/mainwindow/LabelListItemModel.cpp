/*
 * Flattens groups and their labels into one list for a view. update() rebuilds m_items from the
 * group order, each group's expanded state and the label list model; label changes, the card count
 * setting and toggleGroup() all lead to it. The reading methods tell headers from labels by the
 * variant's type. The current label is not kept here: chooseRow() sets it in the label list model,
 * whose notification comes back as currentRowChanged.
 */
#include "mainwindow/LabelListItemModel.h"

#include "foundation/FoundationNames.h"
#include "foundation/MGroupFactory.h"
#include "foundation/SettingsModel.h"
#include "mainwindow/MainWindowNames.h"
#include "storage/LabelListModel.h"
#include "storage/MLabelFactory.h"
#include "storage/StorageConstants.h"

#include <QPointer>

// The label list model is kept by reference and used again in the destructor, so it must outlive
// this object.
LabelListItemModel::LabelListItemModel(LabelListModel &labels, QObject *parent)
    : QAbstractListModel(parent), m_labels(labels), m_observerToken(std::make_shared<int>(0)) {
    QPointer<LabelListItemModel> self(this);
    m_labels.addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->update();
        },
        Storage::UpdateName::labelListModelUpdate);
    // A new current label leaves the rows as they are, so the signal is enough and the view is
    // spared a reset.
    m_labels.addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                Q_EMIT self->currentRowChanged();
        },
        Storage::UpdateName::currentLabelChange);
    SettingsModel::instance().addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->update();
        },
        SettingsKey::showCardCount);
    update();
}

LabelListItemModel::~LabelListItemModel() {
    // One token serves both subjects, so it has to be removed from each.
    m_labels.removeObserver(m_observerToken);
    SettingsModel::instance().removeObserver(m_observerToken);
}

void LabelListItemModel::update() {
    // Rows may change only between the begin and end of the reset, or attached views would keep
    // indexes to rows that are gone.
    beginResetModel();
    m_items.clear();
    // Kept for data(), so counts follow the setting as of the last rebuild.
    m_showCardCount = SettingsModel::instance().isShowCardCount();
    // With the first group collapsed and the second expanded with two labels, row 0 is the first
    // header, row 1 the second, rows 2 and 3 its labels and row 4 the third header. A group the
    // factory does not give is left out.
    for (const QString &groupId : MainWindowNames::sidebarGroupIds) {
        const MGroupPtr group = MGroupFactory::groupWithId(groupId);
        if (!group)
            continue;
        m_items.append(group);
        if (group->isExpanded()) {
            for (const MLabelPtr &label : m_labels.labelsInGroup(groupId))
                m_items.append(label);
        }
    }
    endResetModel();
    // Sent after the reset has ended, because a reset clears the view's selection and the view has
    // to set it again from the new rows.
    Q_EMIT currentRowChanged();
}

int LabelListItemModel::rowCount(const QModelIndex &parent) const {
    // A flat list: rows exist only under the invalid root index, and a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

bool LabelListItemModel::isGroupRow(int row) const {
    return row >= 0 && row < m_items.size() && std::holds_alternative<MGroupPtr>(m_items.at(row));
}

QVariant LabelListItemModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    if (const auto *group = std::get_if<MGroupPtr>(&item)) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return (*group)->name();
        case IsGroupRole:
            return true;
        case GroupIdRole:
            return (*group)->groupId();
        case IconRole:
            return (*group)->icon().value_or(QString());
        case TintRole:
            return (*group)->color();
        case ExpandedRole:
            return (*group)->isExpanded();
        default:
            return {};
        }
    }
    // An item holds either a group or a label, and group rows have returned above, so this get
    // cannot throw.
    const MLabelPtr &label = std::get<MLabelPtr>(item);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return label->name();
    case IsGroupRole:
        return false;
    case LabelIdRole:
        return label->labelId();
    case GroupIdRole:
        return label->groupId();
    case IconRole:
        return label->icon();
    case TintRole:
        return label->color() ? QVariant(*label->color()) : QVariant();
    case CountRole:
        // No count until the worker has made it.
        return m_showCardCount && label->isCounted() ? QVariant(label->cardCount()) : QVariant();
    case IsUserLabelRole:
        return MLabelFactory::isUserLabel(label->labelId());
    default:
        return {};
    }
}

Qt::ItemFlags LabelListItemModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group headers are never selected.
    return isGroupRow(index.row()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

int LabelListItemModel::currentRow() const {
    const MLabelPtr current = m_labels.currentLabel();
    if (!current)
        return -1;
    for (int row = 0; row < m_items.size(); ++row) {
        // Compared with isEqual, not by pointer, so the current label need not be the same object
        // as the one in the row.
        if (const auto *label = std::get_if<MLabelPtr>(&m_items.at(row)); label && (*label)->isEqual(*current))
            return row;
    }
    return -1;
}

void LabelListItemModel::chooseRow(int row) {
    if (row < 0 || row >= m_items.size() || isGroupRow(row))
        return;
    m_labels.setCurrentLabelId(std::get<MLabelPtr>(m_items.at(row))->labelId());
}

void LabelListItemModel::toggleGroup(int row) {
    if (!isGroupRow(row))
        return;
    // A reference into m_items, which update() clears; it must not be used after that call.
    const MGroupPtr &group = std::get<MGroupPtr>(m_items.at(row));
    group->setIsExpanded(!group->isExpanded());
    update();
}

MLabelPtr LabelListItemModel::currentLabel() const {
    return m_labels.currentLabel();
}

bool LabelListItemModel::validateAction(const QString &command) const {
    namespace Command = MainWindowNames::Command;
    const MLabelPtr label = m_labels.currentLabel();
    if (!label)
        return false;
    // These commands alter the label itself, so a label that isMeta() marks is refused.
    if (command == Command::deleteLabel || command == Command::renameLabel || command == Command::selectLabelColor ||
        command == Command::pinLabelToTop)
        return !label->isMeta();
    if (command == Command::exportLabel)
        return label->cardCount() != 0;
    // Both the label and its content count: an empty trash refuses the command, and so does any
    // other label.
    if (command == Command::emptyTrash)
        return label->labelId() == LabelId::trash && label->cardCount() != 0;
    if (command == Command::clearRecent)
        return label->labelId() == LabelId::recent && label->cardCount() != 0;
    if (command == Command::restoreTemplates)
        return label->labelId() == LabelId::templates;
    // A command not handled above, such as addLabel, is refused here.
    return false;
}
