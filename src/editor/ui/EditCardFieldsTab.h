#pragma once

#include "editor/ui/EditCardFieldCell.h"
#include "editor/ui/EditCardTab.h"
#include "shell/ui/StackViewDelegate.h"

#include <QMenu>

class QAction;

// The fields tab: one row per field of the card and a last row with the add button.
class EditCardFieldsTab : public EditCardTab, public StackViewDelegate, public EditCardFieldCellDelegate {
    Q_OBJECT
public:
    static constexpr int addRowHeight = 35;
    static constexpr int passwordRowHeight = 74;
    static constexpr int fieldRowHeight = 50;

    explicit EditCardFieldsTab(EditCardWindowController *controller);

    qint64 numberOfRowsInStackView(StackView *stackView) override;
    double heightOfRow(StackView *stackView, qint64 row) override;
    QWidget *viewForRow(StackView *stackView, qint64 row) override;

    void cell(EditCardFieldCell *cell, const QString &value) override;
    void cellEditingDidEnd(EditCardFieldCell *cell) override;
    void insertLogin(QAction *item) override;
    void deleteField(QAction *item) override;

    void addFieldButtonDidClick();
    // The add menu's choice: asks for the new field's name and value.
    void addField(QAction *item);
    void addFieldWithName(const QString &name, const QString &value, const QString &type);
    void update();
    XFieldPtr fieldAtIndex(qint64 index) const;
    bool isAddFieldCellAtRow(qint64 row) const;
    QMenu *addMenu() const { return m_addMenu; }

private:
    QPointer<QMenu> m_addMenu;
};
