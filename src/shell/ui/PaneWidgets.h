#pragma once

#include <QStringList>

class QComboBox;
class QGroupBox;
class QToolButton;
class QWidget;

// Small builders shared by the preference panes.
class PaneWidgets {
public:
    // A pop-up filled with the titles, the entry at the index selected (none for an index outside),
    // without telling its listeners.
    static void fill(QComboBox *popup, const QStringList &titles, int index);
    // A box titled with the localised key, named after it.
    static QGroupBox *box(const QString &titleKey, QWidget *parent = nullptr);
    // The round help button of a pane.
    static QToolButton *helpButton(const QString &helpId, QWidget *parent);
};
