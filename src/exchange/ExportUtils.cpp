/*
 * Leads an export through its questions: password, format, file, then the posted task. Each step
 * runs in the completion of the one before and moves the cards onward, so a completion must not be
 * run again after it has passed them on. The closures that still need the steps object share its
 * ownership, which keeps it alive while an answer is pending. No model is held between steps; the
 * current one is looked up each time, and if there is none the flow ends without an export.
 */
#include "exchange/ExportUtils.h"

#include "exchange/ExportFlowSteps.h"
#include "exchange/ExportImportModel.h"
#include "platform/Clock.h"
#include "platform/Strings.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"

#include <QDateTime>

bool ExportUtils::isPasswordRequired(const std::optional<QList<XCardPtr>> &cards) {
    return !cards || cards->size() != 1;
}

bool ExportUtils::isMasterPassword(const QString &password) {
    if (password.isEmpty())
        return false;
    const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
    const std::shared_ptr<LocalModel> model = source ? source->databaseModel() : nullptr;
    return model && model->validatePassword(password);
}

QString ExportUtils::proposedFileName(const QString &databaseName, const QString &what, const QString &ext,
                                      const QDate &date) {
    // A default-constructed date is invalid and stands for today, taken from Clock and converted
    // to local time.
    const QDate day = date.isValid() ? date : QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).toLocalTime().date();
    // Named after the database as the user knows it; a name may not carry a folder separator.
    QString base = databaseName;
    // "Home/Work" becomes "Home-Work", so cards exported as CSV are proposed as "Home-Work cards
    // <date>.csv", and the whole database as "Home-Work <date>.csv".
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString stamp = day.toString(QStringLiteral("yyyy-MM-dd"));
    if (what == databaseWhat)
        return QStringLiteral("%1 %2.%3").arg(base, stamp, ext);
    return QStringLiteral("%1 %2 %3.%4").arg(base, what, stamp, ext);
}

bool ExportUtils::postExport(std::optional<QList<XCardPtr>> cards, const QString &path, const QString &ext) {
    const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
    // The cast also gives null for a current model without the import and export layer, which then
    // counts as no database.
    const auto model = std::dynamic_pointer_cast<ExportImportModel>(source ? source->databaseModel() : nullptr);
    if (!model)
        return false;
    model->exportCards(std::move(cards), path, ext);
    // True means only that the request was handed on. Whether the file was written is announced
    // later by an update.
    return true;
}

void ExportUtils::exportCards(std::optional<QList<XCardPtr>> cards, const QString &what,
                              std::shared_ptr<ExportFlowSteps> steps) {
    if (!isPasswordRequired(cards)) {
        doExportCards(std::move(cards), what, std::move(steps));
        return;
    }
    // The closure copies steps instead of moving it, so this reference stays valid for the whole
    // call, even if the completion runs at once.
    ExportFlowSteps &ask = *steps;
    ask.askPassword(Strings::localized(QStringLiteral("enter_password_prompt")),
                    [cards = std::move(cards), what, steps](const std::optional<QString> &password) mutable {
                        // An empty entry ends the flow like a cancel, without the alert for a
                        // wrong password.
                        if (!password || password->isEmpty())
                            return;
                        if (isMasterPassword(*password)) {
                            doExportCards(std::move(cards), what, steps);
                            return;
                        }
                        const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
                        const std::shared_ptr<LocalModel> model = source ? source->databaseModel() : nullptr;
                        steps->showAlert(model ? model->displayName() : QString(),
                                         Strings::localized(QStringLiteral("wrong_password_error")));
                    });
}

void ExportUtils::doExportCards(std::optional<QList<XCardPtr>> cards, const QString &what,
                                std::shared_ptr<ExportFlowSteps> steps) {
    ExportFlowSteps &ask = *steps;
    ask.chooseFormat([cards = std::move(cards), what, steps](const QString &ext) mutable {
        const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
        const std::shared_ptr<LocalModel> model = source ? source->databaseModel() : nullptr;
        // The database may have gone while the sheet was open, so the model is checked along with
        // the answer.
        if (ext.isEmpty() || !model)
            return;
        steps->chooseFile(proposedFileName(model->displayName(), what, ext),
                          [cards = std::move(cards), ext](const QString &path) mutable {
                              if (!path.isEmpty())
                                  postExport(std::move(cards), path, ext);
                          });
    });
}
