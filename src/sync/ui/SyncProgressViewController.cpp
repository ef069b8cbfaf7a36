/*
 * Shows one of two prebuilt rows, progress or error, or hides itself, according to the state
 * SyncProgressModel computes for the current database. The constructor builds the rows, draws once
 * and then registers with the manager and its current proxy, whose notifications lead back to
 * update(). No state is kept between redraws: update() fetches the model and its state afresh, and
 * the Resolve button looks the model up again when pressed.
 */
#include "sync/ui/SyncProgressViewController.h"

#include "platform/Strings.h"
#include "platform/ui/Outlet.h"
#include "platform/ui/WidgetUtils.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/DatabaseModelProxy.h"
#include "sync/SyncProgressModel.h"
#include "sync/ui/ResolveErrorUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

SyncProgressViewController::SyncProgressViewController(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SyncProgressViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);

    // The widgets start without a parent; adding them to a layout hands them to the widget that
    // carries it, which then deletes them.
    m_progressView = Outlet::named(new QWidget, QStringLiteral("progressView"));
    auto *progressLayout = new QHBoxLayout(m_progressView);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_progressIndicator = Outlet::named(new QProgressBar, QStringLiteral("progressIndicator"));
    m_progressIndicator->setRange(0, 1);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMaximumWidth(48);
    m_progressField = Outlet::named(new QLabel(Strings::localized(QStringLiteral("synchronizing_message"))),
                                    QStringLiteral("progressField"));
    progressLayout->addWidget(m_progressIndicator);
    progressLayout->addWidget(m_progressField, 1);
    layout->addWidget(m_progressView);

    m_errorView = Outlet::named(new QWidget, QStringLiteral("errorView"));
    auto *errorLayout = new QHBoxLayout(m_errorView);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    m_errorImage = Outlet::named(new QLabel, QStringLiteral("errorImage"));
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_errorImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    m_errorField = Outlet::named(new QLabel, QStringLiteral("errorField"));
    m_errorField->setWordWrap(true);
    WidgetUtils::setWarningColor(m_errorField, true);
    m_resolveButton = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("resolve_button"))),
                                    QStringLiteral("resolveButton"));
    errorLayout->addWidget(m_errorImage);
    errorLayout->addWidget(m_errorField, 1);
    errorLayout->addWidget(m_resolveButton);
    layout->addWidget(m_errorView);
    connect(m_resolveButton, &QPushButton::clicked, this, &SyncProgressViewController::resolveError);

    // Both rows must exist by now, because update() uses their pointers unchecked. This first draw
    // settles what is visible before a notification arrives.
    update();
    m_observerToken = std::make_shared<int>(0);
    // The callback holds a QPointer rather than this, so a notification that comes after the
    // widget is gone does nothing.
    QPointer<SyncProgressViewController> self(this);
    const auto redraw = [self](int &, const Update &) {
        if (self)
            self->update();
    };
    DatabaseManager &manager = DatabaseManager::instance();
    if (const auto proxy = manager.currentDatabaseModelProxy())
        proxy->addObserver(m_observerToken, redraw);
    manager.addObserver(m_observerToken, redraw);
}

SyncProgressViewController::~SyncProgressViewController() {
    DatabaseManager &manager = DatabaseManager::instance();
    if (const auto proxy = manager.currentDatabaseModelProxy())
        proxy->removeObserver(m_observerToken);
    manager.removeObserver(m_observerToken);
}

// Hides QWidget::update(), which is not virtual: a call through a QWidget pointer only schedules a
// repaint and does not read the state.
void SyncProgressViewController::update() {
    // The bar goes back to idle first, so the busy animation set for Progress does not run on in
    // the other cases, including the early return without a database.
    m_progressIndicator->setRange(0, 1);
    const std::shared_ptr<DatabaseModel> model = DatabaseManager::instance().currentDatabaseModel();
    if (!model) {
        setVisible(false);
        return;
    }
    const SyncProgressModel::State state = SyncProgressModel::stateFor(*model);
    switch (state.mode) {
    case SyncProgressModel::Mode::Progress:
        m_errorView->hide();
        m_progressView->show();
        setVisible(true);
        m_progressIndicator->setRange(0, 0); // busy
        break;
    case SyncProgressModel::Mode::Error:
        setErrorState(state.errorText);
        break;
    // The rows keep their last visibility here, as the next Progress or Error sets both anew.
    case SyncProgressModel::Mode::Hidden:
        setVisible(false);
        break;
    }
}

void SyncProgressViewController::setErrorState(const QString &text) {
    m_progressView->hide();
    m_errorView->show();
    setVisible(true);
    m_errorField->setText(text);
}

void SyncProgressViewController::resolveError() {
    ResolveErrorUtils::resolveError(DatabaseManager::instance().currentDatabaseModel(), this);
}
