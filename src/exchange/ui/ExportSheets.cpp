/*
 * Runs an export's questions and alerts as sheets on one window. exportCards hands ExportUtils a
 * new ExportSheets, whose step methods then carry the flow. Apart from the alert, the steps answer
 * through a done callback, since the sheets do not block. The window sits in a QPointer, so a step
 * that runs after the window is destroyed passes null instead of a stale pointer.
 */
#include "exchange/ui/ExportSheets.h"

#include "exchange/ExportUtils.h"
#include "exchange/ui/ExportAsSheetController.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/LocalModel.h"
#include "storage/ui/EnterPasswordSheetController.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

QString currentDatabaseName() {
    // Gives an empty name when there is no current source or no database model, so the sheets
    // below need no check.
    const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
    const std::shared_ptr<LocalModel> model = source ? source->databaseModel() : nullptr;
    return model ? model->displayName() : QString();
}

} // namespace

void ExportSheets::exportCards(std::optional<QList<std::shared_ptr<const XCard>>> cards, const QString &what,
                               QWidget *window) {
    ExportUtils::exportCards(std::move(cards), what, std::make_shared<ExportSheets>(window));
}

void ExportSheets::askPassword(const QString &prompt, std::function<void(std::optional<QString>)> done) {
    auto *sheet = new EnterPasswordSheetController(prompt, currentDatabaseName());
    // The password is read when the sheet ends, so the sheet must still exist when this callback
    // runs; an absent password reaches done as it is.
    sheet->beginSheet(m_window, [sheet, done = std::move(done)] { done(sheet->password()); });
}

void ExportSheets::showAlert(const QString &message, const QString &informativeText) {
    auto alert = CustomAlert::alertWithMessage(message, {Strings::localized(QStringLiteral("ok_button"))},
                                               informativeText, CustomAlert::WarningStyle);
    CustomAlert::beginSheetModal(std::move(alert), m_window, [](int) {});
}

void ExportSheets::chooseFormat(std::function<void(QString)> done) {
    ExportAsSheetController::begin(currentDatabaseName(), m_window, [done](const QString &ext) { done(ext); });
}

void ExportSheets::chooseFile(const QString &proposedName, std::function<void(QString)> done) {
    auto *panel = new QFileDialog(m_window);
    panel->setObjectName(QStringLiteral("savePanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    panel->selectFile(proposedName);
    // Both lambdas share this flag, so a rejected signal after a selection does not call done
    // again with the empty path that means cancelled.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [done, answered](const QString &path) {
        *answered = true;
        done(path);
    });
    QObject::connect(panel, &QDialog::rejected, panel, [done, answered] {
        if (!*answered) {
            *answered = true;
            done(QString());
        }
    });
    panel->open();
}
