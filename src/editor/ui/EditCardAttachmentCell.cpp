/*
 * Lays out one attachment row, the content label taking the spare width, and puts a menu between
 * the delete button and the deletion. A click on the button opens that menu through
 * deleteButtonDidClick; choosing its delete item emits deleteRequested, and taking the attachment
 * away is left to whoever receives the signal.
 */
#include "editor/ui/EditCardAttachmentCell.h"

#include "platform/Strings.h"
#include "shell/ui/Outlet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

EditCardAttachmentCell::EditCardAttachmentCell(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    m_content = new QLabel(this);
    m_content->setProperty("tag", 1);
    m_deleteButton = Outlet::named(new QToolButton(this), QStringLiteral("deleteButton"));
    m_deleteButton->setProperty("tag", 2);
    m_deleteButton->setAutoRaise(true);
    m_deleteButton->setText(QStringLiteral("\u2715"));
    m_deleteButton->setToolTip(Strings::localized(QStringLiteral("delete_button")));
    layout->addWidget(m_content, 1);
    layout->addWidget(m_deleteButton, 0, Qt::AlignTop);
    connect(m_deleteButton, &QToolButton::clicked, this, &EditCardAttachmentCell::deleteButtonDidClick);
}

void EditCardAttachmentCell::deleteButtonDidClick() {
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *item = menu->addAction(Strings::localized(QStringLiteral("delete_button")));
    item->setProperty("representedObject", QVariant::fromValue<QObject *>(this));
    connect(item, &QAction::triggered, this, [this, item]() { Q_EMIT deleteRequested(item); });
    // Has no handler: choosing it just closes the menu.
    menu->addAction(Strings::localized(QStringLiteral("cancel_button")));
    menu->setObjectName(QStringLiteral("deleteMenu"));
    menu->popup(m_deleteButton->mapToGlobal(QPoint(0, m_deleteButton->height())));
}
