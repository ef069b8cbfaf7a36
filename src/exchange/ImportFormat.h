#pragma once

#include "platform/Error.h"
#include "foundation/XCard.h"
#include "foundation/XItem.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DataSource;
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

    bool isMultipleSelection() const { return multipleSelection_; }
    // The import document, only while one file is converted.
    const std::shared_ptr<XDatabase> &database() const { return database_; }
    QString name() const { return name_; }
    // The one extension the open panel accepts (lower and upper case); empty accepts any file.
    QString ext() const { return ext_; }
    QString instructions() const { return instructions_; }
    // The converted file's name up to its first ".".
    QString fileName() const { return fileName_; }
    const QHash<QString, qint32> &labels() const { return labels_; }
    const QHash<qint32, QString> &labelColors() const { return labelColors_; }
    qint64 currentColor() const { return currentColor_; }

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
    // Gives the item a fresh id, adds it to the import document and logs it.
    qint32 addItem(const XItem &item);
    QString nextColor();
    // "gray" for a label without a recorded colour.
    QString colorOfLabel(qint32 labelId) const;
    QString guessFieldType(const QString &fieldName) const;
    QString symbolAtIndex(qint64 index) const;
    void logMessage(const QString &message);

protected:
    void setMultipleSelection(bool value) { multipleSelection_ = value; }
    void setName(const QString &name) { name_ = name; }
    void setExt(const QString &ext) { ext_ = ext; }
    void setInstructions(const QString &instructions) { instructions_ = instructions; }
    void setSymbols(const QStringList &symbols) { symbols_ = symbols; }

private:
    qint32 freshItemId();

    bool multipleSelection_ = false;
    std::shared_ptr<XDatabase> database_;
    QString name_;
    QString ext_;
    QString instructions_;
    QStringList symbols_;
    QHash<QString, qint32> labels_;
    QHash<qint32, QString> labelColors_;
    QString fileName_;
    Logger logger_;
    qint64 currentColor_ = 0;
    // Ids handed out in this run: the database model does not know them yet.
    QSet<qint32> usedItemIds_;
    std::shared_ptr<DataSource> source_;
};
