/*
 * Shows two centred, dimmed lines, one for each of the card's time stamps. Both setters leave the
 * wording to ViewCardModel::stampText() and differ in the prompt key they pass.
 */
#include "mainwindow/ui/ViewCardFooterCell.h"

#include "mainwindow/ViewCardModel.h"
#include "shell/ui/Outlet.h"

#include <QLabel>
#include <QVBoxLayout>

ViewCardFooterCell::ViewCardFooterCell(QWidget *parent)
    : QWidget(parent), m_timeStampField(Outlet::named(new QLabel(this), QStringLiteral("timeStampField"))),
      m_firstStampField(Outlet::named(new QLabel(this), QStringLiteral("firstStampField"))) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 8);
    // The list's order puts the modified line above the created one. The font is scaled from the
    // label's own, so 10 points become 8.5.
    for (QLabel *field : {m_timeStampField, m_firstStampField}) {
        field->setAlignment(Qt::AlignCenter);
        field->setForegroundRole(QPalette::PlaceholderText);
        QFont small = field->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        field->setFont(small);
        layout->addWidget(field);
    }
}

void ViewCardFooterCell::setTimeStamp(qint64 stampMs) {
    // Touches its own line only, so the two stamps can be set in either order.
    m_timeStampField->setText(ViewCardModel::stampText(QStringLiteral("modified_prompt"), stampMs));
}

void ViewCardFooterCell::setFirstStamp(qint64 stampMs) {
    m_firstStampField->setText(ViewCardModel::stampText(QStringLiteral("created_prompt"), stampMs));
}
