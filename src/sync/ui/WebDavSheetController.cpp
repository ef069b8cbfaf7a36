/*
 * Binds a dialog to a WebDavSettingsModel in both directions: user edits go to the model's
 * setters, and the model's changed signal leads to update(), which writes the model's state back
 * into the widgets. The OK and Cancel buttons only tell the model. The dialog closes when the
 * model signals ended or is destroyed, or through done(), which cancels a model that has not
 * ended. Test results arrive as signals and appear as alerts on the sheet. The sheet does not own
 * the model, so the widget handlers check the QPointer first.
 */
#include "sync/ui/WebDavSheetController.h"

#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/Outlet.h"
#include "platform/ui/WidgetUtils.h"
#include "sync/CloudFactory.h"
#include "sync/SyncNames.h"
#include "sync/WebDavSettingsModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using StringsShorthand::text;

// A cleared field reaches the model as no value rather than as an empty string; setFieldText()
// turns it back into empty text.
std::optional<QString> optionalText(const QString &value) {
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// setText() moves the cursor to the end and drops the undo history, so equal text is left alone.
// Otherwise a letter typed in the middle of the host could send the cursor to the end on the next
// update().
void setFieldText(QLineEdit *field, const std::optional<QString> &value) {
    const QString shown = value.value_or(QString());
    if (field->text() != shown)
        field->setText(shown);
}

} // namespace

WebDavSheetController::WebDavSheetController(WebDavSettingsModel *model, QWidget *parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QStringLiteral("WebDavSheetController"));
    setWindowModality(Qt::WindowModal);
    // The sheet deletes itself once closed, which is why present() keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    setMinimumWidth(440);
    connect(model, &WebDavSettingsModel::changed, this, &WebDavSheetController::update);
    connect(model, &WebDavSettingsModel::testDidFail, this, &WebDavSheetController::testDidFail);
    connect(model, &WebDavSettingsModel::testDidSucceed, this, &WebDavSheetController::testDidSucceed);
    // The qualified call skips the override, whose part is to cancel a model the user walks away
    // from; here the model has ended by itself.
    connect(model, &WebDavSettingsModel::ended, this, [this] { QDialog::done(QDialog::Rejected); });
    connect(model, &QObject::destroyed, this, [this] { QDialog::done(QDialog::Rejected); });
    update();
}

// A controller that is not a widget falls back to the active window, and without one the sheet has
// no parent. open() returns at once, so nothing about the outcome is known here.
void WebDavSheetController::present(QObject *controller, WebDavSettingsModel *model) {
    QWidget *window = qobject_cast<QWidget *>(controller);
    if (!window)
        window = QApplication::activeWindow();
    auto *sheet = new WebDavSheetController(model, window ? window->window() : nullptr);
    sheet->open();
}

// Both ways out arrive here through QDialog::reject(). The isEnded() test keeps a finished model
// from being cancelled afterwards.
void WebDavSheetController::done(int result) {
    // Escape or the window's close button: the user gave up the sign-in.
    if (m_model && !m_model->isEnded())
        m_model->cancelButtonDidClick();
    QDialog::done(result);
}

// Creates the widgets first and connects them last. It reads the model without a check, so the
// constructor needs a live one.
void WebDavSheetController::build() {
    auto *layout = new QVBoxLayout(this);
    m_titleField = Outlet::named(new QLabel(CloudFactory::cloudTitleForName(SyncNames::Kind::webdav)),
                                 QStringLiteral("titleField"));
    QFont titleFont = m_titleField->font();
    titleFont.setBold(true);
    m_titleField->setFont(titleFont);
    layout->addWidget(m_titleField);

    m_cloudBox = Outlet::named(new QGroupBox(text(QStringLiteral("cloud_title"))), QStringLiteral("cloudBox"));
    auto *cloudLayout = new QVBoxLayout(m_cloudBox);
    m_cloudPopup = Outlet::named(new QComboBox, QStringLiteral("cloudPopup"));
    // The titles are read once here; update() later only selects among them by text.
    m_cloudPopup->addItems(m_model->cloudTitles());
    cloudLayout->addWidget(m_cloudPopup);
    layout->addWidget(m_cloudBox);

    m_addressBox = Outlet::named(new QGroupBox(text(QStringLiteral("address_title"))), QStringLiteral("addressBox"));
    auto *addressLayout = new QFormLayout(m_addressBox);
    m_protocol = Outlet::named(new QComboBox, QStringLiteral("protocol"));
    // The position in this list is the value exchanged with the model: choosing https sends 1 to
    // setProtocol(), and update() selects entry 1 when protocol() returns 1. Reordering the
    // entries would change both directions.
    m_protocol->addItems({QStringLiteral("http"), QStringLiteral("https")});
    m_host = Outlet::named(new QLineEdit, QStringLiteral("host"));
    m_port = Outlet::named(new QLineEdit, QStringLiteral("port"));
    m_localPath = Outlet::named(new QLineEdit, QStringLiteral("localPath"));
    m_address = Outlet::named(new QLabel, QStringLiteral("address"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_address->setWordWrap(true);
    addressLayout->addRow(
        Outlet::named(new QLabel(text(QStringLiteral("protocol_prompt"))), QStringLiteral("protocolField")),
        m_protocol);
    addressLayout->addRow(Outlet::named(new QLabel(text(QStringLiteral("host_prompt"))), QStringLiteral("hostField")),
                          m_host);
    addressLayout->addRow(Outlet::named(new QLabel(text(QStringLiteral("port_prompt"))), QStringLiteral("portField")),
                          m_port);
    addressLayout->addRow(
        Outlet::named(new QLabel(text(QStringLiteral("local_path_prompt"))), QStringLiteral("localPathField")),
        m_localPath);
    addressLayout->addRow(m_address);
    layout->addWidget(m_addressBox);

    m_authenticationBox =
        Outlet::named(new QGroupBox(text(QStringLiteral("authentication_title"))), QStringLiteral("authenticationBox"));
    auto *authenticationLayout = new QFormLayout(m_authenticationBox);
    m_userName = Outlet::named(new QLineEdit, QStringLiteral("userName"));
    m_password = Outlet::named(new QLineEdit, QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_showPasswordButton = Outlet::named(new QCheckBox(text(QStringLiteral("show_password_button"))),
                                         QStringLiteral("showPasswordButton"));
    authenticationLayout->addRow(
        Outlet::named(new QLabel(text(QStringLiteral("user_name_prompt"))), QStringLiteral("userNameField")),
        m_userName);
    authenticationLayout->addRow(
        Outlet::named(new QLabel(text(QStringLiteral("password_prompt"))), QStringLiteral("passwordField")),
        m_password);
    authenticationLayout->addRow(m_showPasswordButton);
    layout->addWidget(m_authenticationBox);

    m_progressIndicator = Outlet::named(new QProgressBar, QStringLiteral("progressIndicator"));
    m_progressIndicator->setRange(0, 0);
    m_progressField =
        Outlet::named(new QLabel(text(QStringLiteral("testing_message"))), QStringLiteral("progressField"));
    m_progressField->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_progressField);
    layout->addWidget(m_progressIndicator);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton =
        Outlet::named(new QPushButton(text(QStringLiteral("cancel_button"))), QStringLiteral("cancelButton"));
    m_okButton = Outlet::named(new QPushButton(text(QStringLiteral("ok_button"))), QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);

    // textActivated, like activated below, fires for the user's choices only, so setCurrentIndex()
    // in update() does not come back as an edit.
    connect(m_cloudPopup, &QComboBox::textActivated, this, [this](const QString &title) {
        if (m_model)
            m_model->setCloud(title);
    });
    connect(m_protocol, &QComboBox::activated, this, [this](int index) {
        if (m_model)
            m_model->setProtocol(index);
    });
    // Connects a plain text field with its setter. textEdited, unlike textChanged, stays silent on
    // setText(), so values written by update() are not sent back.
    const auto bind = [this](QLineEdit *field, void (WebDavSettingsModel::*setter)(const std::optional<QString> &)) {
        connect(field, &QLineEdit::textEdited, this, [this, setter](const QString &value) {
            if (m_model && !m_updating)
                (m_model.data()->*setter)(optionalText(value));
        });
    };
    connect(m_host, &QLineEdit::textEdited, this, [this](const QString &value) {
        if (!m_model || m_updating)
            return;
        // The old length must be read before setHost() replaces it. A letter typed after "cloud"
        // gives 6 - 5 = 1 and is only stored; 20 characters pasted into the empty field give 20
        // and are split. A paste that adds at most one character waits for editingFinished.
        const qsizetype before = m_model->host().value_or(QString()).size();
        m_model->setHost(optionalText(value));
        // More than one character at once is a paste: a whole address is taken apart at once.
        if (value.size() - before > 1)
            m_model->takeApartHost();
    });
    // Comes on Return or when the field loses the focus, which can also happen while update()
    // hides the boxes for a test; m_updating skips that case.
    connect(m_host, &QLineEdit::editingFinished, this, [this] {
        if (m_model && !m_updating)
            m_model->takeApartHost();
    });
    bind(m_port, &WebDavSettingsModel::setPort);
    bind(m_localPath, &WebDavSettingsModel::setLocalPath);
    bind(m_userName, &WebDavSettingsModel::setUserName);
    bind(m_password, &WebDavSettingsModel::setPassword);
    // toggled also fires when update() calls setChecked(), but then it carries the value the model
    // already holds.
    connect(m_showPasswordButton, &QCheckBox::toggled, this, [this](bool on) {
        if (m_model)
            m_model->setIsShowPassword(on);
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->cancelButtonDidClick();
    });
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->okButtonDidClick();
    });
}

void WebDavSheetController::update() {
    if (!m_model)
        return;
    m_updating = true;
    const WebDavSettingsModel &model = *m_model;
    // A title that is not in the list gives index -1, which leaves the popup without a selection.
    m_cloudPopup->setCurrentIndex(m_cloudPopup->findText(model.cloud()));
    m_protocol->setCurrentIndex(model.protocol());
    setFieldText(m_host, model.host());
    setFieldText(m_port, model.port());
    setFieldText(m_localPath, model.localPath());
    setFieldText(m_userName, model.userName());
    setFieldText(m_password, model.password());
    m_address->setText(model.address());
    WidgetUtils::setWarningColor(m_address, model.addressColor() == WebDavSettingsModel::AddressColor::SystemRed);
    m_password->setEchoMode(model.isShowPassword() ? QLineEdit::Normal : QLineEdit::Password);
    m_showPasswordButton->setChecked(model.isShowPassword());
    const bool testing = model.isTesting();
    // While a test runs, the input boxes give way to the progress line, so the entries cannot be
    // edited meanwhile.
    for (QWidget *box : {static_cast<QWidget *>(m_cloudBox), static_cast<QWidget *>(m_addressBox),
                         static_cast<QWidget *>(m_authenticationBox)})
        box->setVisible(!testing);
    m_progressIndicator->setVisible(testing);
    m_progressField->setVisible(testing);
    m_okButton->setEnabled(model.isOkEnabled());
    m_updating = false;
}

// The empty callback leaves the sheet open, so the user can correct the entries and press OK
// again.
void WebDavSheetController::testDidFail(const QString &message) {
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(text(QStringLiteral("error_title")),
                                                               {text(QStringLiteral("ok_button"))}, message,
                                                               CustomAlert::WarningStyle),
                                 this, [](int) {});
}

void WebDavSheetController::testDidSucceed(const QString &host) {
    // The callback gets its own QPointer, since the model may be deleted while the alert is open.
    // The model is told to end only after the user has closed the alert.
    QPointer<WebDavSettingsModel> model = m_model;
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(text(QStringLiteral("success_title")),
                                                               {text(QStringLiteral("ok_button"))}, host,
                                                               CustomAlert::InformationalStyle),
                                 this, [model](int) {
                                     if (model)
                                         model->endSheet();
                                 });
}
