/*
 * Binds the generator's controls to a GeneratePasswordModel: type, length and refresh act on the
 * model, and showPassword() then copies its state to the fields and the strength indicator.
 * Results leave through the delegate, which may be null and is then skipped. The options view is
 * made on first request, handed to the host in place of this view, and swapped back when it
 * reports closing. It edits the same settings object the model was given, which is held by
 * reference and must outlive this widget.
 */
#include "tools/ui/GeneratePasswordViewController.h"

#include "platform/Strings.h"
#include "platform/ui/Outlet.h"
#include "tools/PasswordGenerator.h"
#include "tools/PasswordSettings.h"
#include "tools/ui/PasswordOptionsViewController.h"
#include "tools/ui/StrengthIndicator.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

GeneratePasswordViewController::GeneratePasswordViewController(QWidget *parent)
    : GeneratePasswordViewController(PasswordGenerator::instance(), PasswordSettings::instance(), parent) {}

GeneratePasswordViewController::GeneratePasswordViewController(PasswordGenerator &generator, PasswordSettings &settings,
                                                               QWidget *parent)
    : QWidget(parent), m_model(generator, settings), m_settings(settings) {
    setObjectName(QStringLiteral("GeneratePasswordViewController"));
    m_matrix = new QButtonGroup(this);
    m_typeGrid = new QGridLayout;
    const char *typeKeys[] = {"memorable_text", "letters_and_numbers_text", "random_text", "numbers_only_text"};
    // The index is at once the button id, the model's type number and the grid position, so the
    // order of typeKeys must match the type values. Type 3 lands in row 1, column 1.
    for (int type = 0; type < 4; ++type) {
        auto *cell =
            Outlet::named(new QRadioButton(localized(typeKeys[type]), this), QString::fromLatin1(typeKeys[type]));
        m_matrix->addButton(cell, type);
        m_typeGrid->addWidget(cell, type / 2, type % 2);
    }
    m_matrix->button(int(m_model.type()))->setChecked(true);
    // idClicked comes from clicks only, so the setChecked() in setType() does not lead back here.
    connect(m_matrix, &QButtonGroup::idClicked, this, [this](int type) { setType(type); });

    m_lengthField = Outlet::named(new QLabel(this), QStringLiteral("lengthField"));
    m_lengthSlider = Outlet::named(new QSlider(Qt::Horizontal, this), QStringLiteral("lengthSlider"));
    m_lengthSlider->setRange(int(GeneratePasswordModel::minLength), int(GeneratePasswordModel::maxLength));
    {
        const QSignalBlocker blocker(m_lengthSlider);
        m_lengthSlider->setValue(int(m_model.length()));
    }
    // Connected only after range and value are set: both can emit valueChanged, and setLength()
    // ends in showPassword(), which needs the password field and indicator created further down.
    connect(m_lengthSlider, &QSlider::valueChanged, this, [this](int length) { setLength(length); });

    m_passwordField = Outlet::named(new QLineEdit(this), QStringLiteral("passwordField"));
    m_passwordField->setReadOnly(true);
    m_passwordField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_passwordField->setMinimumWidth(360);
    auto *refreshButton =
        Outlet::named(new QPushButton(localized("refresh_button"), this), QStringLiteral("refreshButton"));
    connect(refreshButton, &QPushButton::clicked, this, &GeneratePasswordViewController::refreshButtonDidClick);
    m_strengthIndicator = Outlet::named(new StrengthIndicator(this), QStringLiteral("strengthIndicator"));

    auto *optionsButton =
        Outlet::named(new QPushButton(localized("options_button"), this), QStringLiteral("optionsButton"));
    connect(optionsButton, &QPushButton::clicked, this, &GeneratePasswordViewController::optionsButtonDidClick);
    m_cancelButton = Outlet::named(new QPushButton(localized("cancel_button"), this), QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, &GeneratePasswordViewController::cancelButtonDidClick);
    m_okButton = Outlet::named(new QPushButton(localized("ok_button"), this), QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &GeneratePasswordViewController::doneButtonDidClick);

    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_passwordField, 1);
    passwordRow->addWidget(refreshButton);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(optionsButton);
    buttonRow->addStretch();
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_typeGrid);
    layout->addWidget(m_lengthField);
    layout->addWidget(m_lengthSlider);
    layout->addLayout(passwordRow);
    layout->addWidget(m_strengthIndicator);
    layout->addLayout(buttonRow);
    showPassword();
}

// The options view is created without a parent, so its deletion is ensured here. If it was already
// destroyed elsewhere, the QPointer is null and the delete does nothing.
GeneratePasswordViewController::~GeneratePasswordViewController() {
    // The options view may be on show in the host, outside this widget.
    delete m_options;
}

void GeneratePasswordViewController::setOkButtonText(const QString &text) {
    // Null and empty differ: a null string brings back the localized default, an empty one leaves
    // the button without text.
    m_okButton->setText(text.isNull() ? localized("ok_button") : text);
}

void GeneratePasswordViewController::setTypesInOneColumn() {
    for (int type = 0; type < 4; ++type) {
        QAbstractButton *cell = m_matrix->button(type);
        // This takes the cell out of the layout only; it stays a child of this widget and is added
        // again at its own row. Type 3 moves from row 1, column 1 to row 3, column 0.
        m_typeGrid->removeWidget(cell);
        m_typeGrid->addWidget(cell, type, 0);
    }
}

void GeneratePasswordViewController::setType(qint64 type) {
    m_model.setType(type);
    // For an id that no cell has, button() is null and the selection stays as it is.
    if (QAbstractButton *cell = m_matrix->button(int(type)))
        cell->setChecked(true);
    showPassword();
}

void GeneratePasswordViewController::setLength(qint64 length) {
    m_model.setLength(length);
    // A change made with the slider arrives with the values already equal. For other callers the
    // slider is moved with its signals blocked, since valueChanged would call setLength() a second
    // time.
    if (m_lengthSlider->value() != length) {
        const QSignalBlocker blocker(m_lengthSlider);
        m_lengthSlider->setValue(int(length));
    }
    showPassword();
}

void GeneratePasswordViewController::showPassword() {
    m_lengthField->setText(m_model.lengthText());
    m_passwordField->setText(m_model.password());
    // The rating arrives later through the indicator's model, so the bar and crack time follow the
    // password text with a delay.
    m_strengthIndicator->setPassword(m_model.password());
}

void GeneratePasswordViewController::refreshButtonDidClick() {
    m_model.updatePassword();
    showPassword();
}

void GeneratePasswordViewController::optionsButtonDidClick() {
    // Built once and shown again on later requests; the QPointer turns null if the view was
    // destroyed meanwhile, and a new one is then made.
    if (!m_options) {
        m_options = new PasswordOptionsViewController(m_settings);
        connect(m_options, &PasswordOptionsViewController::passwordOptionsDidClose, this,
                &GeneratePasswordViewController::passwordOptionsDidClose);
    }
    if (m_delegate)
        m_delegate->passwordGeneratorControllerDidChange(m_options);
}

void GeneratePasswordViewController::passwordOptionsDidClose() {
    // The host gets this view back first; the refresh then replaces the password, since the
    // options behind it may have changed.
    if (m_delegate)
        m_delegate->passwordGeneratorControllerDidChange(this);
    refreshButtonDidClick();
}

void GeneratePasswordViewController::doneButtonDidClick() {
    // accept() runs even without a delegate, and the host receives the password it returns, not
    // the text of the field.
    const QString password = m_model.accept();
    if (m_delegate)
        m_delegate->passwordGeneratorDidGeneratePassword(password);
}

void GeneratePasswordViewController::cancelButtonDidClick() {
    // accept() is not called on this path, so the chosen type and length are not stored.
    if (m_delegate)
        m_delegate->passwordGeneratorDidCancel();
}
