/*
 * Turns cards into XML, CSV or text and writes them to one file. The constructors gather cards and
 * labels up front, so execute() needs the live model only for the whole-database XML document and
 * for reporting the outcome. execute() picks a writer by extension; each writer builds its whole
 * content in memory before writeFile() stores it. Success and failure then each lead to one call
 * on the model, while a model that is gone or not loaded gets neither.
 */
#include "exchange/ExportCardsTask.h"

#include "exchange/ExportImportModel.h"
#include "foundation/CsvUtils.h"
#include "foundation/XDatabase.h"
#include "storage/AtomicFile.h"
#include "storage/LocalModel.h"
#include "storage/Model.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

namespace {

const QString separatorLine(30, QLatin1Char('-'));

} // namespace

ExportCardsTask::ExportCardsTask(const LocalModel &databaseModel, std::optional<QList<XCardPtr>> cards, QString path,
                                 QString ext)
    : ExportCardsTask(databaseModel.name(), std::move(cards), {}, std::move(path), std::move(ext)) {
    // The delegated constructor has already moved the parameters away, so from here on the members
    // m_cards and m_ext must be read instead.
    const std::shared_ptr<Model> model = databaseModel.model();
    if (!model)
        return;
    // For XML, a missing list is kept as the sign that tells execute() to export the whole
    // document. CSV and text have no such path and need a real list.
    if (!m_cards && m_ext != xmlExt)
        m_cards = liveCards(model->cards());
    m_labels = model->labels();
}

ExportCardsTask::ExportCardsTask(QString databaseName, std::optional<QList<XCardPtr>> cards, QList<XLabelPtr> labels,
                                 QString path, QString ext)
    : DatabaseTask(std::move(databaseName)), m_cards(std::move(cards)), m_labels(std::move(labels)),
      m_path(std::move(path)), m_ext(std::move(ext)) {
    setTheWhat(Storage::TaskCode::Export);
}

// Titles are compared case-folded, so "bank" and "Bank" count as equal; the stable sort then keeps
// such cards in the order they came in.
QList<XCardPtr> ExportCardsTask::liveCards(const QList<XCardPtr> &cards) {
    QList<XCardPtr> live;
    for (const XCardPtr &card : cards) {
        if (!card->isTemplate() && !card->isDeleted() && !card->isArchived())
            live.append(card);
    }
    std::stable_sort(live.begin(), live.end(), [](const XCardPtr &a, const XCardPtr &b) {
        return QString::localeAwareCompare(a->title().toCaseFolded(), b->title().toCaseFolded()) < 0;
    });
    return live;
}

void ExportCardsTask::execute() {
    const auto model = std::dynamic_pointer_cast<ExportImportModel>(databaseModel());
    if (!model || !model->isLoaded())
        return;

    Error error;
    bool written = false;
    // A list that is present but empty still takes the card path and gives a document without
    // cards. Only a missing list means the whole database.
    if (m_ext == xmlExt)
        written = m_cards ? exportCardsAsXml(&error) : exportDatabase(&error);
    else if (m_ext == csvExt)
        written = exportCardsAsCsv(&error);
    else if (m_ext == txtExt)
        written = exportCardsAsTxt(&error);
    else
        error = Error(AtomicFile::errorDomain, 0, QStringLiteral("Unknown export format '%1'").arg(m_ext));

    if (written)
        model->exportDatabaseDidCompleteWithPath(m_path);
    else
        model->exportDatabaseDidFailWithError(error.description);
}

// Writes only labels that some exported card uses. With cards labelled {1, 3} and {3} and labels
// 1, 2 and 3 in m_labels, labels 1 and 3 are written.
QByteArray ExportCardsTask::cardsAsXml() const {
    XDatabase document;
    QSet<qint32> labelIds;
    for (const XCardPtr &card : m_cards.value_or(QList<XCardPtr>())) {
        document.addItem(*card);
        for (const qint32 labelId : card->labelIds())
            labelIds.insert(labelId);
    }
    for (const XLabelPtr &label : m_labels) {
        if (labelIds.contains(label->itemId()))
            document.addItem(*label);
    }
    return document.data();
}

QByteArray ExportCardsTask::cardsAsCsv() const {
    QString text;
    QString header;
    const QStringList names{QStringLiteral("Title"), QStringLiteral("Login"), QStringLiteral("Password"),
                            QStringLiteral("URL"),   QStringLiteral("Notes"), QStringLiteral("OTP")};
    // The flag is true for all columns but the last (i = 5 of six), the same pattern as in the
    // rows below.
    for (qsizetype i = 0; i < names.size(); ++i)
        CsvUtils::appendCsvField(header, names.at(i), i + 1 < names.size());
    CsvUtils::appendLine(text, header);
    for (const XCardPtr &card : m_cards.value_or(QList<XCardPtr>())) {
        const std::optional<QString> password = card->password();
        // Only a card with no password value at all is left out; one whose password is present but
        // empty still gets a row.
        if (!password)
            continue;
        QString line;
        // The order of these calls must match the names in the header, or values land under the
        // wrong column.
        CsvUtils::appendCsvField(line, card->title(), true);
        CsvUtils::appendCsvField(line, card->login(), true);
        CsvUtils::appendCsvField(line, password, true);
        CsvUtils::appendCsvField(line, card->website(), true);
        CsvUtils::appendCsvField(line, card->notes(), true);
        CsvUtils::appendCsvField(line, card->oneTimePassword(), false);
        CsvUtils::appendLine(text, line);
    }
    return text.toUtf8();
}

QByteArray ExportCardsTask::cardsAsTxt() const {
    QString text;
    for (const XCardPtr &card : m_cards.value_or(QList<XCardPtr>())) {
        CsvUtils::appendLine(text, separatorLine);
        CsvUtils::appendLine(text, card->title());
        CsvUtils::appendLine(text, separatorLine);
        for (const XFieldPtr &field : card->fields()) {
            // Both arguments go into one arg() call, which replaces in a single pass, so a "%2"
            // inside a field name stays as text.
            if (field->hasValue())
                CsvUtils::appendLine(text, QStringLiteral("%1: %2").arg(field->name(), field->value()));
        }
        if (card->hasNotes()) {
            CsvUtils::appendLine(text, QStringLiteral("NOTES"));
            CsvUtils::appendLine(text, card->notes());
            CsvUtils::appendLine(text, QString());
        }
        CsvUtils::appendLine(text, QString());
    }
    return text.toUtf8();
}

bool ExportCardsTask::exportCardsAsXml(Error *error) {
    return writeFile(cardsAsXml(), error);
}

bool ExportCardsTask::exportDatabase(Error *error) {
    const auto model = std::dynamic_pointer_cast<ExportImportModel>(databaseModel());
    if (!model)
        return false;
    const std::shared_ptr<XDatabase> document = model->getDatabase();
    const QByteArray data = document ? document->data() : QByteArray();
    // The document is turned into bytes before it is released, so the file is written without
    // holding it.
    model->releaseDatabaseAndNotifyUpdate(false);
    return writeFile(data, error);
}

bool ExportCardsTask::exportCardsAsCsv(Error *error) {
    return writeFile(cardsAsCsv(), error);
}

bool ExportCardsTask::exportCardsAsTxt(Error *error) {
    return writeFile(cardsAsTxt(), error);
}

// The temporary name is hidden and random: "cards.xml" gives ".cards.xml.<hex digits>.tmp". The
// 64-bit number keeps two exports to the same path from sharing a temporary file.
bool ExportCardsTask::writeFile(const QByteArray &data, Error *error) const {
    const QString tempName = QStringLiteral(".%1.%2.tmp")
                                 .arg(QFileInfo(m_path).fileName())
                                 .arg(QRandomGenerator::global()->generate64(), 0, 16);
    return AtomicFile::write(m_path, data, tempName, error);
}
