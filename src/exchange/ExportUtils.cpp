#include "exchange/ExportUtils.h"

#include "exchange/ExportImportModel.h"
#include "platform/Clock.h"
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

QString ExportUtils::proposedFileName(const QString &databaseFileName, const QString &what, const QString &ext,
                                      const QDate &date) {
    const QDate day = date.isValid() ? date : QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).toLocalTime().date();
    return QStringLiteral("%1_%2_%3.%4").arg(databaseFileName, what, day.toString(QStringLiteral("yyyy-MM-dd")), ext);
}

bool ExportUtils::doExportCards(std::optional<QList<XCardPtr>> cards, const QString &path, const QString &ext) {
    const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
    const auto model = std::dynamic_pointer_cast<ExportImportModel>(source ? source->databaseModel() : nullptr);
    if (!model)
        return false;
    model->exportCards(std::move(cards), path, ext);
    return true;
}
