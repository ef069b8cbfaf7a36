/*
 * Offers three ways to get a main database: create one, restore it from the cloud or restore it
 * from a file. loadWindow builds the choices, setSelectedIndex holds the chosen one and
 * nextButtonDidClick starts the matching path. Each path works on the model from mainDatabase()
 * and, when it succeeds, resets the setup plan before it hands over to WindowModel. A single
 * controller is current at a time; it gives up that place and deletes itself when its window
 * closes.
 */
#include "shell/ui/SetupWindowController.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/FileDialogFolder.h"
#include "shell/HelpModel.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "shell/WindowModel.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/SetPasswordSheetController.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/DatabaseCipher.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/SyncNames.h"
#include "sync/ui/RestoreFromCloudSheetController.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The QPointer turns null by itself if the controller is destroyed in some other way, so
// instance() and current() do not return a dangling pointer.
QPointer<SetupWindowController> &currentSetupWindow() {
    static QPointer<SetupWindowController> instance;
    return instance;
}

// The source is fetched once and kept, while its model is asked for on each call. The cast gives
// null when that model is not a DatabaseModel, and the callers then do nothing.
std::shared_ptr<DatabaseModel> mainDatabase() {
    static const std::shared_ptr<DataSource> source = DataSourceFactory::mainSource();
    return std::dynamic_pointer_cast<DatabaseModel>(source->databaseModel());
}

// The order matters: the position is the radio button's id, which nextButtonDidClick switches on.
// Each key serves both as the button's object name and as the key of its text.
const QString optionKeys[] = {QStringLiteral("database_setup_item_1"), QStringLiteral("database_setup_item_2"),
                              QStringLiteral("database_setup_item_3")};
} // namespace

// Creates the controller on first use, and again after the last one has closed. current() only
// looks and may return null.
SetupWindowController *SetupWindowController::instance() {
    if (!currentSetupWindow())
        currentSetupWindow() = new SetupWindowController;
    return currentSetupWindow();
}

SetupWindowController *SetupWindowController::current() {
    return currentSetupWindow();
}

SetupWindowController::SetupWindowController() = default;

SetupWindowController::~SetupWindowController() = default;

QWidget *SetupWindowController::loadWindow() {
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("SetupWindowController"));
    // Scripts and window rules tell the windows apart by role; their titles may be equal.
    w->setWindowRole(QStringLiteral("SetupWindowController"));
    auto *layout = new QVBoxLayout(w);
    // Twice the style's own margin: a style value of 9 gives 18 on each side and an extra 9 under
    // the title.
    const int margin = w->style()->pixelMetric(QStyle::PM_LayoutLeftMargin) * 2;
    layout->setContentsMargins(margin, margin, margin, margin);
    m_titleField = Outlet::named(new QLabel(w), QStringLiteral("titleField"));
    QFont font = m_titleField->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_titleField->setFont(font);
    m_titleField->setWordWrap(true);
    layout->addWidget(m_titleField);
    layout->addSpacing(margin / 2);
    m_matrix = new QButtonGroup(w);
    m_matrix->setExclusive(true);
    for (int row = 0; row < 3; ++row) {
        auto *option = Outlet::named(new QRadioButton(w), optionKeys[row]);
        // The id is given explicitly so that checkedId() equals the row and can be compared with
        // m_selectedIndex.
        m_matrix->addButton(option, row);
        layout->addWidget(option);
    }
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    m_helpButton = Outlet::named(new QPushButton(w), QStringLiteral("helpButton"),
                                 Strings::localized(QStringLiteral("help_button")));
    // Without an icon theme the style's help icon draws as a broken image; a "?" reads everywhere.
    m_helpButton->setText(QStringLiteral("?"));
    buttons->addWidget(m_helpButton);
    buttons->addStretch(1);
    m_nextButton = Outlet::named(new QPushButton(w), QStringLiteral("nextButton"));
    m_nextButton->setDefault(true);
    buttons->addWidget(m_nextButton);
    layout->addLayout(buttons);

    // idClicked comes from clicks only, so the setChecked call in setSelectedIndex does not lead
    // back here.
    connect(m_matrix, &QButtonGroup::idClicked, this, [this](int id) { setSelectedIndex(id); });
    connect(m_nextButton, &QPushButton::clicked, this, &SetupWindowController::nextButtonDidClick);
    // Return takes the default button, as in a dialog.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The shortcuts belong to the window and also fire while nothing is chosen, hence the look
        // at the button's state. animateClick ends in the clicked signal, so the keys take the
        // same path as the mouse.
        connect(new QShortcut(QKeySequence(key), w), &QShortcut::activated, this, [this] {
            if (m_nextButton->isEnabled())
                m_nextButton->animateClick();
        });
    }
    connect(m_helpButton, &QPushButton::clicked, this,
            [] { HelpModel::instance().showHelpWithId(ShellNames::Help::setup); });
    localizeView(w);
    // Starts with no choice made, which keeps Next disabled until an option is clicked.
    setSelectedIndex(-1);
    // Measured after localizeView, so the size hint takes the real texts into account. The window
    // opens no smaller than 480 by 260.
    w->resize(w->sizeHint().expandedTo(QSize(480, 260)));
    return w;
}

void SetupWindowController::localizeView(QWidget *w) {
    w->setWindowTitle(MiscUtils::appName());
    m_titleField->setText(Strings::localized(QStringLiteral("database_setup_title")));
    m_nextButton->setText(Strings::localized(QStringLiteral("next_button")));
    m_helpButton->setToolTip(Strings::localized(QStringLiteral("help_menu")));
    for (int row = 0; row < 3; ++row)
        m_matrix->button(row)->setText(Strings::localized(optionKeys[row]));
}

// Takes -1 for no choice; other values enable Next.
void SetupWindowController::setSelectedIndex(qint64 index) {
    m_selectedIndex = index;
    m_isNextEnabled = index != -1;
    if (m_nextButton)
        m_nextButton->setEnabled(m_isNextEnabled);
    // Brings the radio buttons in line when the index is set from code. After a click the checked
    // id is already equal, and an id without a button is skipped.
    if (m_matrix && index >= 0 && m_matrix->checkedId() != index) {
        if (QAbstractButton *button = m_matrix->button(int(index)))
            button->setChecked(true);
    }
}

void SetupWindowController::nextButtonDidClick() {
    switch (m_selectedIndex) {
    case 0:
        createNewDatabase();
        break;
    case 1:
        restoreFromCloud();
        break;
    case 2:
        restoreFromFile();
        break;
    default:
        break;
    }
}

void SetupWindowController::createNewDatabase() {
    const std::shared_ptr<DatabaseModel> database = mainDatabase();
    if (!database)
        return;
    // Runs before the sheet opens, so the cloud is set to none even if the user then cancels.
    database->setCloudWithName(SyncNames::Kind::none);
    auto *sheet = new SetPasswordSheetController(database->displayName());
    QPointer<SetupWindowController> self(this);
    // Returns before the user has answered; the rest runs in the callback. The captured shared
    // pointer keeps the database model alive until then, while the window may have gone, which is
    // why self is checked.
    sheet->beginSheet(window(), [self, sheet, database] {
        if (!sheet->password() || !self)
            return;
        database->createDatabaseWithPassword(*sheet->password());
        SetupPlanModel::instance().undoAll();
        const QString text =
            QStringLiteral("%1\n%2").arg(Strings::localized(QStringLiteral("new_database_created_message")),
                                         Strings::localized(QStringLiteral("password_restore_warning")));
        // Unlocking waits in the alert's callback, so the warning about the password is seen
        // before the program moves on.
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(MiscUtils::appName(), Strings::localized(QStringLiteral("ok_button")),
                                          QString(), QString(), text, CustomAlert::InformationalStyle),
            self->window(), [](int) { WindowModel::instance().unlock(); });
    });
}

void SetupWindowController::restoreFromCloud() {
    const std::shared_ptr<DatabaseModel> database = mainDatabase();
    if (!database)
        return;
    database->setCloudWithName(SyncNames::Kind::none);
    RestoreFromCloudSheetController::begin(database, window(), [] {
        // The callback gets no result, so success is judged by whether a main database exists.
        if (!DatabaseManager::mainDatabaseExists())
            return;
        SetupPlanModel::instance().undoAll();
        // Has to follow undoAll, which would otherwise take the tick away again. The task counts
        // as done because the restore has just used the cloud.
        SetupPlanModel::instance().setTaskDone(ShellNames::Task::cloudSync, true);
        WindowModel::instance().lockAutomatically(false);
    });
}

// Opens the panel without blocking. The path arrives through fileSelected, which is not emitted on
// a cancel, so then nothing happens; the panel deletes itself on closing.
void SetupWindowController::restoreFromFile() {
    auto *panel = new QFileDialog(window());
    panel->setObjectName(QStringLiteral("openPanel"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    // Both spellings are listed because matching can depend on case.
    panel->setNameFilter(QStringLiteral("%1 (*.db *.DB)").arg(MiscUtils::appName()));
    FileDialogFolder::apply(panel, QStringLiteral("restore"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SetupWindowController> self(this);
    connect(panel, &QFileDialog::fileSelected, this, [self](const QString &path) {
        if (self)
            self->restoreFromFileAtPath(path);
    });
    panel->open();
}

void SetupWindowController::restoreFromFileAtPath(const QString &path) {
    const std::shared_ptr<DatabaseModel> database = mainDatabase();
    if (!database)
        return;
    // Checked first, so a file of another format gets a warning and does not reach the restore.
    if (!DatabaseCipher::checkFileMagic(path)) {
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("wrong_database_format_error")),
                                          Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                                          QString(), CustomAlert::WarningStyle),
            window(), nullptr);
        return;
    }
    database->restoreDatabaseFromUrl(QUrl::fromLocalFile(path), false);
    // Without a main database after the restore, the setup plan and the lock state are left as
    // they were.
    if (DatabaseManager::mainDatabaseExists()) {
        SetupPlanModel::instance().undoAll();
        // Nothing on this path has asked for the password, so it ends in a lock, where
        // createNewDatabase ends in an unlock.
        WindowModel::instance().lockAutomatically(false);
    }
}

void SetupWindowController::windowWillClose() {
    RootWindowController::windowWillClose();
    // Cleared before the deletion, so a call to instance() in the meantime makes a new controller
    // and does not return the one about to go.
    if (currentSetupWindow() == this)
        currentSetupWindow() = nullptr;
    // Deferred to the event loop because code of this object may still be running further up the
    // call stack.
    deleteLater();
}
