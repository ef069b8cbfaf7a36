/*
 * Runs the editor window of one card. The static functions prepare an edit model and show a window
 * for it, loadWindow() builds the controls, and windowDidLoad() creates the tabs that fill them.
 * Tabs, sheets and pickers work on the same edit model, while the title, closing and the question
 * of which commands apply go through m_presenter. A registry of open editors lets a card that is
 * already being edited come to the front instead of opening twice.
 */
#include "editor/ui/EditCardWindowController.h"
#include "mainwindow/ui/CardIconImage.h"
#include "mainwindow/ui/SelectColorViewController.h"

#include "mainwindow/ui/SelectSymbolViewController.h"
#include "mainwindow/ui/SetLabelsSheetController.h"

#include "autofill/ui/SetAutofillSheetController.h"
#include "editor/ui/EditCardFieldsTab.h"
#include "editor/ui/EditCardFilesTab.h"
#include "editor/ui/EditCardImagesTab.h"
#include "editor/ui/EditCardNotesTab.h"
#include "editor/ui/EditorPopover.h"
#include "editor/ui/OrganizeFieldsSheetController.h"
#include "foundation/ui/MenuUtils.h"
#include "mainwindow/ui/MainWindowController.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/RateAppModel.h"
#include "shell/ui/EditTextSheetController.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/StackView.h"
#include "storage/CardListModel.h"
#include "storage/EditCardModel.h"
#include "storage/LocalModel.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "tools/ui/CustomIconUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The registry of editors, made at first use. Its pointers are weak, so an editor that is deleted
// leaves a null entry and not a dangling one.
QList<QPointer<EditCardWindowController>> &editors() {
    static QList<QPointer<EditCardWindowController>> list;
    return list;
}

QTableWidget *attachmentTable(QWidget *parent, const QString &name) {
    auto *table = Outlet::named(new QTableWidget(0, 1, parent), name);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // The widgets in the cells carry the controls, so the table itself offers neither a selection
    // nor a focus stop.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    return table;
}
} // namespace

// The answer is a copy without the null entries, so editors may open or close while a caller walks
// it. The bare pointers hold only as long as the editors themselves.
QList<EditCardWindowController *> EditCardWindowController::openEditors() {
    QList<EditCardWindowController *> open;
    for (const auto &editor : editors()) {
        if (editor)
            open << editor;
    }
    return open;
}

EditCardWindowController *EditCardWindowController::openEditorForCard(const std::shared_ptr<LocalModel> &database,
                                                                      qint32 cardId) {
    // Id 0 is taken as no card, so it matches no editor.
    if (cardId == 0)
        return nullptr;
    for (EditCardWindowController *editor : openEditors()) {
        // An id names a card only together with its database, so both are compared. An editor
        // whose changes are being discarded is passed over, and the card then opens in a new
        // window.
        if (editor->cardId() == cardId && editor->databaseModel() == database && !editor->isDiscardChanges())
            return editor;
    }
    return nullptr;
}

// Callers get a pointer but not the ownership: the editor has no parent and deletes itself in
// windowWillClose(). Without a main window it shows itself.
EditCardWindowController *EditCardWindowController::showEditor(std::shared_ptr<EditCardModel> model) {
    auto *editor = new EditCardWindowController(std::move(model));
    if (MainWindowController *main = MainWindowController::current())
        main->showChildWindow(editor);
    else
        editor->showWindow();
    return editor;
}

EditCardWindowController *EditCardWindowController::editCurrentCard() {
    const std::shared_ptr<LocalModel> database = DatabaseManager::instance().currentDatabaseModel();
    if (!database)
        return nullptr;
    auto model = std::make_shared<EditCardModel>(database);
    // The model is loaded before the search for an open editor, because the card's id comes from
    // it.
    if (!model->editCurrentCard())
        return nullptr;
    // The open editor goes on with its own model and unsaved edits; the one just loaded is
    // dropped.
    if (EditCardWindowController *open = openEditorForCard(database, model->card()->itemId())) {
        open->showWindow();
        return open;
    }
    return showEditor(std::move(model));
}

EditCardWindowController *EditCardWindowController::openCard(qint32 cardId) {
    // The card is selected first because editCurrentCard() takes no id and works on the current
    // card. If the selection fails, nothing opens.
    if (!CardListModel::instance().selectCardWithId(cardId))
        return nullptr;
    return editCurrentCard();
}

// The shared way to open an editor on something new: start must put the card into the model.
// Unlike editCurrentCard(), it doesn't look for an open editor, so each call gives another window.
EditCardWindowController *EditCardWindowController::newEditor(const std::function<void(EditCardModel &)> &start) {
    const std::shared_ptr<LocalModel> database = DatabaseManager::instance().currentDatabaseModel();
    if (!database)
        return nullptr;
    auto model = std::make_shared<EditCardModel>(database);
    // Runs before the window exists, because loadWindow() and the tabs read the card while they
    // are being built.
    start(*model);
    return showEditor(std::move(model));
}

EditCardWindowController *EditCardWindowController::newCard(qint32 templateId) {
    return newEditor([templateId](EditCardModel &model) { model.editNewCardFromTemplate(templateId); });
}

EditCardWindowController *EditCardWindowController::newNote() {
    return newEditor([](EditCardModel &model) { model.editNewNote(); });
}

EditCardWindowController *EditCardWindowController::newTemplate() {
    return newEditor([](EditCardModel &model) { model.editNewTemplate(); });
}

EditCardWindowController::EditCardWindowController(std::shared_ptr<EditCardModel> model, QObject *parent)
    : ChildWindowController(parent), m_presenter(std::move(model)) {
    editors().append(this);
}

EditCardWindowController::~EditCardWindowController() {
    // Usually windowWillClose() has removed the entry already; this covers an editor that is
    // deleted without being closed. The weak pointers still compare equal here, as they turn null
    // only in QObject's own destructor.
    editors().removeAll(this);
    closePopover();
}

QAction *EditCardWindowController::addCommand(QWidget *window, const QString &key,
                                              void (EditCardWindowController::*command)()) {
    // Owned by the window, so that tests and scripts find the commands in it.
    auto *action = new QAction(key, window);
    // The key is both the first text and the object name, so the action can still be looked up by
    // its key once the text is localized.
    action->setObjectName(key);
    connect(action, &QAction::triggered, this, command);
    return action;
}

// Builds the controls and connects them, but leaves the fields, notes, images and files empty.
// Those are filled by the tabs in windowDidLoad(), which find the views made here through the
// controller.
QWidget *EditCardWindowController::loadWindow() {
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("EditCardWindowController"));
    // Scripts and window rules tell the windows apart by role.
    w->setWindowRole(QStringLiteral("EditCardWindowController"));
    auto *layout = new QVBoxLayout(w);

    auto *header = new QHBoxLayout;
    m_cardIcon = Outlet::named(new QToolButton(w), QStringLiteral("cardIcon"));
    m_cardIcon->setIconSize(QSize(40, 40));
    m_cardIcon->setAutoRaise(true);
    // Icon-only: what a screen reader reads is the tip.
    m_cardIcon->setToolTip(Strings::localized(QStringLiteral("card_icon_menu")));
    m_cardIcon->setAccessibleName(m_cardIcon->toolTip());
    m_titleField = Outlet::named(new QLineEdit(w), QStringLiteral("titleField"));
    QFont titleFont = m_titleField->font();
    // Relative to the user's font: 10 points become 14.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    m_titleField->setFont(titleFont);
    header->addWidget(m_cardIcon);
    header->addWidget(m_titleField, 1);
    layout->addLayout(header);

    m_cardIconMenu = new QMenu(w);
    m_cardIconMenu->setObjectName(QStringLiteral("cardIconMenu"));
    // The colour is chosen in the same swatch picker as in the main window, never from raw codes.
    m_cardIconMenu->addAction(
        addCommand(w, QStringLiteral("select_color_command"), &EditCardWindowController::showColorPicker));
    m_selectSymbolItem =
        addCommand(w, QStringLiteral("select_symbol_command"), &EditCardWindowController::selectCardSymbol);
    m_cardIconMenu->addAction(m_selectSymbolItem);
    m_cardIconMenu->addAction(
        addCommand(w, QStringLiteral("use_custom_icon_command"), &EditCardWindowController::useCustomIcon));
    m_useWebsiteIconItem =
        addCommand(w, QStringLiteral("use_website_icon_command"), &EditCardWindowController::useWebsiteIcon);
    m_cardIconMenu->addAction(m_useWebsiteIconItem);
    connect(m_cardIcon, &QToolButton::clicked, this, &EditCardWindowController::cardIconButtonDidClick);
    // Which commands apply can change with every edit, so they are checked each time the menu
    // opens.
    connect(m_cardIconMenu, &QMenu::aboutToShow, this, &EditCardWindowController::validateUserInterfaceItems);

    auto *toolBar = new QToolBar(w);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_organizeFieldsButton =
        addCommand(w, QStringLiteral("organize_fields_button"), &EditCardWindowController::organizeFields);
    m_setLabelsItem = addCommand(w, QStringLiteral("set_labels_button"), &EditCardWindowController::setCardLabels);
    m_saveAsTemplateItem =
        addCommand(w, QStringLiteral("save_as_template_button"), &EditCardWindowController::saveAsTemplate);
    toolBar->addAction(m_organizeFieldsButton);
    toolBar->addAction(m_setLabelsItem);
    toolBar->addAction(addCommand(w, QStringLiteral("autofill_button"), &EditCardWindowController::autofill));
    toolBar->addAction(m_saveAsTemplateItem);
    layout->addWidget(toolBar);

    m_tabView = Outlet::named(new QTabWidget(w), QStringLiteral("tabView"));
    // Its tab bar is a stop of the window's Tab order; the widget itself would take the focus a second
    // time, after Save, and pass it to the tab bar again.
    m_tabView->setFocusPolicy(Qt::NoFocus);
    if (auto *bar = m_tabView->findChild<QTabBar *>())
        bar->setFocusPolicy(Qt::TabFocus); // the line above passed NoFocus on to it
    m_fieldScroll = new QScrollArea;
    m_fieldScroll->setWidgetResizable(true);
    // The rows inside take the focus; the scroll area would be one more, empty, stop.
    m_fieldScroll->setFocusPolicy(Qt::NoFocus);
    m_fieldScroll->setFrameShape(QFrame::NoFrame);
    m_fieldStack = Outlet::named(new StackView, QStringLiteral("fieldStack"));
    // Its rows are the stops; the stack itself, handing its focus on to the first row, would send Tab
    // from Save back into the rows rather than round to the title.
    m_fieldStack->setFocusPolicy(Qt::NoFocus);
    auto *stackHolder = new QWidget;
    auto *stackLayout = new QVBoxLayout(stackHolder);
    stackLayout->setContentsMargins(0, 4, 0, 4);
    stackLayout->addWidget(m_fieldStack);
    stackLayout->addStretch();
    m_fieldScroll->setWidget(stackHolder);
    m_notesView = Outlet::named(new QPlainTextEdit, QStringLiteral("notesView"));
    // Tab moves on to the next control, as everywhere in the window, rather than typing a tab.
    m_notesView->setTabChangesFocus(true);
    m_imagesTable = attachmentTable(nullptr, QStringLiteral("imagesTable"));
    m_filesTable = attachmentTable(nullptr, QStringLiteral("filesTable"));
    // Pages are addressed by position from here on: fields 0, notes 1, images 2, files 3. The list
    // of tab keys below and the removal of page 0 for a note both rely on this order.
    m_tabView->addTab(m_fieldScroll, QString());
    m_tabView->addTab(m_notesView, QString());
    m_tabView->addTab(m_imagesTable, QString());
    m_tabView->addTab(m_filesTable, QString());
    layout->addWidget(m_tabView, 1);

    auto *buttons = new QHBoxLayout;
    auto *discard = Outlet::named(new QPushButton(w), QStringLiteral("discard_changes_button"));
    auto *save = Outlet::named(new QPushButton(w), QStringLiteral("save_button"));
    // Neither button takes Return as an automatic default, because eventFilter() decides what
    // Return does in this window.
    discard->setAutoDefault(false);
    save->setAutoDefault(false);
    discard->setText(Strings::localized(QStringLiteral("discard_changes_button")));
    save->setText(Strings::localized(QStringLiteral("save_button")));
    connect(discard, &QPushButton::clicked, this, &EditCardWindowController::discardChanges);
    connect(save, &QPushButton::clicked, this, &EditCardWindowController::saveAndClose);
    buttons->addWidget(discard);
    buttons->addStretch();
    buttons->addWidget(save);
    layout->addLayout(buttons);
    auto *saveShortcut = new QShortcut(QKeySequence::Save, w);
    connect(saveShortcut, &QShortcut::activated, this, &EditCardWindowController::saveAndClose);
    auto *closeShortcut = new QShortcut(QKeySequence::Close, w);
    // Closing by the keyboard keeps the changes, the same as Save.
    connect(closeShortcut, &QShortcut::activated, this, &EditCardWindowController::saveAndClose);

    // The interface's texts are keys until here.
    MenuUtils::localize(m_cardIconMenu);
    MenuUtils::localize(toolBar);
    m_titleField->setPlaceholderText(Strings::localized(QStringLiteral("title_hint")));
    m_titleField->setAccessibleName(m_titleField->placeholderText());
    const QStringList tabKeys = {QStringLiteral("fields_tab"), QStringLiteral("notes_tab"),
                                 QStringLiteral("images_tab"), QStringLiteral("files_tab")};
    for (int tab = 0; tab < tabKeys.size(); ++tab) {
        m_tabView->setTabText(tab, Strings::localized(tabKeys.at(tab)));
        m_tabView->widget(tab)->setAccessibleName(tabKeys.at(tab));
    }

    // setText() doesn't emit textEdited, so neither this nor setTitle() comes back through the
    // connection below as if the user had typed.
    m_titleField->setText(title());
    connect(m_titleField, &QLineEdit::textEdited, this, [this](const QString &text) { m_presenter.setTitle(text); });
    // The title reaches the model with every keystroke, but the icon is drawn again only when the
    // edit is finished.
    connect(m_titleField, &QLineEdit::editingFinished, this, &EditCardWindowController::updateCardIcon);
    w->setMinimumSize(420, 360);
    w->resize(540, 560);
    return w;
}

// Finishes the window once its controls exist. The tabs must be made here and not earlier, because
// their constructors already fill the views that loadWindow() created.
void EditCardWindowController::windowDidLoad() {
    QWidget *w = window();
    const QString titleKey = m_presenter.windowTitleKey();
    w->setWindowTitle(titleKey.isEmpty() ? Strings::localized(QStringLiteral("edit_card_title"))
                                         : Strings::localized(titleKey));
    updateCardIcon();
    if (m_presenter.isNote()) {
        // removeTab() takes the page out without deleting it, so it is hidden as well. The
        // remaining pages move down by one, notes becoming 0, which is why the tab texts had to be
        // set before. For a note m_fieldsTab stays unset.
        m_tabView->removeTab(0);
        m_fieldScroll->hide();
        m_organizeFieldsButton->setEnabled(false);
    } else {
        m_fieldsTab = new EditCardFieldsTab(this);
    }
    m_notesTab = new EditCardNotesTab(this);
    m_imagesTab = new EditCardImagesTab(this);
    m_filesTab = new EditCardFilesTab(this);
    validateUserInterfaceItems();
    // Typing starts with the title. Rows come and go while editing: the Tab order follows them.
    m_titleField->setFocus();
    // The filters go on after the rows are built. The stack is watched for layout changes and the
    // window for keys that no control used.
    m_fieldStack->installEventFilter(this);
    w->installEventFilter(this);
    updateTabOrder();
    ChildWindowController::windowDidLoad();
}

// May be called any number of times: it collects the stops afresh, links them again and moves the
// key filter to the current ends.
void EditCardWindowController::updateTabOrder() {
    // Tab walks the window top to bottom: the icon and the title, then straight into what the
    // card's kind edits (the field rows with their buttons and Add Field, or a note's text), the
    // tabs, Discard and Save, and on round to the icon.
    QList<QWidget *> chain{m_cardIcon, m_titleField};
    if (m_presenter.isNote()) {
        chain << m_notesView;
    } else {
        // Row by row, and in a row in the order its controls were made (name, value, buttons).
        const auto reachable = [](const QWidget *widget) {
            // isHidden() is true only for a widget hidden in its own right. Rows therefore count
            // before the window is first shown and while another tab is in front, where
            // isVisible() would leave them out.
            return (widget->focusPolicy() & Qt::TabFocus) && !widget->isHidden();
        };
        QList<QWidget *> inRows;
        for (int index = 0; index < m_fieldStack->rowCount(); ++index) {
            QWidget *row = m_fieldStack->viewAtRow(index);
            if (!row)
                continue;
            if (reachable(row))
                inRows << row;
            // The search goes through all levels below the row, so controls nested in inner
            // widgets are found too.
            for (QWidget *child : row->findChildren<QWidget *>()) {
                if (reachable(child))
                    inRows << child;
            }
        }
        chain << inRows;
    }
    chain << m_tabView->findChild<QTabBar *>()
          << window()->findChild<QPushButton *>(QStringLiteral("discard_changes_button"))
          << window()->findChild<QPushButton *>(QStringLiteral("save_button"));
    // findChild() answers null for a widget it doesn't find; such an entry must go before
    // neighbours are linked.
    chain.removeAll(nullptr);
    // Links neighbours in pairs: icon, title and Save would give icon to title, then title to
    // Save.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    // The window's other widgets sit somewhere in Qt's ring: Tab on Save and Shift+Tab on the icon
    // close the loop by hand.
    for (QWidget *end : {m_tabChainFirst.data(), m_tabChainLast.data()}) {
        if (end)
            end->removeEventFilter(this);
    }
    m_tabChainFirst = chain.isEmpty() ? nullptr : chain.first();
    m_tabChainLast = chain.isEmpty() ? nullptr : chain.last();
    for (QWidget *end : {m_tabChainFirst.data(), m_tabChainLast.data()}) {
        if (end)
            end->installEventFilter(this);
    }
}

// Does three things: closes the Tab loop at both ends, renews the Tab order when the field rows
// change, and handles Return and Escape for the whole window. Whatever isn't consumed here goes on
// to the base class.
bool EditCardWindowController::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && (watched == m_tabChainFirst || watched == m_tabChainLast)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Tab counts, so Ctrl+Tab and the like pass through. Shift+Tab arrives as the
        // Backtab key with Shift held, so no modifiers are compared for it.
        const bool forward = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
        const bool backward = key->key() == Qt::Key_Backtab;
        if (forward && watched == m_tabChainLast && m_tabChainFirst) {
            m_tabChainFirst->setFocus(Qt::TabFocusReason);
            // Consuming the key stops Qt from moving the focus once more along its own ring.
            return true;
        }
        if (backward && watched == m_tabChainFirst && m_tabChainLast) {
            m_tabChainLast->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    // Adding or removing rows makes the stack ask for a new layout. The order is renewed on the
    // next turn of the event loop, when the change to the rows is complete.
    if (watched == m_fieldStack && event->type() == QEvent::LayoutRequest) {
        QPointer<EditCardWindowController> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_fieldStack)
                self->updateTabOrder();
        });
    } else if (watched == window() && event->type() == QEvent::KeyPress) {
        // Keys no control used reach the window: Return saves and closes, Escape discards and
        // closes (a note's text keeps Return as a new line).
        const auto *key = static_cast<QKeyEvent *>(event);
        // The numeric pad's Enter comes with the keypad modifier and is let in; Shift+Return or
        // Ctrl+Return isn't handled here.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // (Return in a field's value ends that edit only, and stays in the field.) On a focused
                // button it presses that button, never another one.
                QWidget *focused = QApplication::focusWidget();
                auto *button = qobject_cast<QAbstractButton *>(focused);
                // The focus widget belongs to the whole application, so a button counts only if it
                // sits in this window.
                if (button && window()->isAncestorOf(button))
                    button->click();
                else
                    saveAndClose();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                discardChanges();
                return true;
            }
        }
    }
    return ChildWindowController::eventFilter(watched, event);
}

// The end of every edit. The presenter finishes it first, and only then is the editor taken from
// the registry and deleted.
void EditCardWindowController::windowWillClose() {
    closePopover();
    // The call waits for the next turn and hangs on the application object, because this editor
    // may be deleted by then.
    if (m_presenter.windowWillClose())
        QTimer::singleShot(0, qApp, []() { RateAppModel::rateApp(); });
    ChildWindowController::windowWillClose();
    // Taken out now and not at the deletion, so the card can be opened again at once without
    // finding this closing editor.
    editors().removeAll(this);
    // The closing is still being handled by this object, so it mustn't be deleted on the spot.
    deleteLater();
}

void EditCardWindowController::setTitle(const QString &title) {
    m_presenter.setTitle(title);
    // Left alone when the text is already the same, since setText() would move the cursor to the
    // end.
    if (m_titleField && m_titleField->text() != title)
        m_titleField->setText(title);
    updateCardIcon();
}

// Draws the icon from the card's current state, so a change to the title, colour, symbol or icon
// has to reach the model before this is called. It also refreshes the commands, so callers needn't
// do that themselves.
void EditCardWindowController::updateCardIcon() {
    if (m_cardIcon)
        m_cardIcon->setIcon(QIcon(
            CardIconImage::pixmap(*model()->card(), m_cardIcon->iconSize().width(), m_cardIcon->devicePixelRatioF())));
    validateUserInterfaceItems();
}

void EditCardWindowController::validateUserInterfaceItems() {
    // Before loadWindow() there are no items; this one stands for all four, which are made
    // together there.
    if (!m_useWebsiteIconItem)
        return;
    m_useWebsiteIconItem->setEnabled(m_presenter.canUseWebsiteIcon());
    m_saveAsTemplateItem->setEnabled(m_presenter.canSaveAsTemplate());
    m_setLabelsItem->setEnabled(true);
    m_selectSymbolItem->setEnabled(true);
}

// Saving is a plain close. What sets discarding apart is that the presenter is told beforehand.
void EditCardWindowController::saveAndClose() {
    close();
}

void EditCardWindowController::discardChanges() {
    // Must come before close(), as the presenter's windowWillClose() has to know by then that the
    // changes are dropped.
    m_presenter.discardChanges();
    close();
}

void EditCardWindowController::saveAsTemplate() {
    // Checked here as well as in the menu validation, because the item's state may date from
    // before the last edit.
    if (!m_presenter.canSaveAsTemplate())
        return;
    auto *sheet = new EditTextSheetController(Strings::localized(QStringLiteral("save_as_template_title")),
                                              Strings::localized(QStringLiteral("name_prompt")), QString());
    QPointer<EditCardWindowController> self(this);
    sheet->beginSheet(window(), [self, sheet]() {
        // The sheet answers later: by then the editor may be gone, and a sheet without a text
        // means there is nothing to save.
        if (!self || !sheet->text())
            return;
        // An id of 0 means that no template was stored, so no success message follows.
        if (self->model()->saveCardAsTemplateWithTitle(*sheet->text()) == 0)
            return;
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(
                self->databaseModel()->displayName(), {Strings::localized(QStringLiteral("ok_button"))},
                Strings::localized(QStringLiteral("template_saved_message")), CustomAlert::WarningStyle),
            self->window(), {});
    });
}

void EditCardWindowController::setCardLabels() {
    auto *sheet = new SetLabelsSheetController(model()->card(), model()->databaseModel()->model());
    QPointer<EditCardWindowController> self(this);
    sheet->beginSheet(window(), [self, sheet] {
        // No answer leaves the labels alone, whereas an empty list is an answer and is passed on.
        if (const std::optional<QList<qint32>> labelIds = sheet->labelIds(); self && labelIds)
            self->model()->setLabels(*labelIds);
    });
}

void EditCardWindowController::autofill() {
    auto *sheet = new SetAutofillSheetController(model(), window());
    // The sheet deletes itself when it closes, so no pointer to it is kept.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void EditCardWindowController::organizeFields() {
    // A note has no field rows and no fields tab, so there is nothing to arrange.
    if (m_presenter.isNote())
        return;
    auto *sheet = new OrganizeFieldsSheetController(model());
    QPointer<EditCardWindowController> self(this);
    sheet->beginSheet(window(), [self]() {
        // The sheet works on the edit model and not on the rows, so the tab has to be brought up
        // to date afterwards.
        if (self && self->m_fieldsTab)
            self->m_fieldsTab->update();
    });
}

void EditCardWindowController::useWebsiteIcon() {
    // The menu item is disabled in this case too, but the method can also be reached without the
    // menu.
    if (!m_presenter.canUseWebsiteIcon())
        return;
    model()->setUseWebsiteIcon();
    updateCardIcon();
}

void EditCardWindowController::useCustomIcon() {
    QPointer<EditCardWindowController> self(this);
    CustomIconUtils::selectCustomIconForWindow(window(), [self](const QByteArray &png) {
        // The choice may arrive after the editor was closed, so the picture is dropped if there is
        // no card left to take it.
        if (!self)
            return;
        self->model()->setCustomIcon(png);
        self->updateCardIcon();
    });
}

void EditCardWindowController::selectCardColor(const QString &color) {
    model()->setColor(color);
    updateCardIcon();
}

void EditCardWindowController::showColorPicker() {
    // Both pickers share m_popover, so while either is open neither command starts another.
    if (m_popover)
        return;
    QPointer<EditCardWindowController> self(this);
    auto *picker = new SelectColorViewController;
    picker->setColor(model()->card()->color());
    picker->setSymbol(model()->card()->symbol());
    // The callbacks hold only a weak pointer to the editor, and they are set before the picker is
    // shown.
    picker->didSelectColor = [self](const std::optional<QString> &color) {
        if (!self)
            return;
        self->closePopover();
        // A choice of no colour is passed on as an empty string.
        self->selectCardColor(color.value_or(QString()));
    };
    picker->didCancel = [self] {
        if (self)
            self->closePopover();
    };
    showPopover(picker);
}

void EditCardWindowController::selectCardSymbol() {
    if (m_popover)
        return;
    QPointer<EditCardWindowController> self(this);
    // The swatches take the card's own colour.
    auto *picker = new SelectSymbolViewController(model()->card()->color(), model()->card()->symbol());
    picker->didSelectSymbol = [self](const QString &symbol) {
        if (!self)
            return;
        // The popover goes before the card changes, the same order as for a colour.
        self->closePopover();
        self->model()->setSymbol(symbol);
        self->updateCardIcon();
    };
    picker->didCancel = [self] {
        if (self)
            self->closePopover();
    };
    showPopover(picker);
}

void EditCardWindowController::cardIconButtonDidClick() {
    validateUserInterfaceItems();
    // Opens 5 pixels below the button, aligned with its left edge: for a button 48 high that is y
    // = 53 in its own coordinates.
    m_cardIconMenu->popup(m_cardIcon->mapToGlobal(QPoint(0, m_cardIcon->height() + 5)));
}

// Attaches the popover to the icon button and records it in m_popover, the member that the pickers
// test and closePopover() dismisses.
void EditCardWindowController::showPopover(QWidget *content) {
    EditorPopover::present(m_popover, content, m_cardIcon);
}

// Closing an editor calls this from windowWillClose() and again from the destructor, so it has to
// work with no popover open.
void EditCardWindowController::closePopover() {
    EditorPopover::dismiss(m_popover);
}
