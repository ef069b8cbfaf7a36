/*
 * Fills combo boxes without notifying their listeners, and builds the localised group boxes and
 * help buttons that preference panes share; the functions keep no state.
 */
#include "shell/ui/PaneWidgets.h"

#include "platform/Strings.h"
#include "shell/HelpModel.h"
#include "shell/ui/Outlet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QToolButton>

void PaneWidgets::fill(QComboBox *popup, const QStringList &titles, int index) {
    const QSignalBlocker blocker(popup);
    popup->clear();
    popup->addItems(titles);
    // Adding titles to an empty combo box selects the first one, so an index outside the list has
    // to set -1 itself: with three titles, 2 selects the last and 3 selects nothing.
    popup->setCurrentIndex(index >= 0 && index < titles.size() ? index : -1);
}

QGroupBox *PaneWidgets::box(const QString &titleKey, QWidget *parent) {
    return Outlet::named(new QGroupBox(Strings::localized(titleKey), parent), titleKey);
}

QToolButton *PaneWidgets::helpButton(const QString &helpId, QWidget *parent) {
    // "?" rather than a themed icon, which draws as a broken image without an icon theme.
    auto *button = Outlet::named(new QToolButton(parent), QStringLiteral("helpButton"),
                                 Strings::localized(QStringLiteral("help_button")));
    button->setText(QStringLiteral("?"));
    button->setToolTip(Strings::localized(QStringLiteral("help_menu_item")));
    QObject::connect(button, &QToolButton::clicked, [helpId] { HelpModel::instance().showHelpWithId(helpId); });
    return button;
}
