/*
 * Asks for the main database's password in one of two layouts, a full password or four of its
 * symbols, with Touch ID as another way in. Typed input and a password released by Touch ID both
 * go to the AuthorizationViewModel, which answers through callbacks set in the constructor; these
 * clear the password field, switch the layout or tell the owner's delegate. Sheets, Touch ID and
 * the model may answer after the view is gone, so their callbacks hold guarded pointers. The owner
 * should call windowWillClose() when the window closes, since that is where a pending Touch ID
 * request is cancelled.
 */
#include "shell/ui/AuthorizationViewController.h"

#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Error.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/WidgetUtils.h"
#include "shell/AppearanceModel.h"
#include "shell/HelpModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/BackgroundView.h"
#include "shell/ui/Outlet.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/TouchIDModel.h"
#include "storage/UnlockModel.h"
#include "sync/DatabaseModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
std::shared_ptr<DatabaseModel> mainDatabase() {
    // The source is made once, on the first call, but its database model is asked for each time.
    // The result is null when there is no model or it is of another type, so callers test it
    // before use.
    static const std::shared_ptr<DataSource> source = DataSourceFactory::mainSource();
    return std::dynamic_pointer_cast<DatabaseModel>(source->databaseModel());
}

QLineEdit *secureField(QWidget *parent, const QString &name) {
    auto *field = Outlet::named(new QLineEdit(parent), name);
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumWidth(280);
    return field;
}
} // namespace

// Both layouts are built here once, and switching between them later only hides one and shows the
// other. The delegate may be null; the callbacks below test it.
AuthorizationViewController::AuthorizationViewController(bool shouldLoadExtraDatabases, bool touchIDSetting,
                                                         AuthorizationViewControllerDelegate *delegate, QWidget *parent)
    : QWidget(parent), m_touchIDSetting(touchIDSetting), m_delegate(delegate),
      m_model(std::make_shared<AuthorizationViewModel>(shouldLoadExtraDatabases)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_backgroundView = Outlet::named(new BackgroundView(this), QStringLiteral("backgroundView"));
    outer->addWidget(m_backgroundView);
    applyLockScreenLook();

    auto *column = new QVBoxLayout(m_backgroundView);
    // Three times the style's own margin: a style margin of 9 gives 27 around the column and, by
    // integer division, a gap of 13 under the title.
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin) * 3;
    column->setContentsMargins(margin, margin, margin, margin);
    column->addStretch(1);
    auto *icon = new QLabel(m_backgroundView);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    m_titleField = new QLabel(m_backgroundView);
    QFont titleFont = m_titleField->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    m_titleField->setFont(titleFont);
    m_titleField->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_titleField);
    column->addSpacing(margin / 2);

    m_passwordView = Outlet::named(new QWidget(m_backgroundView), QStringLiteral("passwordView"));
    auto *passwordLayout = new QVBoxLayout(m_passwordView);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    m_passwordPrompt = Outlet::named(new QLabel(m_passwordView), QStringLiteral("passwordPrompt"));
    passwordLayout->addWidget(m_passwordPrompt);
    m_passwordSecureField = secureField(m_passwordView, QStringLiteral("passwordSecureField"));
    m_passwordPrompt->setBuddy(m_passwordSecureField);
    passwordLayout->addWidget(m_passwordSecureField);
    m_showPasswordButton = Outlet::named(new QCheckBox(m_passwordView), QStringLiteral("showPasswordButton"));
    passwordLayout->addWidget(m_showPasswordButton);
    auto *buttons = new QHBoxLayout;
    m_helpButton = Outlet::named(new QPushButton(m_passwordView), QStringLiteral("helpButton"));
    // Without an icon theme the style's help icon draws as a broken image; a "?" reads everywhere.
    m_helpButton->setText(QStringLiteral("?"));
    buttons->addWidget(m_helpButton);
    buttons->addStretch(1);
    m_touchIDButton = Outlet::named(new QPushButton(m_passwordView), QStringLiteral("touchIDButton"));
    buttons->addWidget(m_touchIDButton);
    m_okButton = Outlet::named(new QPushButton(m_passwordView), QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    buttons->addWidget(m_okButton);
    passwordLayout->addLayout(buttons);
    column->addWidget(m_passwordView);

    m_fastUnlockView = Outlet::named(new QWidget(m_backgroundView), QStringLiteral("fastUnlockView"));
    auto *fastLayout = new QVBoxLayout(m_fastUnlockView);
    fastLayout->setContentsMargins(0, 0, 0, 0);
    m_fastUnlockPrompt = Outlet::named(new QLabel(m_fastUnlockView), QStringLiteral("fastUnlockPrompt"));
    fastLayout->addWidget(m_fastUnlockPrompt);
    m_fastUnlockSecureField = secureField(m_fastUnlockView, QStringLiteral("fastUnlockSecureField"));
    m_fastUnlockPrompt->setBuddy(m_fastUnlockSecureField);
    fastLayout->addWidget(m_fastUnlockSecureField);
    column->addWidget(m_fastUnlockView);
    column->addStretch(2);

    connect(m_okButton, &QPushButton::clicked, this, &AuthorizationViewController::okButtonDidClick);
    connect(m_passwordSecureField, &QLineEdit::returnPressed, this, &AuthorizationViewController::okButtonDidClick);
    connect(m_showPasswordButton, &QCheckBox::toggled, this,
            [this](bool show) { m_passwordSecureField->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password); });
    // textEdited reports the user's typing and not changes made by code, so clearing the field is
    // not passed to the model as input. The second argument says whether the four-symbol layout is
    // the current one.
    connect(m_fastUnlockSecureField, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model->setFastUnlock(text, !m_fastUnlockView->isHidden()); });
    connect(m_touchIDButton, &QPushButton::clicked, this, &AuthorizationViewController::touchIDButtonDidClick);
    connect(m_helpButton, &QPushButton::clicked, this, &AuthorizationViewController::helpButtonDidClick);

    // The callbacks are stored in the model, which is held by shared pointer and can outlast the
    // view; a strong or plain pointer to the view would be wrong there.
    QPointer<AuthorizationViewController> self(this);
    AuthorizationViewModel::Delegate modelDelegate;
    modelDelegate.validPasswordDidEnter = [self] {
        if (!self)
            return;
        // The field is cleared before the delegate is told, because the delegate may close or
        // delete this view. For the same reason nothing touches the view after that call.
        WidgetUtils::clearSecret(self->m_passwordSecureField);
        if (self->m_delegate)
            self->m_delegate->validPasswordDidEnter();
    };
    modelDelegate.wrongPasswordDidEnter = [self] {
        if (!self)
            return;
        // A rejected password is wiped as well, so the user starts again from an empty field.
        WidgetUtils::clearSecret(self->m_passwordSecureField);
        if (self->m_delegate)
            self->m_delegate->wrongPasswordDidEnter();
    };
    // The model's way of falling back from the four symbols to the full password. The field is
    // emptied first, so the layout never opens with old text in it.
    modelDelegate.showPasswordLayout = [self] {
        if (self) {
            WidgetUtils::clearSecret(self->m_passwordSecureField);
            self->showPasswordLayout();
        }
    };
    modelDelegate.internalError = [self](qint64 code) {
        if (self)
            self->showInternalError(code);
    };
    m_model->setDelegate(std::move(modelDelegate));

    localizeView();
    updateTouchIDButton();
    // The layout is chosen last, since both show methods use the widgets built above and move the
    // focus.
    if (m_model->shouldFastUnlock())
        showFastUnlockLayout();
    else
        showPasswordLayout();
}

AuthorizationViewController::~AuthorizationViewController() {
    // Covers a view destroyed without windowWillClose(). After a regular close the model gets this
    // call a second time.
    m_model->windowWillClose();
}

void AuthorizationViewController::localizeView() {
    m_titleField->setText(MiscUtils::appName());
    m_touchIDButton->setText(Strings::localized(QStringLiteral("touch_id_button")));
    m_passwordPrompt->setText(Strings::localized(QStringLiteral("enter_password_prompt")));
    m_showPasswordButton->setText(Strings::localized(QStringLiteral("show_password_button")));
    m_okButton->setText(Strings::localized(QStringLiteral("ok_button")));
    m_helpButton->setToolTip(Strings::localized(QStringLiteral("help_menu")));
}

void AuthorizationViewController::focus() {
    // isHidden() reads the widget's own hide flag, while isVisible() is also false as long as the
    // window is not shown. The right field is therefore found even before the window first
    // appears.
    QLineEdit *field = m_fastUnlockView->isHidden() ? m_passwordSecureField : m_fastUnlockSecureField;
    field->setFocus(Qt::OtherFocusReason);
}

bool AuthorizationViewController::isFastUnlockLayout() const {
    return m_passwordView->isHidden();
}

void AuthorizationViewController::showPasswordLayout() {
    m_fastUnlockView->hide();
    m_passwordView->show();
    // Focus moves after the switch, because focus() picks the field by which layout is hidden.
    focus();
}

void AuthorizationViewController::showFastUnlockLayout() {
    m_passwordView->hide();
    m_fastUnlockView->show();
    // Symbols from an earlier attempt are wiped each time this layout is shown.
    WidgetUtils::clearSecret(m_fastUnlockSecureField);
    // A setting of 1 asks for the first four symbols, and any other value that leads to this
    // layout asks for the last four.
    const bool first = SettingsModel::instance().fastUnlock() == 1;
    m_fastUnlockPrompt->setText(
        Strings::localized(first ? QStringLiteral("first_4_symbols_prompt") : QStringLiteral("last_4_symbols_prompt")));
    focus();
}

void AuthorizationViewController::okButtonDidClick() {
    // The field is left filled here. It is cleared in the model's callbacks once the password has
    // been judged.
    m_model->okButtonDidClick(m_passwordSecureField->text());
}

void AuthorizationViewController::updateTouchIDButton() {
    const std::shared_ptr<DatabaseModel> database = mainDatabase();
    // The button is hidden where Touch ID is not available at all, and merely disabled where it is
    // available but cannot open this database. With no main database the test stops at the null
    // pointer and the button is disabled.
    m_touchIDButton->setVisible(TouchIDModel::isAvailable());
    m_touchIDButton->setEnabled(database && TouchIDModel::canAuthenticateDatabase(*database, m_touchIDSetting));
}

// Tells whether Touch ID may start without a click: no password is being required, the database
// allows it, no other request is running, and the window is really in front of the user, neither
// hidden nor minimized. The database pointer is tested before it is dereferenced, so the order of
// the conditions matters.
bool AuthorizationViewController::shouldAuthenticateWithTouchID() const {
    const std::shared_ptr<DatabaseModel> database = mainDatabase();
    const QWidget *w = window();
    return !UnlockModel::instance().shouldRequirePassword() && database &&
           TouchIDModel::canAuthenticateDatabase(*database, m_touchIDSetting) &&
           !TouchIDModel::instance().isAuthenticating() && w->isVisible() && !w->isMinimized();
}

void AuthorizationViewController::authenticateWithTouchID() {
    const std::shared_ptr<DatabaseModel> database = mainDatabase();
    if (!database)
        return;
    // The answer arrives later, when the view may already be destroyed.
    QPointer<AuthorizationViewController> self(this);
    TouchIDModel::instance().authenticateDatabase(
        database, window(), [self](const std::optional<QString> &password, const std::optional<Error> &error) {
            if (!self)
                return;
            if (password) {
                // The password takes the same route through the model as a typed one, marked with
                // its source, so success and failure end in the same callbacks.
                self->m_model->passwordDidEnter(*password, AuthorizationViewModel::Source::TouchID);
                return;
            }
            // Neither a password nor an error means there is nothing to report, and the view stays
            // as it is.
            if (!error)
                return;
            qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Login with Touch ID"),
                                                                 error->description);
            // Every error is logged, but the model decides which of them deserve an alert.
            if (AuthorizationViewModel::isTouchIDErrorShown(*error)) {
                CustomAlert::beginSheetModal(
                    CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("error_title")),
                                                  Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                                                  error->description, CustomAlert::WarningStyle),
                    self->window(), nullptr);
            }
        });
}

void AuthorizationViewController::touchIDButtonDidClick() {
    // When the password is not required, Touch ID starts straight away. Otherwise the user first
    // gets a warning and has to choose to go on.
    if (!UnlockModel::instance().shouldRequirePassword()) {
        authenticateWithTouchID();
        return;
    }
    QPointer<AuthorizationViewController> self(this);
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(MiscUtils::appName(), Strings::localized(QStringLiteral("enter_password_button")),
                                      Strings::localized(QStringLiteral("ignore_button")), QString(),
                                      Strings::localized(QStringLiteral("require_password_warning")),
                                      CustomAlert::WarningStyle),
        window(), [self](int answer) {
            // The second button is "ignore", which continues with Touch ID despite the warning.
            // Any other answer leaves the user at the password field.
            if (self && answer == CustomAlert::secondButtonReturn)
                self->authenticateWithTouchID();
        });
}

void AuthorizationViewController::helpButtonDidClick() {
    HelpModel::instance().showHelpWithId(ShellNames::Help::password);
}

void AuthorizationViewController::showInternalError(qint64 code) {
    // The alert only informs, so no answer handler is passed.
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(QStringLiteral("Internal error"), Strings::localized(QStringLiteral("ok_button")),
                                      QString(), QString(), QStringLiteral("Error code: %1").arg(code),
                                      CustomAlert::WarningStyle),
        window(), nullptr);
}

void AuthorizationViewController::windowWillClose() {
    // Ends a Touch ID request that may still be waiting, since its result would have no window to
    // go to.
    TouchIDModel::instance().cancelAuthentication();
    m_model->windowWillClose();
}

void AuthorizationViewController::applyLockScreenLook() {
    const SettingsModel &settings = SettingsModel::instance();
    QImage image;
    const qint64 background = settings.lockScreenBackground();
    if (background == AppearanceModel::TextureBackground)
        image = QImage(AppearanceModel::texturePath(AppearanceModel::lockScreenTexture(settings)));
    else if (background == AppearanceModel::PictureBackground)
        image = AppearanceModel::lockScreenImage();
    // With no background chosen, or a picture that cannot be loaded, the default look stays whole.
    // The text colour is skipped too, as white text chosen for a dark picture could be unreadable
    // on the plain background.
    if (image.isNull())
        return;
    // The flag is true for a texture and false for the user's picture, so the view can draw the
    // two differently.
    m_backgroundView->setBackgroundImage(image, background == AppearanceModel::TextureBackground);
    // Only the texts drawn straight on the picture take its colour; fields keep the palette's.
    QPalette palette = m_backgroundView->palette();
    // Zero means black and any other value white, the same reading as in the preferences preview.
    const QColor text = settings.lockScreenText() != 0 ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::WindowText, text);
    m_backgroundView->setPalette(palette);
}
