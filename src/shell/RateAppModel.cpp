/*
 * Decides whether to ask for a rating, from a stored date and from how the main database is used.
 * shouldAskToRateApp() checks the date first and looks at the database only when asking is due.
 * rateApp() moves that date forward, while reviewApp() leaves it alone.
 */
#include "shell/RateAppModel.h"

#include "sync/SyncModel.h"

#include "foundation/UrlUtils.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "shell/AnalyticsModel.h"
#include "shell/ShellNames.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/MLabel.h"
#include "storage/MLabelFactory.h"
#include "storage/Model.h"
#include "sync/Cloud.h"

#include <QDateTime>

namespace {
constexpr qint32 allCardsLabel = -1;
constexpr qint32 excludedUserLabel = 3;
constexpr qint64 minimumCards = 10;
constexpr qint64 askAgainDays = 7;

DataSource &mainSource() {
    // The static pointer shares ownership of the source, so the returned reference stays valid
    // between calls.
    static const std::shared_ptr<DataSource> source = DataSourceFactory::mainSource();
    return *source;
}
} // namespace

bool RateAppModel::shouldAskToRateApp() {
    if (!shouldAskAgain())
        return false;
    const auto synced = std::dynamic_pointer_cast<SyncModel>(mainSource().databaseModel());
    const std::shared_ptr<Cloud> cloud = synced ? synced->cloud() : nullptr;
    // A cloud that can sync settles the answer without counting any cards.
    return (cloud && cloud->canSync()) || cardCount() >= minimumCards;
}

qint64 RateAppModel::cardCount() {
    const std::shared_ptr<Model> model = mainSource().model();
    if (!model)
        return 0;
    const MLabelPtr all = MLabelFactory::labelWithModel(*model, allCardsLabel);
    // With 14 cards in all and 5 under the excluded label the result is 9, one short of
    // minimumCards. A label that is not found counts as zero.
    qint64 count = all ? all->cardCount() : 0;
    if (const MLabelPtr excluded = MLabelFactory::labelWithModel(*model, excludedUserLabel))
        count -= excluded->cardCount();
    return count;
}

bool RateAppModel::shouldAskAgain() {
    const QDateTime after = UserDefaults::standard().object(ShellNames::Key::askAgainAfterInApp).toDateTime();
    // A date that was never stored is invalid, which means asking is allowed.
    return !after.isValid() || after.toMSecsSinceEpoch() < Clock::nowMs();
}

void RateAppModel::askAgainAfterDays(qint64 days) {
    const QDateTime after = QDateTime::fromMSecsSinceEpoch(Clock::nowMs() + days * 86400 * 1000, Qt::UTC);
    UserDefaults::standard().setObject(ShellNames::Key::askAgainAfterInApp, after);
}

void RateAppModel::rateApp() {
    AnalyticsModel::instance().trackEvent(QStringLiteral("rate_app"));
    askAgainAfterDays(askAgainDays);
}

void RateAppModel::reviewApp() {
    AnalyticsModel::instance().trackEvent(QStringLiteral("review_app"));
    const QString page = UserDefaults::standard().object(ShellNames::Key::reviewPageUrl).toString();
    if (!page.isEmpty())
        UrlUtils::openWebsite(page);
}
