/*
 * Builds and runs the about window as a single controller that exists only while its window is
 * open. showAbout() goes through instance(), which creates the controller on demand; loadWindow()
 * lays out a banner above a body of links, texts and buttons and connects them to the small click
 * handlers. Texts and addresses come from AboutModel, and links leave through UrlUtils or the
 * support mail call. windowWillClose() forgets the controller and schedules its deletion, so the
 * next request starts afresh.
 */
#include "shell/ui/AboutWindowController.h"

#include "foundation/LogModel.h"
#include "foundation/MiscUtils.h"
#include "foundation/UrlUtils.h"
#include "platform/Strings.h"
#include "shell/AboutModel.h"
#include "shell/RateAppModel.h"
#include "shell/ui/BackgroundView.h"
#include "shell/ui/LogSheetController.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/PrivacySheetController.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A QPointer turns null by itself when the controller is destroyed, so callers get either a live
// controller or null. Being a function-local static, it is created on first use.
QPointer<AboutWindowController> &currentAboutWindow() {
    static QPointer<AboutWindowController> instance;
    return instance;
}

// "Website: <link>": the prefix in the control text colour, the link in the link colour.
QLabel *linkField(const char *prefixKey, const QString &text, const QString &target, const QString &name,
                  QWidget *parent) {
    // The object name given here and below is how a widget can be found from outside, for example
    // with findChild(), since the controller keeps no member pointers to them.
    auto *field = Outlet::named(new QLabel(parent), name);
    field->setTextFormat(Qt::RichText);
    // The label renders HTML, so the translated prefix is escaped first. Only the prefix goes
    // through arg(); the link is appended afterwards, so a percent sign in an address cannot be
    // taken for a placeholder.
    field->setText(QStringLiteral("%1: ").arg(localized(prefixKey).toHtmlEscaped()) +
                   UrlUtils::hyperlinkFromString(text, QUrl(target)));
    // Makes links reachable by keyboard as well as by mouse, and lets the text be selected.
    field->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The desktop's handlers open the links (mail links included), through the one URL seam.
    field->setOpenExternalLinks(false);
    // The scheme alone chooses the route. For a mail link the clicked address is not passed on:
    // writeToSupport() takes no argument.
    QObject::connect(field, &QLabel::linkActivated, [](const QString &link) {
        if (link.startsWith(QLatin1String("mailto:")))
            AboutModel::writeToSupport();
        else
            UrlUtils::openWebsite(link);
    });
    return field;
}

// Read-only, but still selectable for copying. The height is capped at 110 pixels, so a long list
// scrolls inside its view and does not stretch the window.
QPlainTextEdit *textView(const QString &text, const QString &name, QWidget *parent) {
    auto *view = Outlet::named(new QPlainTextEdit(text, parent), name);
    view->setReadOnly(true);
    view->setMaximumHeight(110);
    return view;
}
} // namespace

// Never returns null: it builds a controller when none is open. The controller has no parent and
// is freed by windowWillClose().
AboutWindowController *AboutWindowController::instance() {
    if (!currentAboutWindow())
        currentAboutWindow() = new AboutWindowController;
    return currentAboutWindow();
}

// Unlike instance(), this creates nothing and returns null when no about window is open.
AboutWindowController *AboutWindowController::current() {
    return currentAboutWindow();
}

void AboutWindowController::showAbout() {
    instance()->showWindow();
}

// Widgets are children of w or of widgets below it, so deleting the window frees them all. The
// click handlers are connected with this controller as the receiver, so the connections end with
// it.
QWidget *AboutWindowController::loadWindow() {
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("AboutWindowController"));
    w->setWindowRole(QStringLiteral("AboutWindowController"));
    w->setWindowTitle(localized("about_title"));

    auto *banner = new BackgroundView(w);
    banner->setObjectName(QStringLiteral("bannerView"));
    // The header takes the palette's base colour, so it follows a light or a dark theme.
    banner->setBackgroundColor(w->palette().color(QPalette::Base));
    auto *bannerLayout = new QHBoxLayout(banner);
    auto *icon = new QLabel(banner);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    auto *name = new QLabel(MiscUtils::appName(), banner);
    QFont nameFont = name->font();
    // Scales the desktop's own font and does not fix a size: a 10 point font gives an 18 point
    // name.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setForegroundRole(QPalette::Text);
    bannerLayout->addWidget(icon);
    // The stretch of 1 gives the name the spare width, which keeps the icon at its natural size on
    // the leading side.
    bannerLayout->addWidget(name, 1);

    auto *versionField = Outlet::named(new QLabel(AboutModel::versionText(), w), QStringLiteral("versionField"));
    versionField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel *websiteField = linkField("website_text", AboutModel::websiteAddress(), AboutModel::websiteAddress(),
                                     QStringLiteral("websiteField"), w);
    // The visible text is the bare address while the target is a mail URL, so the two arguments
    // differ here, unlike in the website and privacy links.
    QLabel *supportField = linkField("support_text", AboutModel::supportAddress(), AboutModel::supportMailUrl(),
                                     QStringLiteral("supportField"), w);
    QLabel *privacyField = linkField("privacy_policy_text", AboutModel::privacyPolicyAddress(),
                                     AboutModel::privacyPolicyAddress(), QStringLiteral("privacyPolicyField"), w);
    auto *rateField = Outlet::named(new QLabel(localized("rate_app_prompt"), w), QStringLiteral("rate_app_prompt"));
    rateField->setWordWrap(true);
    auto *rateButton =
        Outlet::named(new QPushButton(localized("rate_app_button"), w), QStringLiteral("rate_app_button"));
    connect(rateButton, &QPushButton::clicked, this, &AboutWindowController::ratingDidClick);
    auto *mobileButton =
        Outlet::named(new QPushButton(localized("app_store_button"), w), QStringLiteral("app_store_button"));
    // The address is asked for at the click, not when the window is built.
    connect(mobileButton, &QPushButton::clicked, this, [] { UrlUtils::openWebsite(AboutModel::mobileStoreAddress()); });
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(rateField, 1);
    rateRow->addWidget(rateButton);
    rateRow->addWidget(mobileButton);

    auto *translatorsTitle = new QLabel(localized("translators_title"), w);
    auto *legalTitle = new QLabel(localized("legal_title"), w);
    for (QLabel *title : {translatorsTitle, legalTitle}) {
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
    }

    auto *buttons = new QDialogButtonBox(w);
    QPushButton *privacyButton =
        Outlet::named(buttons->addButton(localized("privacy_button"), QDialogButtonBox::ActionRole),
                      QStringLiteral("privacy_button"));
    QPushButton *logButton =
        Outlet::named(buttons->addButton(localized("show_log_button"), QDialogButtonBox::ActionRole),
                      QStringLiteral("show_log_button"));
    QPushButton *closeButton = Outlet::named(
        buttons->addButton(localized("close_button"), QDialogButtonBox::AcceptRole), QStringLiteral("close_button"));
    // The default button answers the Enter key, so Enter closes the window.
    closeButton->setDefault(true);
    connect(privacyButton, &QPushButton::clicked, this, &AboutWindowController::privacyButtonDidClick);
    connect(logButton, &QPushButton::clicked, this, &AboutWindowController::showLogButtonDidClick);
    connect(closeButton, &QPushButton::clicked, this, &AboutWindowController::close);

    auto *body = new QVBoxLayout;
    body->addWidget(versionField);
    body->addWidget(websiteField);
    body->addWidget(supportField);
    body->addWidget(privacyField);
    body->addLayout(rateRow);
    body->addWidget(translatorsTitle);
    body->addWidget(textView(AboutModel::translators(), QStringLiteral("translatorsView"), w));
    body->addWidget(legalTitle);
    body->addWidget(textView(AboutModel::credits(), QStringLiteral("legalView"), w));
    body->addStretch();
    body->addWidget(buttons);
    auto *layout = new QVBoxLayout(w);
    // Without margins here the banner reaches the window's edges; the body keeps its normal
    // margins through its own layout in bodyHolder.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    auto *bodyHolder = new QWidget(w);
    bodyHolder->setLayout(body);
    layout->addWidget(bodyHolder, 1);
    w->resize(560, 540);
    return w;
}

void AboutWindowController::ratingDidClick() {
    RateAppModel::reviewApp();
}

void AboutWindowController::privacyButtonDidClick() {
    auto *sheet = new PrivacySheetController;
    // The sheet is attached to this controller's window; nullptr means that nothing here waits for
    // its result.
    sheet->beginSheet(window(), nullptr);
}

void AboutWindowController::showLogButtonDidClick() {
    // The log text is read once at the click, so the sheet is handed the log as it stands at that
    // moment.
    auto *sheet = new LogSheetController(LogModel::instance().text());
    sheet->beginSheet(window(), nullptr);
}

void AboutWindowController::windowWillClose() {
    // Deletion is deferred, so the QPointer would stay set until the event loop runs. Clearing it
    // now makes a request in that gap build a new window and not reuse the closing one.
    if (currentAboutWindow() == this)
        currentAboutWindow() = nullptr;
    // The controller is still inside its own close handling, so it must not be deleted directly.
    deleteLater();
}
