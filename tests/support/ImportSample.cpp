/*
 * Turns import files into one text line per card for comparison in tests. The convert functions
 * lead to convertPaths(), which runs the import, keeps its log and error, and describes the cards
 * of the resulting document. Sample files are looked up in the test data, while raw bytes first go
 * through a temporary file. expectImportCases() drives this for a table of cases and compares the
 * lines by position.
 */
#include "support/ImportSample.h"

#include "exchange/ImportFormat.h"
#include "exchange/ImportFormatFactory.h"
#include "exchange/ImportRun.h"
#include "foundation/XCard.h"
#include "foundation/XDatabase.h"
#include "foundation/XLabel.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Works on a copy and keeps a card on one line; a Windows line break shows as <CR><LF>.
QString escaped(const QString &text) {
    return QString(text).replace(u'\n', QStringLiteral("<LF>")).replace(u'\r', QStringLiteral("<CR>"));
}

QString describe(const XCard &card, const QHash<qint32, QString> &labelNames) {
    QStringList parts{card.title()};
    if (card.type() != XCard::cardType)
        parts << QStringLiteral("type:") + card.type();
    if (card.symbol() != QLatin1String("default"))
        parts << QStringLiteral("symbol:") + card.symbol();
    if (card.color() != QLatin1String("gray"))
        parts << QStringLiteral("color:") + card.color();
    if (card.hasStar())
        parts << QStringLiteral("star");
    if (card.isArchived())
        parts << QStringLiteral("archived");
    QStringList labels;
    // A label id with no matching label item shows as "?", so a dangling reference is visible in
    // the comparison.
    for (const qint32 labelId : card.labelIds())
        labels << labelNames.value(labelId, QStringLiteral("?"));
    if (!labels.isEmpty())
        parts << QStringLiteral("labels:") + labels.join(u',');
    if (card.hasNotes())
        parts << QStringLiteral("notes:") + escaped(card.notes());
    for (const XFieldPtr &field : card.fields()) {
        QString type = field->type();
        if (!field->autofill().isEmpty())
            type += u',' + field->autofill();
        // The three-argument arg() substitutes in one pass, so a "%1" inside a field name or value
        // stays as it is.
        parts << QStringLiteral("%1(%2)=%3").arg(field->name(), type, escaped(field->value()));
    }
    return parts.join(QStringLiteral(" | "));
}

ImportSample convertPaths(ImportFormat &format, const QStringList &paths) {
    ImportSample sample;
    sample.document = ImportRun::convertFiles(
        format, paths, [&sample](const QString &line) { sample.log << line; }, &sample.error);
    sample.ok = sample.document != nullptr;
    // After a failed run the cards stay empty, but the log and error collected so far are
    // returned.
    if (!sample.ok)
        return sample;
    // Cards hold only label ids, so the names must be gathered before any card is described.
    QHash<qint32, QString> labelNames;
    for (const XItemPtr &item : sample.document->itemsWithName(XLabel::elementName))
        labelNames.insert(item->itemId(), XLabel(item->element()).name());
    for (const XItemPtr &item : sample.document->itemsWithName(XCard::elementName))
        sample.cards << describe(XCard(item->element()), labelNames);
    return sample;
}

} // namespace

// The returned pointer is still owned by the factory. ADD_FAILURE does not stop the test, so
// callers must handle null.
ImportFormat *ImportSample::format(const QString &displayName) {
    for (const auto &format : ImportFormatFactory::instance().formats()) {
        if (format->name() == displayName)
            return format.get();
    }
    ADD_FAILURE() << "no import format " << displayName.toStdString();
    return nullptr;
}

ImportSample ImportSample::convert(ImportFormat &format, const QStringList &files) {
    QStringList paths;
    for (const QString &file : files)
        paths << testDataPath(QStringLiteral("import/") + file);
    return convertPaths(format, paths);
}

ImportSample ImportSample::convert(const QString &displayName, const QStringList &files) {
    ImportFormat *found = format(displayName);
    // An unknown format gives a default sample, whose ok is false.
    return found ? convert(*found, files) : ImportSample();
}

ImportSample ImportSample::convertBytes(ImportFormat &format, const QByteArray &data, const QString &fileName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    // Closing flushes the buffered bytes, so the import reads the whole file. The temporary
    // directory is removed only when this function returns, after the conversion.
    file.close();
    return convertPaths(format, {path});
}

std::vector<std::string> ImportSample::cardLines() const {
    std::vector<std::string> lines;
    for (const QString &card : cards)
        lines.push_back(card.toStdString());
    return lines;
}

void expectImportCases(const std::vector<ImportCase> &cases) {
    for (const ImportCase &row : cases) {
        const std::unique_ptr<ImportFormat> format = row.make();
        SCOPED_TRACE(format->name().toStdString() + ": " + row.files.join(u' ').toStdString());
        const ImportSample sample = ImportSample::convert(*format, row.files);
        // ASSERT_TRUE returns from this function, so a failed conversion also skips the remaining
        // rows, while a card mismatch lets them run.
        ASSERT_TRUE(sample.ok) << sample.error.toString().toStdString();
        const std::vector<std::string> lines = sample.cardLines();
        EXPECT_EQ(lines.size(), row.cards.size());
        for (size_t i = 0; i < std::max(lines.size(), row.cards.size()); ++i)
            EXPECT_EQ(i < lines.size() ? lines[i] : std::string("<none>"),
                      i < row.cards.size() ? row.cards[i] : std::string("<none>"))
                << "card " << i;
    }
}
