/*
 * Adds a strength bar and coloured digits to the field row. The base class draws the value first;
 * when the password is shown, setValue replaces that text with the HTML from passwordHtml.
 */
#include "mainwindow/ui/ViewCardPasswordCell.h"

#include "foundation/SettingsModel.h"
#include "mainwindow/ui/SearchHighlight.h"
#include "platform/ui/WidgetUtils.h"
#include "shell/ui/ClickableTextField.h"
#include "shell/ui/Outlet.h"
#include "tools/ui/StrengthIndicator.h"

#include <QRegularExpression>
#include <QVBoxLayout>

ViewCardPasswordCell::ViewCardPasswordCell(QWidget *parent)
    : ViewCardFieldCell(parent),
      m_strengthIndicator(Outlet::named(new StrengthIndicator(this), QStringLiteral("strengthIndicator"))) {
    valueColumn()->addWidget(m_strengthIndicator);
}

void ViewCardPasswordCell::setViews() {
    ViewCardFieldCell::setViews();
    // The bar is fed only by fields that are marked as passwords.
    if (m_field->isPassword())
        m_strengthIndicator->setPassword(m_field->value());
}

void ViewCardPasswordCell::setValue() {
    ViewCardFieldCell::setValue();
    if (m_shouldShowPassword && m_field->hasValue()) {
        // With password search switched off the query is emptied, so a shown password carries no
        // search marks.
        const QString query = SettingsModel::instance().isSearchPasswords() ? m_searchQuery : QString();
        valueField()->setText(passwordHtml(m_field->value(), query,
                                           WidgetUtils::readableAccent(palette(), palette().color(QPalette::Window))));
    }
}

QString ViewCardPasswordCell::passwordHtml(const QString &password, const QString &searchQuery,
                                           const QColor &digitColor) {
    if (password.isEmpty())
        return QString();
    // Marked before the digits are coloured: a match such as b12 in ab123 would otherwise be split
    // by the colour tags.
    QString html = SearchHighlight::html(password, searchQuery);
    // Each run of digits outside a tag (the highlight's colours are digits too), wrapped whole. The
    // run is a capture group because the replacement expands \1 to \99 only, never \0.
    static const QRegularExpression digits(QStringLiteral("([0-9]+)(?![^<]*>)"));
    // With the colour #0066cc, ab12 becomes ab, then 12 inside one span of that colour.
    html.replace(digits, QStringLiteral("<span style=\"color:%1\">\\1</span>").arg(digitColor.name()));
    return html;
}
