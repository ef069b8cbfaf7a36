/*
 * Takes bytes from a chosen path to a finished file and tells the user the outcome. The path comes
 * either from the installed chooser, at once, or from a file dialog that answers later through a
 * signal. Both ways meet in didChoosePath, which writes first and then shows one alert, for
 * failure or for success. Cancelling ends the flow without writing or showing anything.
 */
#include "mainwindow/ui/SaveDataFlow.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace {
SaveDataFlow::PathChooser &pathChooser() {
    static SaveDataFlow::PathChooser chooser;
    return chooser;
}
} // namespace

void SaveDataFlow::setPathChooser(PathChooser chooser) {
    pathChooser() = std::move(chooser);
}

void SaveDataFlow::save(QWidget *window, const QByteArray &data, const QString &proposedName,
                        const QString &messageKey) {
    if (pathChooser()) {
        const QString path = pathChooser()(proposedName);
        if (!path.isEmpty())
            didChoosePath(window, data, path, messageKey);
        return;
    }
    auto *panel = new QFileDialog(window);
    panel->setObjectName(QStringLiteral("savePanel"));
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setOption(QFileDialog::ShowDirsOnly, false);
    panel->selectFile(proposedName);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the choice arrives after save() has ended. The lambda therefore
    // keeps its own copies of the data and key, and a guarded pointer that turns null if the
    // window is destroyed.
    QPointer<QWidget> owner(window);
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [owner, data, messageKey](const QString &path) {
        if (owner)
            didChoosePath(owner, data, path, messageKey);
    });
    panel->open();
}

bool SaveDataFlow::write(const QString &path, const QByteArray &data, QString *error) {
    QSaveFile file(path);
    // The order matters: commit() comes last and is reached only when every byte was accepted.
    // QSaveFile writes to a temporary file and replaces the target on commit, so leaving early
    // keeps an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void SaveDataFlow::didChoosePath(QWidget *window, const QByteArray &data, const QString &path,
                                 const QString &messageKey) {
    QString error;
    if (!write(path, data, &error)) {
        // Both values go into one arg() call, which fills the places in a single pass; with
        // chained calls, a path containing "%2" would itself be substituted.
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(Strings::localized(QStringLiteral("error_title")),
                                          Strings::localized(QStringLiteral("ok_button")), QString(), QString(),
                                          QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error),
                                          CustomAlert::WarningStyle),
            window, nullptr);
        return;
    }
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(MiscUtils::appName(), Strings::localized(QStringLiteral("ok_button")),
                                      Strings::localized(QStringLiteral("show_button")), QString(),
                                      QStringLiteral("%1\n%2").arg(Strings::localized(messageKey), path),
                                      CustomAlert::InformationalStyle),
        window, [path](int answer) {
            // Opens the folder, not the saved file: for /home/a/pic.png that is /home/a.
            if (answer == CustomAlert::secondButtonReturn)
                QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        });
}
