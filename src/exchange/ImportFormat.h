#pragma once

#include "foundation/JsonUtils.h"
#include "foundation/XCard.h"
#include "foundation/XItem.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DataSource;
class XCardBuilder;
class XDatabase;

// The base of every import format: turns the export file of another program into labels and cards
// of an in-memory import document. The registry keeps one object per format for the whole process;
// each wizard run calls reset() once, then convertData() for each chosen file. Main thread only.
class ImportFormat {
public:
    // Receives the log lines of a conversion (the wizard's log page).
    using Logger = std::function<void(const QString &line)>;

    ImportFormat();
    virtual ~ImportFormat();
    ImportFormat(const ImportFormat &) = delete;
    ImportFormat &operator=(const ImportFormat &) = delete;

    // The label colour cycle, in order.
    static const QStringList &colorCycle();

    // The most cards and labels one run (reset() to reset()) adds. An imported card takes its text and
    // a few hundred bytes until it is merged and saved, and a 256 MiB file could hold millions: past a
    // limit the run fails with a message that says so, and adds nothing more, long before memory runs
    // out.
    static constexpr qsizetype defaultMaxCards = 1'000'000;
    static constexpr qsizetype defaultMaxLabels = 100'000;
    void setItemLimits(qsizetype maxCards, qsizetype maxLabels) {
        m_maxCards = maxCards;
        m_maxLabels = maxLabels;
    }

    bool isMultipleSelection() const { return m_multipleSelection; }
    // The import document, only while one file is converted.
    const std::shared_ptr<XDatabase> &database() const { return m_database; }
    QString name() const { return m_name; }
    // The one extension the open panel accepts (lower and upper case); empty accepts any file.
    QString ext() const { return m_ext; }
    QString instructions() const { return m_instructions; }
    // The converted file's name up to its first ".".
    QString fileName() const { return m_fileName; }
    const QHash<QString, qint32> &labels() const { return m_labels; }
    const QHash<qint32, QString> &labelColors() const { return m_labelColors; }
    qint64 currentColor() const { return m_currentColor; }

    // Start of a wizard run: empties the per-run tables. The colour cycle goes on from run to run.
    virtual void reset();

    // Converts one file into the import document; false with the format's error (or none).
    bool convertData(const QByteArray &data, std::shared_ptr<XDatabase> database, const QString &fileName, Error *error,
                     Logger logger);

    // Hooks.
    virtual QByteArray sanitizeData(const QByteArray &data) { return data; }
    virtual bool convertData(const QByteArray &data, const QString &fileName, Error *error);
    // The conversion proper; the base converts nothing and sets no error.
    virtual bool convertData(const QByteArray &data, Error *error);
    virtual QString sanitizeCardTitle(const QString &title) { return title; }
    virtual QString sanitizeCardNotes(const QString &notes) { return notes; }
    virtual QString sanitizeFieldName(const QString &name) { return name; }
    virtual QString sanitizeFieldValue(const QString &value) { return value; }
    virtual QString sanitizeLabelName(const QString &name) { return name; }
    // Source icon or category to symbol name; empty: no symbol.
    virtual QString sanitizeCardSymbol(const QString &) { return QString(); }
    virtual QString sanitizeFieldType(const QString &) { return XField::defaultType; }

    // Services. A null name stands for "Unknown"; one name gives one label per run.
    virtual qint32 addLabel(const QString &name);
    virtual qint32 addCard(const XCard &card);
    // Gives the item a fresh id, adds it to the import document and logs it. A card is stamped and
    // laid out compactly on another core, a batch at a time, while the conversion goes on;
    // every card is in the document before the next other item and by the end of the conversion, so
    // the document keeps the order the items came in.
    qint32 addItem(const XItem &item);
    QString nextColor();
    // "gray" for a label without a recorded colour.
    QString colorOfLabel(qint32 labelId) const;
    QString guessFieldType(const QString &fieldName) const;
    QString symbolAtIndex(qint64 index) const;
    void logMessage(const QString &message);
    // Whether the log lists the next item, which the caller then logs. Past the first maxListedItems
    // of a file the items are only counted, for one closing line: a million cards would make a log of
    // hundreds of megabytes that nobody reads, on the window's thread.
    static constexpr qsizetype maxListedItems = 10'000;
    bool listsNextItem();

    // Helpers the formats share.
    // The text's lines: "\r\n" counts as "\n", and a final line break gives a last, empty line.
    // None, with an error, for bytes that are not UTF-8.
    static std::optional<QStringList> utf8Lines(const QByteArray &data, Error *error);
    // The parsed JSON document, keeping the file's key order; discarded (with the reader's error when
    // one is asked for) when the bytes are not JSON.
    static JsonUtils::Json parseJson(const QByteArray &data, Error *error = nullptr);
    // The same for an export whose top level must be an object: discarded, with an error, for
    // anything else.
    static JsonUtils::Json parseJsonObject(const QByteArray &data, Error *error);
    // The text of a JSON value; empty for none, null and values that are no text.
    static QString jsonText(const JsonUtils::Json *value);
    static QString jsonText(const JsonUtils::Json &object, const std::string &key);
    // The integer value of a number, a numeric text or a boolean; 0 otherwise.
    static qint64 jsonInteger(const JsonUtils::Json *value);
    // The localised name of a standard field: the text of its key in the "database" table.
    static QString databaseFieldName(const char *key);
    // A key written in camel case as words: the first letter upper case and a space before every
    // upper-case letter that follows another character (cardholderName gives Cardholder Name, IBAN
    // stays IBAN). With underscoresAsSpaces, every later "_" is first written as a space.
    static QString wordsFromKey(const QString &key, bool underscoresAsSpaces = false);

protected:
    void setMultipleSelection(bool value) { m_multipleSelection = value; }
    void setName(const QString &name) { m_name = name; }
    void setExt(const QString &ext) { m_ext = ext; }
    void setInstructions(const QString &instructions) { m_instructions = instructions; }
    void setSymbols(const QStringList &symbols) { m_symbols = symbols; }
    // A symbol table of count entries, empty but for the given index-symbol pairs.
    static QStringList symbolTable(qsizetype count, std::initializer_list<std::pair<int, const char *>> entries);

private:
    struct CardBatch;
    // Cards handed to a worker together; a batch lays its cards out in an arena of its own.
    static constexpr size_t cardBatchSize = 1024;
    // Hands the cards waiting for a batch to a worker.
    void submitCards();
    // Every card handed out, in the document, in order.
    void flushCards();
    void appendBatch(CardBatch &batch);

    qint32 freshItemId();
    void passLimit(qsizetype limit, const char *what);

    bool m_multipleSelection = false;
    std::shared_ptr<XDatabase> m_database;
    QString m_name;
    QString m_ext;
    QString m_instructions;
    QStringList m_symbols;
    QHash<QString, qint32> m_labels;
    QHash<qint32, QString> m_labelColors;
    QString m_fileName;
    Logger m_logger;
    qint64 m_currentColor = 0;
    // Ids handed out in this run: the database model does not know them yet.
    QSet<qint32> m_usedItemIds;
    std::shared_ptr<DataSource> m_source;
    qsizetype m_maxCards = defaultMaxCards;
    qsizetype m_maxLabels = defaultMaxLabels;
    qsizetype m_cardCount = 0;
    // Items of the file being converted listed in the log, and those past the limit.
    qsizetype m_listedItems = 0;
    qsizetype m_unlistedItems = 0;
    // Set once a limit was passed in this run.
    Error m_limitError;
    // While one file is converted: cards built (with their new ids) but not yet handed to a worker,
    // and the batches handed out, oldest first.
    std::vector<std::pair<XElementPtr, qint32>> m_pendingCards;
    std::deque<std::shared_ptr<CardBatch>> m_batches;
};
