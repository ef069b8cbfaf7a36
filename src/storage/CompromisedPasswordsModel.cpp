/*
 * Finds which of the current database's card passwords occur in a breach list, and keeps the
 * result as a record in that database. A check snapshots the cards, runs on the model's own queue
 * and asks the range service about each distinct password, then hops to the main queue, where the
 * result is stored and announced. In the other direction, each model update makes the list reload
 * from the record when the database changed or the record is newer. The checking flag and the run
 * number are what the threads share to start, cancel and tell apart checks, while the list, its
 * set and its time stamp change together.
 */
#include "storage/CompromisedPasswordsModel.h"
#include "foundation/XRecordBuilder.h"
#include "platform/Crypto.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"
#include "storage/StorageConstants.h"
#include "tools/CompromisedPasswordsRangeClient.h"
#include "tools/ToolsConstants.h"
#include <QDebug>
#include <QHash>
#include <QVariantMap>
#include <nlohmann/json.hpp>

using namespace ToolsConstants;

namespace {
void logLine(const QString &place, const QString &description) {
    qWarning().noquote() << QStringLiteral("%1: %2").arg(place, description);
}
} // namespace

CompromisedPasswordsModel &CompromisedPasswordsModel::instance() {
    static NeverDestroyed<std::shared_ptr<CompromisedPasswordsModel>> model(
        [] { return create(UserDefaults::standard()); });
    return **model;
}

// The observer is added here and not in the constructor, because it is registered through the
// shared pointer, which exists only once construction is done.
std::shared_ptr<CompromisedPasswordsModel> CompromisedPasswordsModel::create(UserDefaults &defaults) {
    std::shared_ptr<CompromisedPasswordsModel> model(new CompromisedPasswordsModel(defaults));
    if (const auto proxy = model->m_dataSource->modelProxy())
        proxy->addObserver(model, &CompromisedPasswordsModel::modelDidUpdate, Storage::UpdateName::modelUpdate);
    return model;
}

CompromisedPasswordsModel::CompromisedPasswordsModel(UserDefaults &defaults)
    : m_defaults(defaults), m_dataSource(DataSourceFactory::currentSource()),
      m_queue(std::make_unique<DispatchQueue>(QStringLiteral("CompromisedPasswordsModel"))) {
    m_defaults.registerDefaults({{breachRangeServiceUrlKey, defaultBreachRangeServiceUrl}});
}

CompromisedPasswordsModel::~CompromisedPasswordsModel() {
    // Stop a running worker at its next card before the queue waits for it.
    m_isChecking = false;
    m_queue.reset();
}

QUrl CompromisedPasswordsModel::serviceUrl() const {
    return QUrl(m_defaults.stringForKey(breachRangeServiceUrlKey));
}

QString CompromisedPasswordsModel::apiKey() const {
    return m_defaults.stringForKey(breachRangeServiceApiKeyKey);
}

// Returns at once while a check is running: the exchange tests and sets the flag in one step, so
// two callers cannot both start one.
void CompromisedPasswordsModel::checkPasswords() {
    if (m_isChecking.exchange(true))
        return;
    // Tells this check from a canceled one whose worker has not stopped yet. If run 1 is canceled
    // and run 2 starts before run 1 reaches its next card, the flag is true again, but run 1
    // compares its number with 2 and stops.
    const quint64 run = ++m_run;
    // A snapshot of the live cards: later edits do not reach the running check.
    QList<XCardPtr> cards;
    if (const auto model = m_dataSource->model()) {
        for (const XCardPtr &card : model->cards()) {
            if (!card->isTemplate() && !card->isDeleted() && !card->isArchived())
                cards.append(card);
        }
    }
    // The result belongs to the database the check read, even when another is current by the end.
    const std::weak_ptr<Model> target = m_dataSource->model();
    // Held weakly, so that a queued check does not keep the model alive; if the model is gone by
    // then, the block does nothing.
    std::weak_ptr<CompromisedPasswordsModel> weak = weak_from_this();
    m_queue->async([weak, cards, run, target] {
        if (const auto self = weak.lock())
            self->checkPasswordsWorker(cards, run, target);
    });
}

bool CompromisedPasswordsModel::isRunCurrent(quint64 run) const {
    return m_isChecking.load() && m_run.load() == run;
}

// Runs on the model's queue. Wherever it ends by itself it clears the flag only if its run is
// still the latest, since otherwise the flag belongs to a newer check.
void CompromisedPasswordsModel::checkPasswordsWorker(const QList<XCardPtr> &cards, quint64 run,
                                                     const std::weak_ptr<Model> &target) {
    if (!Reachability::isReachable()) {
        notifyUpdateAsync(checkPasswordsFailedUpdate);
        if (m_run.load() == run)
            m_isChecking = false;
        return;
    }
    // The address and key are read once per run, so a change of the settings takes effect with the
    // next check.
    const CompromisedPasswordsRangeClient client(serviceUrl(), apiKey());
    QHash<QString, bool> results;
    QString lastError;
    int unchecked = 0;
    const qint64 total = cards.size();
    for (qint64 i = 0; i < total; ++i) {
        // Leaves the flag alone: it is either false already or was set by a newer run.
        if (!isRunCurrent(run)) {
            notifyUpdateAsync(checkPasswordsCanceledUpdate);
            return;
        }
        const std::optional<QString> password = cards[i]->password();
        // Cards sharing a password cost one request. A password whose request failed is not in the
        // results, so another card with it tries again.
        if (!password || password->isEmpty() || results.contains(*password))
            continue;
        // Only the first 5 of the 40 hex digits are sent; the other 35 are looked for in the reply
        // here. For "password" the digest starts 5baa61e4, so 5baa6 is asked for and the rest,
        // from 1e4 on, is compared. toHex gives lower case, which is why the reply is lowered
        // first.
        const QByteArray digest = Crypto::sha1(password->toUtf8()).toHex();
        QString error;
        const std::optional<QByteArray> body = client.fetchRange(QString::fromLatin1(digest.left(5)), &error);
        if (!body) {
            logLine(QStringLiteral("Download"), error);
            lastError = error;
            ++unchecked;
            continue;
        }
        const QString reply = QString::fromUtf8(*body).toLower();
        results.insert(*password, reply.contains(QString::fromLatin1(digest.mid(5))));
        // The card number counts from 0 and skipped cards post nothing: with three cards, the
        // second repeating the first's password, the updates carry 0 and 2 of 3.
        notifyUpdateAsync(checkPasswordsProgressUpdate,
                          QVariantMap{{progressCurrentCardKey, i}, {progressTotalCardsKey, total}});
    }
    if (unchecked > 0) {
        // A run with unchecked passwords cannot say they are safe: the earlier list and its date stay.
        if (m_run.load() == run)
            m_isChecking = false;
        notifyUpdateAsync(checkPasswordsFailedUpdate, lastError);
        return;
    }
    QStringList breached;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        if (it.value())
            breached.append(it.key());
    }
    // Cleared before the completion reaches anyone, so that observers may start the next check.
    if (m_run.load() == run)
        m_isChecking = false;
    std::weak_ptr<CompromisedPasswordsModel> weak = weak_from_this();
    DispatchQueue::main().async([weak, breached, target] {
        if (const auto self = weak.lock())
            self->passwordsDidCheck(breached, target);
    });
}

// Runs on the main queue. When the checked database has been released meanwhile nothing is stored,
// but the completion is still posted, so that those waiting for the end of the check hear of it.
void CompromisedPasswordsModel::passwordsDidCheck(const QStringList &passwords, const std::weak_ptr<Model> &target) {
    const std::shared_ptr<Model> model = target.lock();
    if (model)
        savePasswords(passwords, model);
    notifyUpdateAsync(checkPasswordsCompletedUpdate, qint64(passwords.size()));
}

void CompromisedPasswordsModel::savePasswords(const QStringList &passwords) {
    if (const auto model = m_dataSource->model())
        savePasswords(passwords, model);
}

// An empty list is stored too, as "[]", which keeps "checked, none found" apart from "never
// checked". If the list cannot be written as JSON, both the record and the list in memory stay as
// they were.
void CompromisedPasswordsModel::savePasswords(const QStringList &passwords, const std::shared_ptr<Model> &model) {
    std::string text;
    try {
        nlohmann::json array = nlohmann::json::array();
        for (const QString &password : passwords)
            array.push_back(password.toStdString());
        text = array.dump();
    } catch (const nlohmann::json::exception &error) {
        logLine(QStringLiteral("Save Passwords"), QString::fromUtf8(error.what()));
        return;
    }
    if (text.empty())
        return;
    const XRecordPtr record = XRecordBuilder()
                                  .setValue(QString::fromUtf8(text.data(), qsizetype(text.size())))
                                  .setItemId(compromisedPasswordsRecordId)
                                  .build();
    // The list on show follows the current database only; another database keeps its record for
    // the next time it is current.
    if (model == m_dataSource->model()) {
        // The list and its time are set before the transaction, so that when the resulting model
        // update reaches loadPasswords, a record with this same time stamp is not newer and is not
        // parsed again.
        setPasswords(passwords);
        m_lastCheckTimeValue = record->timeStamp();
        notifyUpdateAsync(compromisedPasswordsModelUpdate);
    }
    model->executeTransaction([record](Model &m) {
        m.saveRecord(record);
        return true;
    });
}

void CompromisedPasswordsModel::modelDidUpdate(const Update &) {
    loadPasswords();
}

void CompromisedPasswordsModel::loadPasswords() {
    // Taken before a possible reset, so that the comparison at the end is with what was shown
    // until now.
    const QSet<QString> before = m_passwordSet;
    bool changed = false;
    // The reset also sets the time to 0, which lets the new database's record load even when it is
    // older than the previous database's.
    if (m_dataSource->isDatabaseChanged()) {
        reset();
        changed = true;
    }
    const auto model = m_dataSource->model();
    const XRecordPtr record = model ? model->recordWithId(compromisedPasswordsRecordId) : nullptr;
    if (record && (m_lastCheckTimeValue == 0 || m_lastCheckTimeValue < record->timeStamp())) {
        const QByteArray bytes = record->value().toUtf8();
        // With exceptions turned off, malformed or empty text gives a discarded value, which the
        // test below turns down.
        const nlohmann::json value =
            nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        const bool isStringArray = !value.is_discarded() && value.is_array() &&
                                   std::all_of(value.begin(), value.end(), [](const auto &v) { return v.is_string(); });
        // The time is not advanced, so the list in memory stays and the record is tried again at
        // the next update.
        if (!isStringArray) {
            logLine(QStringLiteral("Load Passwords"), QStringLiteral("The record is not a JSON array of strings"));
        } else {
            QStringList passwords;
            for (const auto &element : value)
                passwords.append(QString::fromStdString(element.template get<std::string>()));
            setPasswords(passwords);
            m_lastCheckTimeValue = record->timeStamp();
            changed = true;
        }
    }
    if (changed) {
        // The cards' verdicts changed only when the set did: an open of a database without a list
        // (or with the same one) must not recount every label and refill the list a second time.
        if (model && m_passwordSet != before)
            model->simulateUpdate();
        notifyUpdateAsync(compromisedPasswordsModelUpdate);
    }
}

namespace {
bool isCompromised(const QSet<QString> &passwords, const XCard &card) {
    // The sidebar asks for every card: without a result there is no password to read.
    if (passwords.isEmpty())
        return false;
    const std::optional<QString> password = card.password();
    return password && passwords.contains(*password);
}
} // namespace

bool CompromisedPasswordsModel::cardHasCompromisedPassword(const XCard &card) const {
    return isCompromised(m_passwordSet, card);
}

// The returned function does not refer to the model, so it may outlive it, and it keeps answering
// by the list as it was at this call.
std::function<bool(const XCard &)> CompromisedPasswordsModel::compromisedCheck() const {
    // A copy shares the set's data; a later change of the list detaches the model's own.
    return [passwords = m_passwordSet](const XCard &card) { return isCompromised(passwords, card); };
}

std::optional<QDateTime> CompromisedPasswordsModel::lastCheckTime() const {
    if (m_lastCheckTimeValue == 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(m_lastCheckTimeValue, Qt::UTC);
}

// Only lowers the flag: a request under way is finished first, and the worker posts the
// cancellation when it comes to its next card.
void CompromisedPasswordsModel::cancelCheck() {
    m_isChecking = false;
}

void CompromisedPasswordsModel::eraseData() {
    reset();
}

// Forgets the result in memory and stops a running check; the record in the database is not
// touched.
void CompromisedPasswordsModel::reset() {
    m_isChecking = false;
    m_lastCheckTimeValue = 0;
    setPasswords(std::nullopt);
}

// No value means no result, an empty list means a check that found nothing; the set is empty for
// both. It is filled before the list is moved from.
void CompromisedPasswordsModel::setPasswords(std::optional<QStringList> passwords) {
    m_passwordSet.clear();
    if (passwords) {
        for (const QString &password : *passwords)
            m_passwordSet.insert(password);
    }
    m_passwords = std::move(passwords);
}
