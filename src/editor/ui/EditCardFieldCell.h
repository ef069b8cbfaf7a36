#pragma once

#include "editor/ui/EditorPopover.h"
#include "editor/ui/SelectDateViewController.h"
#include "foundation/XField.h"
#include "shell/ui/StackCellView.h"

#include <QMenu>
#include <QPointer>
#include <functional>

class EditCardFieldCell;
class EditCardTextField;
class QAction;
class QLabel;
class QToolButton;
class StrengthIndicator;

// What a field row reports to the fields tab; the row's menus send their commands here too.
class EditCardFieldCellDelegate {
public:
    virtual ~EditCardFieldCellDelegate() = default;
    virtual void cell(EditCardFieldCell *cell, const QString &value) = 0;
    virtual void cellEditingDidEnd(EditCardFieldCell *cell) = 0;
    // Menu commands; the action's "representedObject" property holds the row.
    virtual void insertLogin(QAction *item) = 0;
    virtual void deleteField(QAction *item) = 0;
};

// One row of the editor's field list: the field's name, its editable value, an action button by
// type (recent logins, the password generator, a date), a delete button and, for passwords, the
// strength bar. It keeps the field it was built with; every change goes to its delegate.
class EditCardFieldCell : public StackCellView, public SelectDateViewControllerDelegate {
    Q_OBJECT
public:
    // The password generator as the content of a popover: the view hands a generated password to
    // didGenerate, or calls didCancel.
    static QWidget *generatorContent(std::function<void(const QString &)> didGenerate, std::function<void()> didCancel);
    // A password made with the generator's current settings.
    static QString generatePassword();

    enum Tag { NameTag = 1, ValueTag = 2, ActionTag = 3, DeleteTag = 4, StrengthTag = 70 };
    enum class Action { None, InsertLogins, GeneratePassword, SelectDate };

    static EditCardFieldCell *cell(QWidget *parent = nullptr);
    static EditCardFieldCell *passwordCell(QWidget *parent = nullptr);

    void setField(const XFieldPtr &field);
    const XFieldPtr &field() const { return m_field; }
    QString value() const { return m_value; }
    void setValue(const QString &value);
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    void setDelegate(EditCardFieldCellDelegate *delegate) { m_delegate = delegate; }
    Action action() const { return m_action; }
    static Action actionForField(const XField &field);
    // The recent-logins menu (deleted when it closes): one item per login, or one disabled item
    // when there is none; a chosen item goes to onChoose while the context lives.
    static QMenu *recentLoginsMenu(QObject *context, const std::function<void(QAction *)> &onChoose);
    // Shows the button's glyph and tip for the action; hides it for none.
    static void setUpActionButton(QToolButton *button, Action action);

    void actionButtonDidClick();
    void deleteButtonDidClick();
    void dateSelector(SelectDateViewController *selector, const QDateTime &date) override;
    void closePopover();
    EditorPopover *popover() const { return m_popover; }
    QMenu *lastMenu() const { return m_lastMenu; }

    EditCardTextField *valueField() const { return m_valueField; }
    QToolButton *actionButton() const { return m_actionButton; }
    StrengthIndicator *strengthIndicator() const { return m_strengthIndicator; }
    // A hidden field's value is masked, as in the card view, until the user reveals it.
    bool isMasked() const;
    void setRevealed(bool revealed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditCardFieldCell(bool password, QWidget *parent);
    void showMenu(QMenu *menu, QWidget *button);
    void showPopover(QWidget *content);
    void updateMask();

    XFieldPtr m_field;
    EditCardFieldCellDelegate *m_delegate = nullptr;
    QString m_value;
    qint64 m_index = -1;
    Action m_action = Action::None;
    QPointer<EditorPopover> m_popover;
    QPointer<QMenu> m_lastMenu;

    QLabel *m_nameField;
    EditCardTextField *m_valueField;
    QToolButton *m_actionButton;
    QToolButton *m_deleteButton;
    StrengthIndicator *m_strengthIndicator = nullptr;
    QAction *m_revealAction;
    bool m_isRevealed = false;
};
