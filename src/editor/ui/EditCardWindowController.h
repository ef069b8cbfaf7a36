#pragma once

#include "editor/EditCardPresenter.h"
#include "editor/ui/EditorPopover.h"
#include "shell/ui/RootWindowController.h"
#include "widgets/ChildWindowController.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class EditCardFieldsTab;
class EditCardFilesTab;
class EditCardImagesTab;
class EditCardModel;
class EditCardNotesTab;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QToolButton;
class StackView;
class XCard;

// The card editor: a window per card in which every change goes at once into an edit model; the
// database is written once, in one transaction, when the window closes, unless the user chose to
// discard. A second open of the same card brings the open editor forward.
class EditCardWindowController : public ChildWindowController {
    Q_OBJECT
public:
    // Entry points for the main window. Each answers the editor shown (none when nothing opens).
    // The current card of the card list; an editor already open on it is brought forward.
    static EditCardWindowController *editCurrentCard();
    // Makes the card current in the card list, then edits it.
    static EditCardWindowController *openCard(qint32 cardId);
    static EditCardWindowController *newCard(qint32 templateId);
    static EditCardWindowController *newNote();
    static EditCardWindowController *newTemplate();
    // Shows an editor on a prepared edit model, as a child of the main window when there is one.
    static EditCardWindowController *showEditor(std::shared_ptr<EditCardModel> model);
    // The open editor of that card in that database, or none (never for an unsaved card).
    static EditCardWindowController *openEditorForCard(const std::shared_ptr<LocalModel> &database, qint32 cardId);
    static QList<EditCardWindowController *> openEditors();

    explicit EditCardWindowController(std::shared_ptr<EditCardModel> model, QObject *parent = nullptr);
    ~EditCardWindowController() override;

    const std::shared_ptr<EditCardModel> &model() const { return m_presenter.model(); }
    EditCardPresenter &presenter() { return m_presenter; }
    qint32 cardId() const { return m_presenter.cardId(); }
    QString title() const { return m_presenter.title(); }
    void setTitle(const QString &title);
    const std::shared_ptr<LocalModel> &databaseModel() const { return m_presenter.databaseModel(); }
    void updateCardIcon();
    bool isDiscardChanges() const { return m_presenter.isDiscardChanges(); }

    // Commands.
    void saveAndClose();
    void discardChanges();
    void saveAsTemplate();
    void setCardLabels();
    void autofill();
    void organizeFields();
    void useWebsiteIcon();
    void useCustomIcon();
    void selectCardColor(const QString &color);
    void selectCardSymbol();
    void cardIconButtonDidClick();
    void showColorPicker();
    void updateTabOrder();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enables the commands by the card as edited now.
    void validateUserInterfaceItems();

    // The views the tabs drive.
    StackView *fieldStack() const { return m_fieldStack; }
    QScrollArea *fieldScroll() const { return m_fieldScroll; }
    QPlainTextEdit *notesView() const { return m_notesView; }
    QTableWidget *imagesTable() const { return m_imagesTable; }
    QTableWidget *filesTable() const { return m_filesTable; }
    QTabWidget *tabView() const { return m_tabView; }
    EditCardFieldsTab *fieldsTab() const { return m_fieldsTab; }
    EditCardNotesTab *notesTab() const { return m_notesTab; }
    EditCardImagesTab *imagesTab() const { return m_imagesTab; }
    EditCardFilesTab *filesTab() const { return m_filesTab; }
    QMenu *cardIconMenu() const { return m_cardIconMenu; }

protected:
    QWidget *loadWindow() override;
    void windowDidLoad() override;
    void windowWillClose() override;

private:
    static EditCardWindowController *newEditor(const std::function<void(EditCardModel &)> &start);
    QAction *addCommand(QWidget *window, const QString &key, void (EditCardWindowController::*command)());
    void showPopover(QWidget *content);
    void closePopover();

    EditCardPresenter m_presenter;
    QPointer<EditorPopover> m_popover;

    QLineEdit *m_titleField = nullptr;
    QToolButton *m_cardIcon = nullptr;
    QMenu *m_cardIconMenu = nullptr;
    QAction *m_organizeFieldsButton = nullptr;
    QAction *m_saveAsTemplateItem = nullptr;
    QAction *m_setLabelsItem = nullptr;
    QAction *m_useWebsiteIconItem = nullptr;
    QAction *m_selectSymbolItem = nullptr;
    QTabWidget *m_tabView = nullptr;
    QPointer<QWidget> m_tabChainFirst;
    QPointer<QWidget> m_tabChainLast;
    QScrollArea *m_fieldScroll = nullptr;
    StackView *m_fieldStack = nullptr;
    QPlainTextEdit *m_notesView = nullptr;
    QTableWidget *m_imagesTable = nullptr;
    QTableWidget *m_filesTable = nullptr;

    EditCardFieldsTab *m_fieldsTab = nullptr;
    EditCardNotesTab *m_notesTab = nullptr;
    EditCardImagesTab *m_imagesTab = nullptr;
    EditCardFilesTab *m_filesTab = nullptr;
};
