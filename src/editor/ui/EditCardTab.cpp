/*
 * Gives the editor's tabs their shared parts: access to the edit model, the button row, the
 * one-time warning, the file panel and the way from a menu item back to its table row. Panels and
 * alerts don't block; what follows them arrives as a callback, which may come when the tab is
 * already gone.
 */
#include "editor/ui/EditCardTab.h"

#include "editor/ui/EditCardWindowController.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "platform/ui/CustomAlert.h"
#include "shell/ui/Outlet.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>

// The controller is also the parent, so the tab is deleted with it at the latest.
EditCardTab::EditCardTab(EditCardWindowController *controller) : QObject(controller), m_controller(controller) {}

std::shared_ptr<EditCardModel> EditCardTab::model() const {
    return m_controller ? m_controller->model() : nullptr;
}

QWidget *EditCardTab::buttonRow(const QString &key, const std::function<void()> &clicked) {
    auto *view = new QWidget;
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(6, 2, 6, 2);
    auto *button = Outlet::named(new QPushButton(Strings::localized(key), view), key);
    button->setProperty("tag", 1);
    layout->addWidget(button);
    layout->addStretch();
    // The tab is the connection's context, so the callback isn't run once the tab is deleted.
    connect(button, &QPushButton::clicked, this, clicked);
    return view;
}

void EditCardTab::warnOnceThen(const QString &settingKey, const QString &warningKey,
                               const std::function<void()> &then) {
    UserDefaults &defaults = UserDefaults::standard();
    if (defaults.boolForKey(settingKey)) {
        then();
        return;
    }
    // Stored before the alert is shown, so the warning counts as given even if the program ends
    // while it is open.
    defaults.setBool(settingKey, true);
    defaults.synchronize();
    QPointer<EditCardTab> self(this);
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(MiscUtils::appName(), {Strings::localized(QStringLiteral("ok_button"))},
                                      Strings::localized(warningKey), CustomAlert::WarningStyle),
        controller()->window(), [self, then](int) {
            // The callback captures the tab's bare pointer inside then, so it runs only while the
            // tab exists.
            if (self)
                then();
        });
}

void EditCardTab::openFilePanel(const QString &name, const QString &filter,
                                const std::function<void(const QString &)> &chosen) {
    auto *panel = new QFileDialog(controller()->window());
    panel->setObjectName(name);
    panel->setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        panel->setNameFilter(filter);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The panel deletes itself on close, so its selection is read here, while it is still sending
    // the signal.
    connect(panel, &QFileDialog::accepted, this, [panel, chosen]() {
        const QStringList files = panel->selectedFiles();
        if (!files.isEmpty())
            chosen(files.last());
    });
    panel->open();
}

int EditCardTab::rowForItem(QTableWidget *table, QAction *item) {
    // The item carries its cell as a property. If that is missing or no widget, view is null, the
    // loop doesn't start and the answer is -1.
    auto *view = qobject_cast<QWidget *>(item->property("representedObject").value<QObject *>());
    for (int row = 0; view && row < table->rowCount(); ++row) {
        if (table->cellWidget(row, 0) == view)
            return row;
    }
    return -1;
}
