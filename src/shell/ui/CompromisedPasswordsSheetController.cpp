/*
 * Runs the breached-password check from a sheet without holding any of the check's logic. The
 * buttons only ask the model to start or cancel; everything the user then sees is driven by the
 * model's updates, which arrive through one observer. Progress updates show the bar and the Cancel
 * button, and each of the three endings hides them and opens an alert. The observer is added once
 * the widgets exist and removed when the sheet ends.
 */
#include "shell/ui/CompromisedPasswordsSheetController.h"

#include "foundation/UrlUtils.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/HelpModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/Outlet.h"
#include "storage/CompromisedPasswordsModel.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "tools/ToolsConstants.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace ToolsConstants;

namespace {
// QLabel does not open links by itself unless told to, so linkActivated is routed to UrlUtils
// here.
QLabel *linkField(const QString &address, const QString &name, QWidget *parent) {
    auto *field = Outlet::named(new QLabel(UrlUtils::hyperlinkFromString(address, QUrl(address)), parent), name);
    field->setTextFormat(Qt::RichText);
    field->setTextInteractionFlags(Qt::TextBrowserInteraction);
    QObject::connect(field, &QLabel::linkActivated, [](const QString &link) { UrlUtils::openWebsite(link); });
    return field;
}

// Serves as the title of the alerts for a completed or cancelled check; it is empty when no
// database is current.
QString currentDatabaseName() {
    const auto database = DatabaseManager::instance().currentDatabaseModel();
    return database ? database->displayName() : QString();
}
} // namespace

// The model is kept by reference, so one that is passed in must outlive this controller.
CompromisedPasswordsSheetController::CompromisedPasswordsSheetController(CompromisedPasswordsModel *model,
                                                                         QObject *parent)
    : SheetController(parent), m_model(model ? *model : CompromisedPasswordsModel::instance()) {}

// Covers a controller destroyed without its sheet having ended; after a normal end the token is
// already gone and the call does nothing.
CompromisedPasswordsSheetController::~CompromisedPasswordsSheetController() {
    shutAllNotifications();
}

void CompromisedPasswordsSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("CompromisedPasswordsSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    QLabel *title = SheetLayout::addTitle(layout, dialog);
    title->setObjectName(QStringLiteral("compromisedPasswordsTitleField"));
    title->setText(localized("compromised_passwords_title"));
    auto *text = Outlet::named(new QLabel(localized("compromised_passwords_text"), dialog),
                               QStringLiteral("compromisedPasswordsTextField"));
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    layout->addWidget(text);
    layout->addWidget(linkField(QStringLiteral("https://haveibeenpwned.com/Passwords"),
                                QStringLiteral("haveibeenpwnedField"), dialog));
    layout->addWidget(linkField(QStringLiteral("https://www.troyhunt.com/ive-just-launched-pwned-passwords-version-2/"),
                                QStringLiteral("articleLinkField"), dialog));
    layout->addWidget(linkField(QStringLiteral("https://en.wikipedia.org/wiki/K-anonymity"),
                                QStringLiteral("wikipediaField"), dialog));
    m_progressIndicator = Outlet::named(new QProgressBar(dialog), QStringLiteral("progressIndicator"));
    m_progressIndicator->setRange(0, 100);
    layout->addWidget(m_progressIndicator);

    auto *buttons = new QDialogButtonBox(dialog);
    auto *helpButton = Outlet::named(buttons->addButton(QStringLiteral("?"), QDialogButtonBox::HelpRole),
                                     QStringLiteral("helpButton"), Strings::localized(QStringLiteral("help_button")));
    connect(helpButton, &QPushButton::clicked, this,
            [] { HelpModel::instance().showHelpWithId(ShellNames::Help::compromised); });
    m_cancelButton = Outlet::named(buttons->addButton(localized("cancel_button"), QDialogButtonBox::ActionRole),
                                   QStringLiteral("cancelButton"));
    m_checkPasswordsButton =
        Outlet::named(buttons->addButton(localized("check_passwords_button"), QDialogButtonBox::ActionRole),
                      QStringLiteral("checkPasswordsButton"));
    auto *closeButton = Outlet::named(buttons->addButton(localized("close_button"), QDialogButtonBox::RejectRole),
                                      QStringLiteral("closeButton"));
    connect(m_checkPasswordsButton, &QPushButton::clicked, this,
            &CompromisedPasswordsSheetController::checkPasswordsButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &CompromisedPasswordsSheetController::cancelButtonDidClick);
    connect(closeButton, &QPushButton::clicked, this, &CompromisedPasswordsSheetController::endSheet);
    layout->addWidget(buttons);
    // The bar starts hidden even if a check is already running, for instance one started from a
    // sheet closed since; the next progress update brings it up.
    setProgressShown(false);
    // Comes last because the update handlers use the bar and the buttons without testing them for
    // null.
    listenToModelNotifications();
}

// Asks the model instead of keeping a flag here, so a check started by another sheet on the same
// model counts too.
bool CompromisedPasswordsSheetController::isCheckPasswordsButtonEnabled() const {
    return !m_model.isChecking();
}

void CompromisedPasswordsSheetController::listenToModelNotifications() {
    // The token only identifies this registration; the number in it is not used.
    m_observerToken = std::make_shared<int>(0);
    QPointer<CompromisedPasswordsSheetController> self(this);
    // No update name is given here, so the handler tells the updates apart by name and ignores
    // those it does not know.
    m_model.addObserver(m_observerToken, [self](int &, const Update &update) {
        if (!self)
            return;
        if (update.name == checkPasswordsProgressUpdate) {
            self->checkPasswordsProgress(update);
        } else if (update.name == checkPasswordsCompletedUpdate) {
            // A completed update that carries no count is reported as 0 found.
            const qint64 *count = update.objectAs<qint64>();
            self->setProgressShown(false);
            self->checkPasswordsDidFinish(
                currentDatabaseName(),
                QStringLiteral("%1 %2").arg(localized("compromised_passwords_found_text")).arg(count ? *count : 0));
        } else if (update.name == checkPasswordsCanceledUpdate) {
            self->setProgressShown(false);
            self->checkPasswordsDidFinish(currentDatabaseName(), localized("operation_canceled_text"));
        } else if (update.name == checkPasswordsFailedUpdate) {
            // A run that ended on unchecked passwords has a bar on show; hide it as the other ends do.
            self->setProgressShown(false);
            const QString *description = update.objectAs<QString>();
            self->checkPasswordsDidFinish(localized("error_title"), description ? *description : QString());
        }
    });
}

void CompromisedPasswordsSheetController::shutAllNotifications() {
    // Makes the call repeatable, as both sheetWillEnd and the destructor use it.
    if (!m_observerToken)
        return;
    m_model.removeObserver(m_observerToken);
    m_observerToken.reset();
}

void CompromisedPasswordsSheetController::sheetWillEnd() {
    shutAllNotifications();
}

void CompromisedPasswordsSheetController::checkPasswordsProgress(const Update &update) {
    const QVariantMap *info = update.objectAs<QVariantMap>();
    setProgressShown(true);
    // Without info the total stays 0, which also keeps the next line from using the null pointer
    // and from dividing by zero.
    const qint64 total = info ? info->value(progressTotalCardsKey).toLongLong() : 0;
    // Multiplying before dividing keeps the integer result useful: card 50 of 200 gives 5000 / 200
    // = 25, where 50 / 200 would give 0. Fractions are cut off, so 2 of 3 gives 66.
    m_progress = total > 0 ? int(info->value(progressCurrentCardKey).toLongLong() * 100 / total) : 0;
    m_progressIndicator->setValue(m_progress);
    // The first progress update of a run is what disables the button; checkPasswordsDidFinish
    // evaluates it again at the end.
    m_checkPasswordsButton->setEnabled(isCheckPasswordsButtonEnabled());
}

void CompromisedPasswordsSheetController::setProgressShown(bool shown) {
    m_progressIndicator->setVisible(shown);
    m_cancelButton->setVisible(shown);
    // Resets the value with the bar, so that the next run does not open on the percentage where
    // the last one stopped.
    if (!shown) {
        m_progress = 0;
        m_progressIndicator->setValue(0);
    }
}

// Shared by all endings. For a failure the title is the general error title and the text is the
// model's description, or empty if there is none.
void CompromisedPasswordsSheetController::checkPasswordsDidFinish(const QString &title, const QString &text) {
    m_checkPasswordsButton->setEnabled(isCheckPasswordsButtonEnabled());
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(title, {localized("ok_button")}, text, CustomAlert::InformationalStyle), dialog(),
        nullptr);
}

void CompromisedPasswordsSheetController::checkPasswordsButtonDidClick() {
    // Changes no widget itself: the bar appears with the first progress update.
    m_model.checkPasswords();
}

void CompromisedPasswordsSheetController::cancelButtonDidClick() {
    // The bar stays up until the model reports how the run ended.
    m_model.cancelCheck();
}
