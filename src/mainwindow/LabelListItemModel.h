#pragma once

#include "foundation/MGroup.h"
#include "storage/MLabelFactory.h"

#include <QAbstractListModel>
#include <memory>
#include <variant>

class LabelListModel;

// The sidebar's rows: each group header of the fixed group order, followed by the labels of that
// group when it is expanded. Rebuilt whenever the labels or the "show_card_count" setting change;
// follows the current label. The list view draws it; everything the sidebar decides is here.
class LabelListItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IsGroupRole = Qt::UserRole + 1,
        LabelIdRole,
        GroupIdRole,
        IconRole,     // image name
        TintRole,     // QColor, invalid for the text colour
        CountRole,    // card count, or none when counts are hidden
        ExpandedRole, // group rows
        IsUserLabelRole,
    };

    explicit LabelListItemModel(LabelListModel &labels, QObject *parent = nullptr);
    ~LabelListItemModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    bool isGroupRow(int row) const;
    // The row of the current label; -1 when it lies in a collapsed group or is not in the sidebar.
    int currentRow() const;
    // A label row becomes the current label; a group row or a row out of range does nothing.
    void chooseRow(int row);
    // Collapses or expands a group row (remembered in the settings) and rebuilds.
    void toggleGroup(int row);

    // Whether a sidebar command applies to the current label.
    bool validateAction(const QString &command) const;
    MLabelPtr currentLabel() const;
    LabelListModel &labels() const { return m_labels; }

    void update();

Q_SIGNALS:
    // The current label moved (or the rows were rebuilt): the view selects currentRow().
    void currentRowChanged();

private:
    using Item = std::variant<MGroupPtr, MLabelPtr>;

    LabelListModel &m_labels;
    QList<Item> m_items;
    bool m_showCardCount = true;
    std::shared_ptr<int> m_observerToken;
};
