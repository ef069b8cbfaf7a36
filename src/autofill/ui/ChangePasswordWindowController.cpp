/*
 * Shows the logins of a site as a checkable list and applies the new password to the ticked ones
 * through ChangePasswordModel. The rows are filled from the model first, then each tick is passed
 * back to it as it happens, so the model is up to date when the change button is pressed. Every
 * way out, whether by button, title bar or destruction, ends in the model's windowWillClose.
 */
#include "autofill/ui/ChangePasswordWindowController.h"

#include "autofill/ui/Outlet.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/ui/WidgetUtils.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ChangePasswordWindowController::ChangePasswordWindowController(AutofillHandler &handler, const QString &host,
                                                               const QString &password,
                                                               const QList<AFAccount> &accounts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_model(handler, host, password, accounts) {
    setObjectName(QStringLiteral("ChangePasswordWindowController"));
    // Closing also schedules the widget for deletion, so a pointer to it must not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(MiscUtils::appName());
    m_queryField = Outlet::named(new QLabel(m_model.query()), QStringLiteral("queryField"));
    m_queryField->setWordWrap(true);
    m_tableView = Outlet::named(new QTableWidget(m_model.rowCount(), 1), QStringLiteral("tableView"));
    auto *header = new QTableWidgetItem(Strings::localized(QStringLiteral("login_text")));
    // Keeps a fixed column identifier beside the localized header text.
    header->setData(Qt::UserRole, QStringLiteral("login_column"));
    m_tableView->setHorizontalHeaderItem(0, header);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        auto *item = new QTableWidgetItem(m_model.loginAtRow(row));
        // The flags leave out editing and selection: the user can tick a login but not alter its
        // name.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_model.isCheckedAtRow(row) ? Qt::Checked : Qt::Unchecked);
        m_tableView->setItem(row, 0, item);
    }
    // Connected after the rows are filled, since itemChanged also fires for changes made by code.
    // The table row is used directly as the model's row, which holds only while the table stays
    // unsorted.
    connect(m_tableView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        m_model.setCheckedAtRow(item->row(), item->checkState() == Qt::Checked);
    });
    auto *buttons = new QDialogButtonBox();
    m_changeButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("change_button")), QDialogButtonBox::AcceptRole),
        QStringLiteral("changeButton"));
    m_cancelButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
        QStringLiteral("cancelButton"));
    WidgetUtils::setDefaultButton(this, m_changeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_queryField);
    layout->addWidget(m_tableView);
    layout->addWidget(buttons);
    connect(m_changeButton, &QPushButton::clicked, this, [this] {
        // The change has to come before close(), because closing runs closeEvent and tells the
        // model that the window is ending.
        m_model.change();
        close();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
}

// Covers a window destroyed without a close event, for example along with its parent. After an
// ordinary close this is the second call to windowWillClose, so the model has to accept repeated
// calls.
ChangePasswordWindowController::~ChangePasswordWindowController() {
    m_model.windowWillClose();
}

void ChangePasswordWindowController::closeEvent(QCloseEvent *event) {
    // Reports the end at once, rather than when the deferred deletion reaches the destructor.
    m_model.windowWillClose();
    QWidget::closeEvent(event);
}
