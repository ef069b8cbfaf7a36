/*
 * Creates the title label and the button row that sheets have in common, and appends each to the
 * layout it is given. The widgets get fixed object names, so they can be looked up by name.
 */
#include "widgets/SheetLayout.h"

#include "platform/Strings.h"
#include "platform/ui/Outlet.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

QLabel *SheetLayout::addTitle(QBoxLayout *layout, QWidget *parent) {
    auto *title = Outlet::named(new QLabel(parent), QStringLiteral("titleField"));
    QFont font = title->font();
    font.setBold(true);
    // Scales the platform's own size instead of fixing one: 10 points become 11.5.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    title->setFont(font);
    title->setWordWrap(true);
    layout->addWidget(title);
    return title;
}

// Both button pointers are written without a check, so the caller must pass valid addresses. The
// parent owns the button box, and the box owns the buttons.
QDialogButtonBox *SheetLayout::addCancelAndOk(QBoxLayout *layout, QWidget *parent, QPushButton **cancelButton,
                                              QPushButton **okButton) {
    auto *buttons = new QDialogButtonBox(parent);
    *cancelButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
        QStringLiteral("cancelButton"));
    *okButton =
        Outlet::named(buttons->addButton(Strings::localized(QStringLiteral("ok_button")), QDialogButtonBox::AcceptRole),
                      QStringLiteral("okButton"));
    (*okButton)->setDefault(true);
    layout->addWidget(buttons);
    return buttons;
}
