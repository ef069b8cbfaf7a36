/*
 * Registers functions that open editors, sheets and panes under the main window's commands and the
 * editor's hooks. install() runs three groups: general commands, commands on databases, and hooks
 * that give the card editor its pickers. The functions that need the current database or main
 * window look it up when they run and do nothing without one. A sheet's result is read from the
 * sheet inside its own end callback.
 */
#include "app/WindowOpeners.h"

#include "editor/EditCardPresenter.h"
#include "editor/ui/ChangePasswordUtils.h"
#include "editor/ui/DatabaseInfoSheetController.h"
#include "editor/ui/EditCardFieldCell.h"
#include "editor/ui/EditCardWindowController.h"
#include "editor/ui/ManageDatabasesViewController.h"
#include "editor/ui/SelectTemplateSheetController.h"
#include "mainwindow/MainWindowNames.h"
#include "mainwindow/SymbolModel.h"
#include "mainwindow/ui/MainWindowController.h"
#include "mainwindow/ui/MainWindowOpeners.h"
#include "mainwindow/ui/SelectSymbolViewController.h"
#include "mainwindow/ui/SetLabelsSheetController.h"
#include "shell/ClipboardModel.h"
#include "shell/ui/CompromisedPasswordsSheetController.h"
#include "shell/ui/GeneratePasswordSheetController.h"
#include "shell/ui/GeneratorPopoverView.h"
#include "shell/ui/HistorySheetController.h"
#include "shell/ui/PreferencesWindowController.h"
#include "storage/EditCardModel.h"
#include "storage/LocalModel.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/ui/ConfigureCloudSheetController.h"

#include <QWidget>

namespace Command = MainWindowNames::Command;

namespace {
void installMainWindowOpeners() {
    MainWindowOpeners::setEditorOpener([](std::shared_ptr<EditCardModel> model, QWidget *) {
        // A second request for a card already being edited brings its editor forward.
        if (const XCardPtr card = model->isNewCard() ? nullptr : model->card()) {
            // Only an existing card is looked up, by its database and item id together. For a new
            // card the pointer above stays null, so the request goes straight to showEditor() and
            // several new cards can be in editing at once.
            if (EditCardWindowController *open =
                    EditCardWindowController::openEditorForCard(model->databaseModel(), card->itemId())) {
                open->showWindow();
                // The model of this request is dropped here; the open editor is only shown again
                // and is handed nothing new.
                return;
            }
        }
        EditCardWindowController::showEditor(std::move(model));
    });
    MainWindowOpeners::setCommandOpener(Command::addCard, [](QWidget *mainWindow) {
        auto *sheet = new SelectTemplateSheetController;
        // A template id of 0 adds no card. The main window is looked up when the sheet ends
        // instead of being captured, because the one that was current at the start may no longer
        // be.
        sheet->beginSheet(mainWindow, [sheet] {
            MainWindowController *main = MainWindowController::current();
            if (sheet->templateId() != 0 && main)
                main->addCardWithTemplateId(sheet->templateId());
        });
    });
    // The window keeps the pane it showed last while it is open; a fresh one starts on the first.
    MainWindowOpeners::setCommandOpener(Command::preferences, [](QWidget *) {
        // The preferences are shown as a child of the current main window, so without one this
        // command has no effect.
        if (MainWindowController *main = MainWindowController::current())
            main->showChildWindow(PreferencesWindowController::instance());
    });
    // Unlike the command above, this goes directly to the requested pane and does not look for a
    // main window.
    MainWindowOpeners::setOptionsOpener([](QWidget *, int tab) { PreferencesWindowController::showPane(tab); });
    MainWindowOpeners::setCommandOpener(Command::generator, [](QWidget *mainWindow) {
        auto *sheet = new GeneratePasswordSheetController;
        // The clipboard is touched only if the sheet ends with a password; otherwise its former
        // content stays.
        sheet->beginSheet(mainWindow, [sheet] {
            if (sheet->password())
                ClipboardModel::instance().copyText(*sheet->password(), false);
        });
    });
    // Nothing is collected from this sheet, so its end callback is null; the password check below
    // does the same.
    MainWindowOpeners::setCommandOpener(Command::passwordHistory, [](QWidget *mainWindow) {
        (new HistorySheetController)->beginSheet(mainWindow, nullptr);
    });
    MainWindowOpeners::setCommandOpener(Command::checkPasswords, [](QWidget *mainWindow) {
        (new CompromisedPasswordsSheetController)->beginSheet(mainWindow, nullptr);
    });
}

void installDatabaseOpeners() {
    MainWindowOpeners::setCommandOpener(Command::changePassword, [](QWidget *mainWindow) {
        // The database is the one current when the command runs, not the one current at start-up.
        if (const auto database = DatabaseManager::instance().currentDatabaseModel())
            ChangePasswordUtils::changeDatabasePassword(database, mainWindow);
    });
    MainWindowOpeners::setCommandOpener(Command::configureCloud, [](QWidget *mainWindow) {
        if (const auto database = DatabaseManager::instance().currentDatabaseModel())
            ConfigureCloudSheetController::begin(database, mainWindow);
    });
    MainWindowOpeners::setCommandOpener(Command::databaseInfo, [](QWidget *mainWindow) {
        auto *sheet = new DatabaseInfoSheetController;
        // The sheet's action is passed to the main window that is current at the end; if there is
        // none, the action is dropped.
        sheet->beginSheet(mainWindow, [sheet] {
            if (MainWindowController *main = MainWindowController::current())
                main->databaseInfoDidEnd(sheet->action());
        });
    });
    // A factory instead of a finished pane: each call makes a new controller.
    PreferencesWindowController::setPaneFactory(PreferencesWindowController::DatabasesPane,
                                                [] { return new ManageDatabasesViewController; });
}

void installEditorHooks() {
    EditCardWindowController::setLabelsSheetHook([](QWidget *window, const std::shared_ptr<EditCardModel> &model,
                                                    std::function<void(std::optional<QList<qint32>>)> done) {
        auto *sheet = new SetLabelsSheetController(model->card(), model->databaseModel()->model());
        // The end callback takes over done, since this function's own parameter is gone once the
        // hook returns.
        sheet->beginSheet(window, [sheet, done = std::move(done)] { done(sheet->labelIds()); });
    });
    EditCardWindowController::setSymbolPickerHook(
        [](const QString &current, std::function<void(std::optional<QString>)> done) -> QWidget * {
            auto *picker = new SelectSymbolViewController(QString(), current);
            // Both callbacks hold their own copy of done, as either may be the one that fires. The
            // caller tells them apart by the value: a symbol for a choice, nullopt for a cancelled
            // picker.
            picker->didSelectSymbol = [done](const QString &symbol) { done(symbol); };
            picker->didCancel = [done] { done(std::nullopt); };
            return picker;
        });
    EditCardFieldCell::setGeneratorHook(
        [](std::function<void(const QString &)> didGenerate, std::function<void()> didCancel) -> QWidget * {
            return new GeneratorPopoverView(std::move(didGenerate), std::move(didCancel));
        });
    // The presenter gets a plain function from card number to symbol; the lookup itself stays in
    // SymbolModel.
    EditCardPresenter::setCreditCardSymbolHook(
        [](const QString &number) { return SymbolModel::creditCardSymbolForNumber(number); });
}
} // namespace

// No command or hook is set in more than one group, so no group overrides what another has set.
void WindowOpeners::install() {
    installMainWindowOpeners();
    installDatabaseOpeners();
    installEditorHooks();
}
