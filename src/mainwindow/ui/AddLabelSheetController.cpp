/*
 * Builds the form for a new label and keeps what is entered in members, so that the caller can
 * read it after the sheet has ended. Typing and the colour picker go through setName() and
 * setColor(), which store the value and then refresh whichever widgets exist. OK and Cancel differ
 * in m_result, which each of them sets before it ends the sheet.
 */
#include "mainwindow/ui/AddLabelSheetController.h"

#include "foundation/ColorModel.h"
#include "foundation/ColorUtils.h"
#include "mainwindow/ui/SelectColorViewController.h"
#include "platform/Strings.h"
#include "platform/ui/TintedImage.h"
#include "shell/ui/Outlet.h"
#include "widgets/Popover.h"
#include "widgets/SheetLayout.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddLabelSheetController::AddLabelSheetController(QObject *parent) : SheetController(parent) {}

QString AddLabelSheetController::iconName() const {
    return m_color ? QStringLiteral("label_fill") : QStringLiteral("label");
}

void AddLabelSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("AddLabelSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    QLabel *title = SheetLayout::addTitle(layout, dialog);
    title->setText(Strings::localized(QStringLiteral("add_label_title")));

    auto *form = new QFormLayout;
    m_nameField = Outlet::named(new QLineEdit(dialog), QStringLiteral("nameField"));
    m_nameField->setMinimumWidth(260);
    form->addRow(Strings::localized(QStringLiteral("name_prompt")), m_nameField);

    auto *colorRow = new QHBoxLayout;
    m_iconView = Outlet::named(new QLabel(dialog), QStringLiteral("iconView"));
    m_iconView->setFixedSize(24, 24);
    m_colorButton = Outlet::named(new QPushButton(dialog), QStringLiteral("colorButton"));
    m_colorButton->setText(Strings::localized(QStringLiteral("select_color_button")));
    colorRow->addWidget(m_iconView);
    colorRow->addWidget(m_colorButton);
    colorRow->addStretch();
    form->addRow(Strings::localized(QStringLiteral("color_prompt")), colorRow);
    layout->addLayout(form);

    m_pinToTopButton = Outlet::named(new QCheckBox(Strings::localized(QStringLiteral("pin_to_top_button")), dialog),
                                     QStringLiteral("pinToTopButton"));
    layout->addWidget(m_pinToTopButton);

    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancelButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
        QStringLiteral("cancelButton"));
    m_okButton =
        Outlet::named(buttons->addButton(Strings::localized(QStringLiteral("ok_button")), QDialogButtonBox::AcceptRole),
                      QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    // Follows the flag, which is false until setName() gets a name that is not empty.
    m_okButton->setEnabled(m_isOkEnabled);
    layout->addWidget(buttons);

    // textEdited is sent for the user's typing but not for setText(), so setName() does not call
    // itself through the field.
    connect(m_nameField, &QLineEdit::textEdited, this, &AddLabelSheetController::setName);
    connect(m_pinToTopButton, &QCheckBox::toggled, this, [this](bool on) { m_isPinToTop = on; });
    connect(m_colorButton, &QPushButton::clicked, this, &AddLabelSheetController::colorButtonDidClick);
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        if (!m_isOkEnabled)
            return;
        // Set before endSheet(), because the caller looks at result() once the sheet has ended.
        m_result = true;
        endSheet();
    });
    connect(cancelButton, &QPushButton::clicked, this, &AddLabelSheetController::cancel);
    // Draws the preview for the first time. A colour set before the sheet was built shows from
    // here on, since updateIcon() does nothing without its label.
    updateIcon();
}

void AddLabelSheetController::setName(const QString &name) {
    m_name = name;
    m_isOkEnabled = !name.isEmpty();
    // While the user types, both texts are equal and the field is left alone; setText() would
    // throw the cursor to the end in the middle of an edit.
    if (m_nameField && m_nameField->text() != name)
        m_nameField->setText(name);
    if (m_okButton)
        m_okButton->setEnabled(m_isOkEnabled);
}

void AddLabelSheetController::setColor(const std::optional<QString> &color) {
    m_color = color;
    updateIcon();
}

void AddLabelSheetController::updateIcon() {
    if (!m_iconView)
        return;
    // A colour name that ColorModel does not know falls back to the tint colour, yet the image
    // stays the filled one, because iconName() asks only whether a colour is set.
    const QColor tint =
        m_color ? ColorModel::colorForName(m_color).value_or(ColorUtils::tintColor()) : ColorUtils::tintColor();
    m_iconView->setPixmap(TintedImage::pixmap(iconName(), tint, 24, m_iconView->devicePixelRatioF()));
}

void AddLabelSheetController::colorButtonDidClick() {
    // m_popover is a QPointer and turns null when the popover is destroyed, so a click opens no
    // second picker while one exists, and a later click can open a new one.
    if (m_popover)
        return;
    auto *picker = new SelectColorViewController;
    // No colour reaches the picker as an empty string, and "empty" is the symbol name that means
    // no picture.
    picker->setColor(m_color.value_or(QString()));
    picker->setSymbol(QStringLiteral("empty"));
    // Both callbacks reach the popover through m_popover, which gets its value only from open()
    // below, and so they test it before closing.
    picker->didSelectColor = [this](const std::optional<QString> &color) {
        // Reset means no colour for a label.
        setColor(color);
        if (m_popover)
            m_popover->close();
    };
    picker->didCancel = [this] {
        if (m_popover)
            m_popover->close();
    };
    m_popover = Popover::open(m_colorButton, picker, m_colorButton, m_colorButton->rect(), Qt::RightEdge);
}

void AddLabelSheetController::cancel() {
    m_result = false;
    SheetController::cancel();
}
