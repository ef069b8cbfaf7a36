/*
 * Asks whether to save a submitted login and carries the answer to SavePasswordModel. The save
 * button either stores the login and closes the window, or, when the model reports that it could
 * not store it yet, turns the same window into a plain notice with one button. Closing by any
 * route, and destruction as well, reports to the model through windowWillClose.
 */
#include "autofill/ui/SavePasswordWindowController.h"

#include "autofill/ui/Outlet.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/ui/WidgetUtils.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SavePasswordWindowController::SavePasswordWindowController(AutofillHandler &handler, const QString &host,
                                                           const QString &href, const AFAccount &account,
                                                           const QList<AFAccount> &outdated, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_model(handler, host, href, account, outdated) {
    setObjectName(QStringLiteral("SavePasswordWindowController"));
    // The widget deletes itself after closing, so its creator must not delete it or hold a bare
    // pointer to it beyond that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(MiscUtils::appName());
    m_queryField = Outlet::named(new QLabel(m_model.query()), QStringLiteral("queryField"));
    m_queryField->setWordWrap(true);
    m_neverAskButton =
        Outlet::named(new QCheckBox(Strings::localized(QStringLiteral("never_ask_for_this_website_button"))),
                      QStringLiteral("neverAskButton"));
    auto *buttons = new QDialogButtonBox();
    m_saveButton = Outlet::named(buttons->addButton(m_model.saveButtonTitle(), QDialogButtonBox::AcceptRole),
                                 QStringLiteral("saveButton"));
    m_notNowButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("not_now_button")), QDialogButtonBox::RejectRole),
        QStringLiteral("notNowButton"));
    WidgetUtils::setDefaultButton(this, m_saveButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_queryField);
    layout->addWidget(m_neverAskButton);
    layout->addWidget(buttons);
    // The model learns of the tick at once, not when a button is pressed, so the choice is already
    // there whether the user then saves, declines or closes the window.
    connect(m_neverAskButton, &QCheckBox::toggled, this,
            [this](bool checked) { m_model.setIsNeverAskForThisWebsite(checked); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        // True means nothing is left to tell the user. False falls through to the notice below,
        // and the window stays open until it is dismissed.
        if (m_model.save()) {
            close();
            return;
        }
        // Locked: the login is kept for the unlock, and the window says so rather than vanish.
        m_queryField->setText(SavePasswordModel::savedAfterUnlockText());
        // With the button hidden, the same login cannot be submitted a second time from this
        // window.
        m_saveButton->hide();
        m_neverAskButton->hide();
        m_notNowButton->setText(Strings::localized(QStringLiteral("ok_button")));
        // The default role has to move, as its former holder is now hidden. The button keeps its
        // connection to close(), so under its new text it dismisses the notice.
        WidgetUtils::setDefaultButton(this, m_notNowButton);
    });
    connect(m_notNowButton, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
}

// Reaches the model even when the window is destroyed without being closed; after a normal close
// it repeats the call made in closeEvent.
SavePasswordWindowController::~SavePasswordWindowController() {
    m_model.windowWillClose();
}

void SavePasswordWindowController::closeEvent(QCloseEvent *event) {
    // Runs before the base class handles the event, while the window and its model are still
    // whole.
    m_model.windowWillClose();
    QWidget::closeEvent(event);
}
