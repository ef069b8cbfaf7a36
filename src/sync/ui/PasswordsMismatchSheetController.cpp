/*
 * Asks the user which of two ways to settle a password mismatch and passes the decision to the
 * DatabaseModel. Choosing a row only stores its index and enables OK; OK then opens a second
 * question, a password prompt for row 0 or a delete confirmation for row 1. The model is called,
 * and this sheet accepted, only after that second question is answered positively. Any other
 * answer leaves the sheet open with its row still chosen, so the user can pick the other way.
 */
#include "sync/ui/PasswordsMismatchSheetController.h"

#include "storage/ui/EnterPasswordSheetController.h"

#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/Outlet.h"
#include "sync/DatabaseModel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using StringsShorthand::text;

QLabel *wrapped(const QString &value, const QString &name) {
    auto *label = Outlet::named(new QLabel(value), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

PasswordsMismatchSheetController::PasswordsMismatchSheetController(std::shared_ptr<DatabaseModel> databaseModel,
                                                                   QWidget *parent)
    : QDialog(parent), m_databaseModel(std::move(databaseModel)) {
    setObjectName(QStringLiteral("PasswordsMismatchSheetController"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *title = wrapped(text(QStringLiteral("error_title")), QStringLiteral("titleField"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(wrapped(text(QStringLiteral("passwords_mismatch_text")), QStringLiteral("errorField")));
    layout->addWidget(wrapped(text(QStringLiteral("change_password_text")), QStringLiteral("changePasswordField")));
    // The button ids are the row numbers, and these are the values that m_selectedIndex holds and
    // okButtonDidClick() tests.
    m_matrix = new QButtonGroup(this);
    for (int row = 0; row < 2; ++row) {
        // The text keys count from 1 and the widget names from 0: row 0 takes
        // passwords_mismatch_item_1 and is named matrix_0.
        auto *button = Outlet::named(new QRadioButton(text(QStringLiteral("passwords_mismatch_item_%1").arg(row + 1))),
                                     QStringLiteral("matrix_%1").arg(row));
        m_matrix->addButton(button, row);
        layout->addWidget(button);
    }
    connect(m_matrix, &QButtonGroup::idClicked, this, [this](int id) { setSelectedIndex(id); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel =
        Outlet::named(new QPushButton(text(QStringLiteral("cancel_button"))), QStringLiteral("cancelButton"));
    m_okButton = Outlet::named(new QPushButton(text(QStringLiteral("ok_button"))), QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    // Matches the initial index of -1; setSelectedIndex() is what enables the button later.
    m_okButton->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &PasswordsMismatchSheetController::okButtonDidClick);
}

// Stores the index and refreshes OK: 0 or 1 enables it, -1 disables it again. A call from code
// does not check the matching radio button, since the link runs only from a click to the index.
void PasswordsMismatchSheetController::setSelectedIndex(qint64 index) {
    m_selectedIndex = index;
    m_okButton->setEnabled(isOkEnabled());
}

// Starts the follow-up question of the chosen row and does not close the sheet. An index other
// than 0 or 1 does nothing.
void PasswordsMismatchSheetController::okButtonDidClick() {
    if (m_selectedIndex == 0)
        setMacPasswordToCloud();
    else if (m_selectedIndex == 1)
        overwriteCloudDatabase();
}

void PasswordsMismatchSheetController::setMacPasswordToCloud() {
    // The cloud copy's password, not this database's: no biometrics stand in for it.
    auto *sheet = new EnterPasswordSheetController(text(QStringLiteral("enter_cloud_password_prompt")),
                                                   m_databaseModel->displayName());
    // This sheet deletes itself on close, so the callback must check that it still exists before
    // touching its members.
    QPointer<PasswordsMismatchSheetController> self(this);
    // Cancelling the question keeps this sheet open.
    sheet->beginSheet(this, [self, sheet] {
        // A missing password and an empty one are treated alike: nothing reaches the model.
        const std::optional<QString> password = sheet->password();
        if (!self || !password || password->isEmpty())
            return;
        // The model gets the password before accept(), because accept() closes this sheet and with
        // that sets off its deletion.
        self->m_databaseModel->changeCloudPassword(*password);
        self->accept();
    });
}

void PasswordsMismatchSheetController::overwriteCloudDatabase() {
    QPointer<PasswordsMismatchSheetController> self(this);
    // The order of the buttons gives the answer its meaning: delete comes first, so
    // firstButtonReturn is the only answer that overwrites the cloud copy.
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(m_databaseModel->displayName(),
                                      {text(QStringLiteral("delete_button")), text(QStringLiteral("no_button"))},
                                      text(QStringLiteral("delete_cloud_database_query")), CustomAlert::WarningStyle),
        this, [self](int answer) {
            if (!self || answer != CustomAlert::firstButtonReturn)
                return;
            self->m_databaseModel->overwriteCloudDatabase();
            self->accept();
        });
}
