/*
 * Drives the conversion of one export file: the public convertData() sets up the per-file state,
 * passes the cleaned bytes to the format's own hook, then drains what is still in flight and
 * decides the result. The hook calls addLabel() and addCard(), which check the run's limits and
 * end in addItem(), where each item gets its id. With a document set, cards gather in batches that
 * another core may stamp and copy, and they are appended oldest first; any other item waits until
 * those before it are in. The rest are helpers for text, JSON, field types, colours and symbols.
 */
#include "exchange/ImportFormat.h"

#include "exchange/ImportRun.h"
#include "foundation/ClaimedWork.h"
#include "foundation/NameUtils.h"
#include "foundation/XArena.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XItemBuilder.h"
#include "foundation/XLabel.h"
#include "foundation/XLabelBuilder.h"
#include "platform/Strings.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/Model.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QThread>
#include <exception>
#include <nlohmann/json.hpp>

namespace {

// Stands in for a null name only: an empty, non-null name makes a label of its own.
const QString unknownLabelName = QStringLiteral("Unknown");
const QString grayColor = QStringLiteral("gray");

// What the wizard's log shows of an item: never the value of a hidden field.
QString logDescription(const XItem &item) {
    // The item arrives as a plain XItem, so its element's name decides how it is read, not its C++
    // type.
    if (item.element() && item.element()->name() == XCard::elementName) {
        const XCard card(item.element());
        QString text = QStringLiteral("Card: '%1'").arg(card.title());
        for (const XFieldPtr &field : card.fields()) {
            if (!field->hasValue())
                continue;
            // A one-time password is masked even when its field is not marked hidden. The mask has
            // eight characters whatever the value, so the log does not give away its length
            // either.
            const bool hidden = field->isHidden() || field->isOneTimePassword();
            // Both texts go into one arg() call, which replaces them together: a field name that
            // itself holds "%2" stays as it is, where chained calls would put the value into it.
            text +=
                QStringLiteral("\n  %1: %2").arg(field->name(), hidden ? QString(8, QChar(0x2219)) : field->value());
        }
        return text;
    }
    if (item.element() && item.element()->name() == XLabel::elementName)
        return XLabel(item.element()).niceDescription();
    return item.niceDescription();
}

} // namespace

ImportFormat::ImportFormat() = default;
ImportFormat::~ImportFormat() = default;

// "gray" is one of the nine, so a gray label may have got its colour from the cycle as well as
// from the fallback in colorOfLabel().
const QStringList &ImportFormat::colorCycle() {
    static const QStringList colors{QStringLiteral("blue"),    QStringLiteral("green"), QStringLiteral("yellow"),
                                    QStringLiteral("purple"),  QStringLiteral("gray"),  QStringLiteral("orange"),
                                    QStringLiteral("crimson"), QStringLiteral("red"),   QStringLiteral("dark_green")};
    return colors;
}

// Clearing m_limitError is what lets conversions succeed again: once a limit was passed, each
// further file of the same run fails with that error.
void ImportFormat::reset() {
    m_labels.clear();
    m_labelColors.clear();
    m_usedItemIds.clear();
    m_cardCount = 0;
    m_limitError = Error();
}

// The document, the logger and the log counters belong to this one file, while labels, used ids
// and the card count carry over to the next file of the run. The logger and the document are let
// go at the end, so the format keeps neither between files.
bool ImportFormat::convertData(const QByteArray &data, std::shared_ptr<XDatabase> database, const QString &fileName,
                               Error *error, Logger logger) {
    m_database = std::move(database);
    m_logger = std::move(logger);
    // "/tmp/My.Export.csv" gives "My": first the part after the last "/", then what comes before
    // the first ".".
    m_fileName = fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    m_listedItems = 0;
    m_unlistedItems = 0;
    const QByteArray sanitized = sanitizeData(data);
    bool result = convertData(sanitized, fileName, error);
    // Must come before m_database is let go: the last, partly filled batch and those still with
    // workers reach the document only here.
    flushCards();
    if (m_unlistedItems > 0)
        logMessage(Strings::localized(QStringLiteral("import_log_unlisted_items")).arg(m_unlistedItems));
    // A passed limit overrules the format's own result and error. The format does not notice it,
    // since addCard() and addLabel() merely return 0, so it may well have returned true.
    if (!m_limitError.isNull()) {
        setError(error, m_limitError);
        result = false;
    }
    m_logger = nullptr;
    m_database.reset();
    return result;
}

// Keeps the first limit passed and ignores later calls, which come once for each further card or
// new label.
void ImportFormat::passLimit(qsizetype limit, const char *what) {
    if (m_limitError.isNull()) {
        m_limitError = Error(ImportRun::errorDomain, 0,
                             QStringLiteral("The import holds more than %1 %2, more than one import may add: split "
                                            "the file and import the parts one by one")
                                 .arg(QLocale::c().toString(qlonglong(limit)), QLatin1String(what)));
    }
}

// A format overrides this overload when it needs the file name, and the shorter one otherwise.
bool ImportFormat::convertData(const QByteArray &data, const QString &, Error *error) {
    return convertData(data, error);
}

bool ImportFormat::convertData(const QByteArray &, Error *) {
    return false;
}

qint32 ImportFormat::addLabel(const QString &name) {
    const QString labelName = name.isNull() ? unknownLabelName : name;
    const auto found = m_labels.constFind(labelName);
    // Looked up before the limit is checked, so labels already made can still be used when the
    // table is full.
    if (found != m_labels.constEnd())
        return *found;
    if (m_labels.size() >= m_maxLabels) {
        passLimit(m_maxLabels, "labels");
        return 0;
    }
    XLabelBuilder builder;
    builder.setName(labelName);
    // Adding a label drains the pending cards first, so the document holds them ahead of it.
    const qint32 labelId = addItem(*builder.build());
    m_labels.insert(labelName, labelId);
    m_labelColors.insert(labelId, nextColor());
    return labelId;
}

qint32 ImportFormat::addCard(const XCard &card) {
    // With a limit of 2, the third call adds nothing and returns 0. Only cards that come through
    // here are counted; a direct call to addItem() is not.
    if (m_cardCount >= m_maxCards) {
        passLimit(m_maxCards, "cards");
        return 0;
    }
    ++m_cardCount;
    return addItem(card);
}

// The id of a card is valid at once, but the card itself may still be waiting in a batch, so it
// can't be looked up in the document yet. Without a document nothing is batched or stored: the
// item is only stamped, logged and given its id.
qint32 ImportFormat::addItem(const XItem &item) {
    const qint32 itemId = freshItemId();
    if (m_database && item.element()->hasName(XCard::elementName)) {
        // The element never changes: a worker may read it while the conversion goes on.
        m_pendingCards.emplace_back(item.element(), itemId);
        if (m_pendingCards.size() >= cardBatchSize)
            submitCards();
        // What the log shows of a card does not depend on its id or stamps.
        if (listsNextItem())
            m_logger(logDescription(item));
        return itemId;
    }
    XItemBuilder builder(item);
    builder.setItemId(itemId);
    const XItemPtr built = builder.build();
    if (m_database) {
        // Keeps the order: with two cards pending, a label sends them off as a batch of two, waits
        // for all batches and only then goes in. A format that alternates labels and cards
        // therefore gains little from the workers.
        flushCards();
        m_database->addItem(*built);
    }
    // Describing an item is the costly part of a large conversion; only a listener needs it.
    if (listsNextItem())
        m_logger(logDescription(*built));
    return itemId;
}

// Converting a million cards must neither take minutes nor hold gigabytes: a card as the builders
// leave it keeps every node, attribute list and text in allocations of its own, several times the
// size of its text. A worker therefore stamps each card with its id and copies it into an arena of
// the batch, laid out as a parsed document is, while the conversion goes on; the built copies are
// freed as soon as the batch is in the document.
struct ImportFormat::CardBatch : ClaimedWork {
    std::vector<std::pair<XElementPtr, qint32>> cards;
    // The cards as they were built, freed by the converting thread that made them: memory freed on
    // another thread goes back to its maker's heap under that heap's lock, which the converting
    // thread takes for every allocation.
    std::vector<XElementPtr> asBuilt;
    std::shared_ptr<XArena> arena = std::make_shared<XArena>();
    std::exception_ptr failure;

    // Prepares the batch unless it is done, and hands on what it threw.
    void prepared() {
        // Once this returns the batch is done, so failure and cards can be read without a lock.
        complete();
        if (failure)
            std::rethrow_exception(failure);
    }

protected:
    void run() override {
        // Whatever is thrown is kept and rethrown by prepared(), so that it surfaces on the
        // converting thread instead of in a worker.
        try {
            asBuilt.reserve(cards.size());
            for (auto &[card, itemId] : cards) {
                // Holds a second reference before card is overwritten below; otherwise that
                // assignment could free the built card here, on the worker.
                asBuilt.push_back(card);
                XItemBuilder builder(*card);
                builder.setItemId(itemId);
                const XItemPtr built = builder.build();
                card = std::static_pointer_cast<const XElement>(
                    arena->share(XElement::copyIntoArena(*arena, *built->element())));
            }
            arena->endReading();
        } catch (...) {
            failure = std::current_exception();
        }
    }
};

void ImportFormat::submitCards() {
    if (m_pendingCards.empty())
        return;
    auto batch = std::make_shared<CardBatch>();
    batch->cards = std::move(m_pendingCards);
    // A moved-from vector is valid but its content is unspecified; clear() makes it surely empty
    // for the next cards.
    m_pendingCards.clear();
    // As many batches in flight as cores, so that the built copies waiting stay few.
    const size_t inFlight = size_t(std::max(2, QThread::idealThreadCount()));
    // With eight cores, a ninth batch first waits for the oldest and appends it, so at most eight
    // batches of 1024 cards are in flight. Taking the front keeps the cards in the order they
    // came.
    while (m_batches.size() >= inFlight) {
        const std::shared_ptr<CardBatch> oldest = m_batches.front();
        m_batches.pop_front();
        appendBatch(*oldest);
    }
    m_batches.push_back(batch);
    // A busy pool leaves the batch to this thread, which takes it up when it needs its cards.
    batch->offer();
}

void ImportFormat::flushCards() {
    submitCards();
    while (!m_batches.empty()) {
        const std::shared_ptr<CardBatch> oldest = m_batches.front();
        m_batches.pop_front();
        appendBatch(*oldest);
    }
}

void ImportFormat::appendBatch(CardBatch &batch) {
    batch.prepared();
    batch.asBuilt.clear();
    if (!m_database)
        return;
    for (const auto &card : batch.cards)
        m_database->addItem(XItem(card.first));
}

// The loop is needed because the model can't know ids given to cards and labels of this run, and
// might offer one again. The random range leaves out its upper bound and starts at 1000, so it
// never gives the 0 that stands for a refused item.
qint32 ImportFormat::freshItemId() {
    if (!m_source)
        m_source = DataSourceFactory::currentSource();
    const std::shared_ptr<Model> model = m_source ? m_source->model() : nullptr;
    qint32 itemId = 0;
    do {
        // Without a database (a conversion run on its own) any id of the same range serves.
        itemId = model ? model->freeItemId() : QRandomGenerator::global()->bounded(1000, 0x7fffffff);
    } while (m_usedItemIds.contains(itemId));
    m_usedItemIds.insert(itemId);
    return itemId;
}

QString ImportFormat::nextColor() {
    const QStringList &colors = colorCycle();
    // The position only grows and wraps by the remainder: at 10, with nine colours, the index is
    // 1, "green".
    const QString color = colors.at(m_currentColor % colors.size());
    ++m_currentColor;
    return color;
}

QString ImportFormat::colorOfLabel(qint32 labelId) const {
    return m_labelColors.value(labelId, grayColor);
}

// The first test that matches wins, so the order matters: a name that passes both the one-time
// password and the password test becomes "one_time_password".
QString ImportFormat::guessFieldType(const QString &fieldName) const {
    if (fieldName.isEmpty())
        return XField::defaultType;
    if (NameUtils::isUsername(fieldName))
        return QStringLiteral("login");
    if (NameUtils::isOneTimePassword(fieldName))
        return QStringLiteral("one_time_password");
    if (NameUtils::isPassword(fieldName))
        return QStringLiteral("password");
    if (NameUtils::isUrl(fieldName))
        return QStringLiteral("website");
    if (NameUtils::isCcPin(fieldName))
        return QStringLiteral("pin");
    if (NameUtils::isPhoneNumber(fieldName))
        return QStringLiteral("phone");
    if (NameUtils::isExpiry(fieldName))
        return QStringLiteral("date");
    return XField::defaultType;
}

std::optional<QStringList> ImportFormat::utf8Lines(const QByteArray &data, Error *error) {
    // Stateless makes a sequence cut off at the end of the data an error, rather than something
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work when its result is turned into a QString, so hasError() means
    // something only after this line.
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        setError(error, Error(ImportRun::errorDomain, 0, QStringLiteral("The file is not UTF-8 text")));
        return std::nullopt;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

JsonUtils::Json ImportFormat::parseJson(const QByteArray &data, Error *error) {
    try {
        return JsonUtils::Json::parse(data.constBegin(), data.constEnd());
    } catch (const JsonUtils::Json::exception &exception) {
        setError(error, Error(QStringLiteral("json_error"), exception.id, QString::fromUtf8(exception.what())));
    }
    // Discarded marks a failure and differs from a JSON null, which is what a file holding just
    // "null" gives.
    return JsonUtils::Json(JsonUtils::Json::value_t::discarded);
}

JsonUtils::Json ImportFormat::parseJsonObject(const QByteArray &data, Error *error) {
    JsonUtils::Json root = parseJson(data, error);
    // A discarded root is passed on as it is, so the parser's more exact error is not replaced by
    // the general one below.
    if (root.is_discarded() || root.is_object())
        return root;
    setError(error, Error(ImportRun::errorDomain, 0, QStringLiteral("The file does not hold the expected data")));
    return JsonUtils::Json(JsonUtils::Json::value_t::discarded);
}

// No text gives a null string, while a JSON "" gives an empty, non-null one. addLabel() tells the
// two apart.
QString ImportFormat::jsonText(const JsonUtils::Json *value) {
    if (!value || !value->is_string())
        return QString();
    return QString::fromStdString(value->get_ref<const std::string &>());
}

QString ImportFormat::jsonText(const JsonUtils::Json &object, const std::string &key) {
    return jsonText(JsonUtils::jsonObjectForKey(object, key));
}

qint64 ImportFormat::jsonInteger(const JsonUtils::Json *value) {
    if (!value)
        return 0;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // Converting a double outside the range of qint64 is undefined, so the bounds lie just
        // inside 2^63. 12.9 gives 12, 1e19 gives 0, and NaN fails both comparisons and gives 0
        // too.
        return number > -9.2e18 && number < 9.2e18 ? qint64(number) : 0;
    }
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    // The whole trimmed text must be an integer: " 42 " gives 42, "4.5" gives 0.
    if (value->is_string())
        return jsonText(value).trimmed().toLongLong();
    return 0;
}

QString ImportFormat::databaseFieldName(const char *key) {
    return Strings::localized(QLatin1String(key), Strings::databaseTable);
}

// Only A to Z and a to z count as letters with a case here. "accountPIN" gives "Account PIN", and
// "first_name" gives "First name" with underscoresAsSpaces.
QString ImportFormat::wordsFromKey(const QString &key, bool underscoresAsSpaces) {
    auto isUpper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    QString words;
    words.reserve(key.size() * 2);
    for (qsizetype i = 0; i < key.size(); ++i) {
        QChar c = key.at(i);
        if (i == 0) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        } else if (underscoresAsSpaces && c == QLatin1Char('_')) {
            c = QLatin1Char(' ');
        } else if (isUpper(c) && !isUpper(words.back())) {
            words += QLatin1Char(' ');
        }
        words += c;
    }
    return words;
}

// Pairs with an index outside the table are ignored, and of two pairs with the same index the
// later one wins.
QStringList ImportFormat::symbolTable(qsizetype count, std::initializer_list<std::pair<int, const char *>> entries) {
    QStringList symbols(count);
    for (const auto &[index, symbol] : entries) {
        if (index >= 0 && index < count)
            symbols[index] = QString::fromLatin1(symbol);
    }
    return symbols;
}

// The index may come straight from a file, so a negative or too large one gives a null string,
// meaning no symbol.
QString ImportFormat::symbolAtIndex(qint64 index) const {
    if (index < 0 || index >= m_symbols.size())
        return QString();
    return m_symbols.at(index);
}

// Counts as it answers, so it must be called once per item. Of 10,005 items the first 10,000 give
// true, and the closing line reports the other 5.
bool ImportFormat::listsNextItem() {
    if (!m_logger)
        return false;
    if (m_listedItems < maxListedItems) {
        ++m_listedItems;
        return true;
    }
    ++m_unlistedItems;
    return false;
}

void ImportFormat::logMessage(const QString &message) {
    if (m_logger)
        m_logger(message);
}
