/*
 * Shows the cloud kinds as rows of radio buttons with their state, and lets the user pick one,
 * sign in, synchronise or resolve an error. What is shown comes from m_model: update() reads it
 * afresh, rebuilds the rows and sets which fields and buttons are visible. It runs after a click
 * on a row, on the cloud and sync updates of the database model, and by timer while a browser
 * sign-in is pending. Sign-in goes through showWarningWithHandler(), which may put an alert in
 * between. Progress mode swaps the rows and the prompt for a busy indicator.
 */
#include "sync/ui/ConfigureCloudViewController.h"

#include "foundation/MiscUtils.h"
#include "platform/Reachability.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/Outlet.h"
#include "platform/ui/WidgetUtils.h"
#include "sync/DatabaseModel.h"
#include "sync/SyncModel.h"
#include "sync/ui/ResolveErrorUtils.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using StringsShorthand::text;

} // namespace

ConfigureCloudViewController::ConfigureCloudViewController(std::shared_ptr<DatabaseModel> databaseModel,
                                                           bool restoreMode, QWidget *parent)
    : QWidget(parent), m_model(std::move(databaseModel), restoreMode) {
    setObjectName(QStringLiteral("ConfigureCloudViewController"));
    auto *layout = new QVBoxLayout(this);
    m_titleField = Outlet::named(new QLabel(m_model.title()), QStringLiteral("titleField"));
    QFont titleFont = m_titleField->font();
    titleFont.setBold(true);
    m_titleField->setFont(titleFont);
    layout->addWidget(m_titleField);
    m_promptField = Outlet::named(new QLabel(text(QStringLiteral("cloud_sync_text"))), QStringLiteral("promptField"));
    m_promptField->setWordWrap(true);
    layout->addWidget(m_promptField);
    m_tableView = Outlet::named(new QFrame, QStringLiteral("tableView"));
    static_cast<QFrame *>(m_tableView)->setFrameShape(QFrame::StyledPanel);
    m_rowsLayout = new QVBoxLayout(m_tableView);
    layout->addWidget(m_tableView);
    m_progressField = Outlet::named(new QLabel, QStringLiteral("progressField"));
    m_progressField->setAlignment(Qt::AlignCenter);
    m_progressIndicator = Outlet::named(new QProgressBar, QStringLiteral("progressIndicator"));
    // Equal bounds of 0 make Qt show a busy bar without a percentage.
    m_progressIndicator->setRange(0, 0);
    m_progressField->hide();
    m_progressIndicator->hide();
    layout->addWidget(m_progressField);
    layout->addWidget(m_progressIndicator);
    m_waitingView = Outlet::named(new QWidget, QStringLiteral("waitingView"));
    auto *waitingLayout = new QHBoxLayout(m_waitingView);
    auto *waitingIndicator = new QProgressBar;
    waitingIndicator->setRange(0, 0);
    waitingIndicator->setMaximumWidth(64);
    auto *waitingField =
        Outlet::named(new QLabel(text(QStringLiteral("waiting_for_browser_message"))), QStringLiteral("waitingField"));
    waitingField->setWordWrap(true);
    auto *cancelSignIn =
        Outlet::named(new QPushButton(text(QStringLiteral("cancel_button"))), QStringLiteral("cancelSignInButton"));
    waitingLayout->addWidget(waitingIndicator);
    waitingLayout->addWidget(waitingField, 1);
    waitingLayout->addWidget(cancelSignIn);
    m_waitingView->hide();
    layout->addWidget(m_waitingView);
    connect(cancelSignIn, &QPushButton::clicked, this, [this] {
        if (const std::shared_ptr<Cloud> cloud = m_model.databaseModel()->cloud())
            cloud->cancelAuthentication();
        // Redraws at once, as an abandoned sign-in announces no state change that would do it.
        update();
    });
    m_lastSyncField = Outlet::named(new QLabel, QStringLiteral("lastSyncField"));
    layout->addWidget(m_lastSyncField);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    m_resolveErrorButton = Outlet::named(new QPushButton(text(QStringLiteral("resolve_error_button"))),
                                         QStringLiteral("resolveErrorButton"));
    m_syncButton = Outlet::named(new QPushButton(text(QStringLiteral("sync_button"))), QStringLiteral("syncButton"));
    m_closeButton = Outlet::named(new QPushButton(text(QStringLiteral("close_button"))), QStringLiteral("closeButton"));
    m_closeButton->setDefault(true);
    buttons->addWidget(m_resolveErrorButton);
    buttons->addWidget(m_syncButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    connect(m_resolveErrorButton, &QPushButton::clicked, this,
            &ConfigureCloudViewController::resolveErrorButtonDidClick);
    connect(m_syncButton, &QPushButton::clicked, this, &ConfigureCloudViewController::syncButtonDidClick);
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        if (m_closeHandler)
            m_closeHandler();
    });

    // Needs the widgets made above, since it sets their state, and fills the view once before an
    // update arrives.
    update();
    // One token serves for the names in the loop, and the destructor passes it back. The callbacks
    // hold a guarded pointer, so one that comes after the view is gone does nothing.
    m_observerToken = std::make_shared<int>(0);
    QPointer<ConfigureCloudViewController> self(this);
    // The database model is reached through m_model, as the constructor's parameter has been moved
    // from.
    for (const QString &name : SyncModel::cloudSyncUpdates())
        m_model.databaseModel()->addObserver(
            m_observerToken,
            [self](int &, const Update &) {
                if (self)
                    self->update();
            },
            name);
}

ConfigureCloudViewController::~ConfigureCloudViewController() {
    m_model.databaseModel()->removeObserver(m_observerToken);
}

// m_isShowingProgress goes into the model's decisions, so code that changes it must do so before
// calling this.
void ConfigureCloudViewController::update() {
    rebuildRows();
    const bool showsLastSync = m_model.showsLastSync(m_isShowingProgress);
    m_lastSyncField->setVisible(showsLastSync);
    if (showsLastSync) {
        m_lastSyncField->setText(m_model.lastSync());
        WidgetUtils::setWarningColor(m_lastSyncField, m_model.isLastSyncRed());
    }
    m_resolveErrorButton->setVisible(m_model.showsResolveErrorButton(m_isShowingProgress));
    m_syncButton->setVisible(m_model.showsSyncButton(m_isShowingProgress));
    m_syncButton->setEnabled(m_model.isSyncButtonEnabled());
    updateWaiting();
}

void ConfigureCloudViewController::updateWaiting() {
    const bool waiting = m_model.isWaitingForBrowser();
    m_waitingView->setVisible(waiting);
    if (!waiting)
        return;
    // A failed or abandoned browser sign-in changes no state that is announced: look again.
    QPointer<ConfigureCloudViewController> self(this);
    // The timer's update() comes back here and starts the next one, so the state is looked at
    // about every 500 ms until the sign-in ends or the waiting row is no longer visible. With this
    // view as context, the timer does not call into a destroyed one.
    QTimer::singleShot(500, this, [self] {
        if (self && self->m_waitingView->isVisible())
            self->update();
    });
}

void ConfigureCloudViewController::rebuildRows() {
    // update() can run from a click on a radio button in one of these rows, so the old widgets
    // have to outlive that click.
    WidgetUtils::clearLayoutLater(m_rowsLayout);
    const QList<ConfigureCloudModel::Row> rows = m_model.rows();
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const ConfigureCloudModel::Row &row = rows.at(index);
        auto *cell = Outlet::named(new QWidget, QStringLiteral("cloud_sync_cell_") + row.name);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(4, 2, 4, 2);
        // The radio button is the row: picking it picks the kind; only the current one is on.
        auto *radioButton = Outlet::named(new QRadioButton(row.title), QStringLiteral("radioButton_") + row.name);
        // Qt does no exclusion here; isCurrent from the model decides which button is on.
        radioButton->setAutoExclusive(false);
        radioButton->setChecked(row.isCurrent);
        radioButton->setEnabled(row.isAvailable);
        // The click has already changed the mark, so it is taken back; selectRow() ends in
        // update(), which builds new rows with the mark where the model says. The index belongs to
        // the rows of this build.
        connect(radioButton, &QRadioButton::clicked, this, [this, index, radioButton] {
            radioButton->setChecked(false);
            selectRow(index);
        });
        cellLayout->addWidget(radioButton);
        auto *stateField = Outlet::named(new QLabel(row.stateText), QStringLiteral("stateField_") + row.name);
        stateField->setEnabled(row.isAvailable);
        WidgetUtils::setWarningColor(stateField, row.stateColor == Cloud::StateColor::SystemRed);
        cellLayout->addWidget(stateField, 1);
        if (!row.reauthenticateButton.isEmpty()) {
            auto *button =
                Outlet::named(new QPushButton(row.reauthenticateButton), QStringLiteral("reauthenticateButton"));
            // reauthenticate() is told no row and acts on the database's current cloud.
            connect(button, &QPushButton::clicked, this, &ConfigureCloudViewController::reauthenticate);
            cellLayout->addWidget(button);
        }
        m_rowsLayout->addWidget(cell);
    }
}

void ConfigureCloudViewController::selectRow(qint64 row) {
    // True from the model leads to a sign-in. The handler may run later, after an alert, so it
    // checks that the view still exists and asks for the cloud again.
    if (m_model.selectRow(row)) {
        QPointer<ConfigureCloudViewController> self(this);
        showWarningWithHandler([self] {
            if (!self)
                return;
            if (std::shared_ptr<Cloud> cloud = self->databaseModel()->cloud())
                cloud->authenticateFromController(self);
        });
    }
    // Runs whether or not a sign-in was started, which also puts back the mark that the click
    // removed.
    update();
}

void ConfigureCloudViewController::reauthenticate() {
    QPointer<ConfigureCloudViewController> self(this);
    showWarningWithHandler([self] {
        if (!self)
            return;
        std::shared_ptr<Cloud> cloud = self->databaseModel()->cloud();
        if (!cloud)
            return;
        // A cloud that was signed in before goes through its reauthentication; one that was not
        // takes the same sign-in as in selectRow().
        if (cloud->wasAuthenticated())
            cloud->reauthenticateFromController(self);
        else
            cloud->authenticateFromController(self);
    });
}

// Without a warning, or without a cloud, the handler runs before this returns; otherwise it runs
// from the alert's callback. The alert has one button and its result is not looked at, so the
// warning informs and does not ask. Handlers must cope with a missing cloud themselves.
void ConfigureCloudViewController::showWarningWithHandler(std::function<void()> handler) {
    const std::shared_ptr<Cloud> cloud = databaseModel()->cloud();
    const std::optional<QString> warning = cloud ? cloud->warningForRestoreMode(m_model.isRestoreMode()) : std::nullopt;
    if (!warning) {
        handler();
        return;
    }
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(text(QStringLiteral("warning_title")),
                                                               {text(QStringLiteral("ok_button"))}, *warning,
                                                               CustomAlert::WarningStyle),
                                 window(), [handler](int) { handler(); });
}

void ConfigureCloudViewController::syncButtonDidClick() {
    // When the network is unreachable, checkConnection() has shown its alert and no
    // synchronisation is started.
    if (checkConnection(window()))
        databaseModel()->syncDatabase();
}

void ConfigureCloudViewController::resolveErrorButtonDidClick() {
    ResolveErrorUtils::resolveError(databaseModel(), this);
}

bool ConfigureCloudViewController::checkConnection(QWidget *window) {
    if (Reachability::isReachable())
        return true;
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(MiscUtils::appName(), {text(QStringLiteral("ok_button"))},
                                      text(QStringLiteral("no_connection_error")), CustomAlert::WarningStyle),
        window, [](int) {});
    return false;
}

void ConfigureCloudViewController::showProgressIndicatorWithMessage(const QString &message) {
    // Set before update(), which passes it to the model. update() changes neither the visibility
    // of the table and prompt nor the close button, so they stay as set here until
    // hideProgressIndicator().
    m_isShowingProgress = true;
    m_tableView->hide();
    m_promptField->hide();
    m_progressIndicator->show();
    m_progressField->setText(message);
    m_progressField->show();
    m_closeButton->setEnabled(false);
    update();
}

void ConfigureCloudViewController::hideProgressIndicator() {
    // Undoes showProgressIndicatorWithMessage(). There is no counter, so one call ends the
    // progress however many times it was shown.
    m_isShowingProgress = false;
    m_tableView->show();
    m_promptField->show();
    m_progressIndicator->hide();
    m_progressField->hide();
    m_closeButton->setEnabled(true);
    update();
}
