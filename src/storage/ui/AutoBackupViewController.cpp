/*
 * Builds a settings pane and keeps its texts in step with SettingsModel and AutoBackupModel. A
 * change goes from a control through a slot into one of these two, and the update methods then
 * read the values back. Backup results arrive through an observer that is registered in the
 * constructor and removed in the destructor. Both kinds of result pass through backupDidEnd, which
 * refreshes the texts and uses m_isBackingUpNow to decide whether an alert follows. That flag is
 * set by the backup button and also keeps the button disabled until the result is in.
 */
#include "storage/ui/AutoBackupViewController.h"

#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Error.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/FileDialogFolder.h"
#include "platform/ui/FileManager.h"
#include "platform/ui/Outlet.h"
#include "platform/ui/WidgetUtils.h"
#include "storage/AutoBackupModel.h"
#include "storage/StorageConstants.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using StringsShorthand::text;

} // namespace

// A position in this list is also the row in the popup: the constructor fills the popup from it,
// and backupIntervalDidSelect reads the chosen value back by row. Row 2, for example, stands for 7
// days.
const QList<qint64> &AutoBackupViewController::intervals() {
    static const QList<qint64> values{0, 2, 7, 14};
    return values;
}

// A value that is not offered has index -1, which becomes row 0. So 14 gives 3, while a stored 5
// gives 0; the stored 5 itself stays in the settings until the user picks a row.
int AutoBackupViewController::indexForInterval(qint64 days) {
    const qsizetype index = intervals().indexOf(days);
    return index < 0 ? 0 : int(index);
}

AutoBackupViewController::AutoBackupViewController(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AutoBackupViewController"));
    auto *layout = new QVBoxLayout(this);
    auto *box =
        Outlet::named(new QGroupBox(text(QStringLiteral("auto_backup_title"))), QStringLiteral("autoBackupBox"));
    auto *form = new QFormLayout(box);
    m_backupIntervalPopup = Outlet::named(new QComboBox, QStringLiteral("backupIntervalPopup"));
    for (qint64 days : intervals())
        m_backupIntervalPopup->addItem(days == 0
                                           ? text(QStringLiteral("never_text"))
                                           : QStringLiteral("%1 %2").arg(days).arg(text(QStringLiteral("days_text"))));
    // The rows must exist before one of them can be made current.
    m_backupIntervalPopup->setCurrentIndex(indexForInterval(SettingsModel::instance().backupInterval()));
    form->addRow(Outlet::named(new QLabel(text(QStringLiteral("backup_interval_setting"))),
                               QStringLiteral("backupIntervalField")),
                 m_backupIntervalPopup);
    auto *locationRow = new QHBoxLayout;
    m_backupLocation = Outlet::named(new QLabel, QStringLiteral("backupLocation"));
    m_backupLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_selectButton =
        Outlet::named(new QPushButton(text(QStringLiteral("select_button"))), QStringLiteral("selectButton"));
    m_showButton = Outlet::named(new QPushButton(text(QStringLiteral("show_button"))), QStringLiteral("showButton"));
    // The stretch factor gives the spare width to the path, so the buttons keep their natural
    // size.
    locationRow->addWidget(m_backupLocation, 1);
    locationRow->addWidget(m_selectButton);
    locationRow->addWidget(m_showButton);
    form->addRow(Outlet::named(new QLabel(text(QStringLiteral("backup_location_setting"))),
                               QStringLiteral("backupLocationField")),
                 locationRow);
    m_lastBackupField = Outlet::named(new QLabel, QStringLiteral("lastBackupField"));
    m_nextBackupField = Outlet::named(new QLabel, QStringLiteral("nextBackupField"));
    form->addRow(m_lastBackupField);
    form->addRow(m_nextBackupField);
    m_backupNowButton =
        Outlet::named(new QPushButton(text(QStringLiteral("backup_now_button"))), QStringLiteral("backupNowButton"));
    form->addRow(m_backupNowButton);
    layout->addWidget(box);
    layout->addStretch();

    // activated reports a choice by the user, not a change made by setCurrentIndex, so opening the
    // pane writes nothing back to the settings.
    connect(m_backupIntervalPopup, &QComboBox::activated, this, &AutoBackupViewController::backupIntervalDidSelect);
    connect(m_selectButton, &QPushButton::clicked, this, &AutoBackupViewController::selectButtonDidClick);
    connect(m_showButton, &QPushButton::clicked, this, &AutoBackupViewController::showButtonDidClick);
    connect(m_backupNowButton, &QPushButton::clicked, this, &AutoBackupViewController::backupNowButtonDidClick);

    // The number in the token is not used. The pointer identifies this observer, and the
    // destructor passes the same one to unregister it.
    m_observerToken = std::make_shared<int>(0);
    // The guarded pointer turns null when the pane is destroyed, so an update delivered after that
    // is dropped.
    QPointer<AutoBackupViewController> self(this);
    AutoBackupModel::instance().addObserver(m_observerToken, [self](int &, const Update &update) {
        if (!self)
            return;
        if (update.name == Storage::UpdateName::autoBackupDatabaseCompletion) {
            // The update may carry no path. An empty one is then passed on, so that the pane still
            // leaves its busy state.
            const QString *path = update.objectAs<QString>();
            self->backupDatabaseDidComplete(path ? *path : QString());
        } else if (update.name == Storage::UpdateName::autoBackupDatabaseFail) {
            const Error *error = update.objectAs<Error>();
            self->backupDatabaseDidFail(error ? error->description : QString());
        }
    });
    // The first fill waits until the widgets are built, because updateBackupLocation also touches
    // m_backupNowButton.
    updateBackupLocation();
    updateLastBackup();
    updateNextBackup();
}

AutoBackupViewController::~AutoBackupViewController() {
    AutoBackupModel::instance().removeObserver(m_observerToken);
}

// Both conditions must hold: the model has to allow a backup, and none started from this pane may
// still be waiting for its result.
bool AutoBackupViewController::canBackupNow() const {
    return AutoBackupModel::instance().canBackupNow() && !m_isBackingUpNow;
}

// The range test keeps at() within bounds, so an index of -1 changes no setting.
void AutoBackupViewController::backupIntervalDidSelect(int index) {
    if (index >= 0 && index < intervals().size())
        SettingsModel::instance().setBackupInterval(intervals().at(index));
    updateNextBackup();
}

// open() returns at once and the choice arrives later through fileSelected; closing the panel
// without a choice leaves the folder as it was. The panel deletes itself on closing, as no pointer
// to it is kept here.
void AutoBackupViewController::selectButtonDidClick() {
    auto *panel = new QFileDialog(window());
    panel->setObjectName(QStringLiteral("selectPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    // The folder in use, else where the user last looked, else the documents folder.
    const QString current = SettingsModel::instance().backupLocation();
    // isDir is false when the stored folder no longer exists, and the remembered one is then used
    // instead.
    panel->setDirectory(QFileInfo(current).isDir() ? current : FileDialogFolder::folderFor(QStringLiteral("backup")));
    QPointer<AutoBackupViewController> self(this);
    connect(panel, &QFileDialog::fileSelected, this, [self](const QString &path) {
        if (self)
            self->saveLocation(path);
    });
    panel->open();
}

// Both checks come before the setting is touched, so a refused folder leaves the old one in force.
// The absolute path is stored so that it does not depend on the current directory of the process.
void AutoBackupViewController::saveLocation(const QString &path) {
    // No security-scoped bookmarks here: a folder that cannot be written is silently not taken.
    const QFileInfo folder(path);
    if (!folder.isDir() || !folder.isWritable())
        return;
    SettingsModel::instance().setBackupLocation(folder.absoluteFilePath());
    updateBackupLocation();
    updateNextBackup();
}

// The model reports by its result whether the folder could be shown. The alert has a single
// button, so its answer needs no handling.
void AutoBackupViewController::showButtonDidClick() {
    if (!AutoBackupModel::instance().showBackupLocation())
        CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(text(QStringLiteral("error_title")),
                                                                   {text(QStringLiteral("ok_button"))},
                                                                   text(QStringLiteral("directory_not_found_message")),
                                                                   CustomAlert::WarningStyle),
                                     window(), [](int) {});
}

// The flag takes the model's answer: if no backup was started, no result is awaited and the button
// is not held back. It is known only once backupNow returns, so the result has to be reported
// after that to be recognised as this pane's own.
void AutoBackupViewController::backupNowButtonDidClick() {
    m_isBackingUpNow = AutoBackupModel::instance().backupNow();
    updateBackupLocation();
}

// Besides the path this sets the state of the backup button, which is why it is also called when
// m_isBackingUpNow changes and the folder does not.
void AutoBackupViewController::updateBackupLocation() {
    const QString location = SettingsModel::instance().backupLocation();
    m_backupLocation->setText(location);
    m_backupLocation->setToolTip(location);
    m_backupNowButton->setEnabled(canBackupNow());
}

// Without a valid time the field is emptied. Otherwise the colour is set for success as well as
// failure, because a good backup after a failed one has to take the warning colour away.
void AutoBackupViewController::updateLastBackup() {
    const SettingsModel &settings = SettingsModel::instance();
    const QDateTime time = settings.lastBackupTime();
    if (!time.isValid()) {
        m_lastBackupField->clear();
        return;
    }
    const bool failed = settings.isLastBackupFailed();
    m_lastBackupField->setText(QStringLiteral("%1 %2").arg(
        text(failed ? QStringLiteral("last_backup_failed_text") : QStringLiteral("last_backup_completed_text")),
        MiscUtils::timeStringFromDate(time)));
    WidgetUtils::setWarningColor(m_lastBackupField, failed);
}

// When the model has no next time the text is cleared, so that an earlier one does not linger.
void AutoBackupViewController::updateNextBackup() {
    const std::optional<QDateTime> next = AutoBackupModel::instance().nextBackupTime();
    m_nextBackupField->setText(next ? QStringLiteral("%1 %2").arg(text(QStringLiteral("next_backup_scheduled_text")),
                                                                  MiscUtils::timeStringFromDate(*next))
                                    : QString());
}

// The times are refreshed for scheduled backups too, before the test that singles out those
// started here.
bool AutoBackupViewController::backupDidEnd() {
    updateLastBackup();
    updateNextBackup();
    // Only a backup started here answers, once.
    if (!m_isBackingUpNow)
        return false;
    // The flag must be cleared before updateBackupLocation, which reads it through canBackupNow;
    // in the other order the button would stay disabled.
    m_isBackingUpNow = false;
    updateBackupLocation();
    return true;
}

// The message names the folder, while the second button reveals the file itself: for /b/x.db the
// text shows /b. The path is captured by value, so it is still valid when the answer comes.
void AutoBackupViewController::backupDatabaseDidComplete(const QString &path) {
    if (!backupDidEnd())
        return;
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(MiscUtils::appName(),
                                      {text(QStringLiteral("ok_button")), text(QStringLiteral("show_button"))},
                                      QStringLiteral("%1\n%2").arg(text(QStringLiteral("database_saved_message")),
                                                                   QFileInfo(path).absolutePath()),
                                      CustomAlert::InformationalStyle),
        window(), [path](int answer) {
            // This relies on the order of the button titles above, where the show button is the
            // second.
            if (answer == CustomAlert::secondButtonReturn)
                FileManager::revealFile(path);
        });
}

// The description comes from the model's error and is empty if the update carried none.
void AutoBackupViewController::backupDatabaseDidFail(const QString &description) {
    if (!backupDidEnd())
        return;
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(text(QStringLiteral("error_title")),
                                                               {text(QStringLiteral("ok_button"))}, description,
                                                               CustomAlert::WarningStyle),
                                 window(), [](int) {});
}
