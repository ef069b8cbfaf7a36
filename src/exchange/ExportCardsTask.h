#pragma once

#include "foundation/XCard.h"
#include "foundation/XLabel.h"
#include "platform/Error.h"
#include "storage/DatabaseTask.h"

#include <QList>
#include <optional>

class LocalModel;

// Writes cards of a database to a file on the database's queue: as the database's own XML document
// ("xml"), as CSV ("csv") or as plain text ("txt"). Reports the written path or the error through
// the database model. Files are replaced atomically and created readable by the owner only. Does
// nothing for a database that is gone or not loaded.
class ExportCardsTask : public DatabaseTask {
public:
    static inline const QString xmlExt = QStringLiteral("xml");
    static inline const QString csvExt = QStringLiteral("csv");
    static inline const QString txtExt = QStringLiteral("txt");

    // Main thread. No cards means the whole database: the whole document for XML, else every card
    // that is neither a template, deleted nor archived.
    ExportCardsTask(const LocalModel &databaseModel, std::optional<QList<XCardPtr>> cards, QString path, QString ext);
    // The same with the cards and labels already taken.
    ExportCardsTask(QString databaseName, std::optional<QList<XCardPtr>> cards, QList<XLabelPtr> labels, QString path,
                    QString ext);

    const std::optional<QList<XCardPtr>> &cards() const { return m_cards; }
    const QList<XLabelPtr> &labels() const { return m_labels; }
    const QString &path() const { return m_path; }
    const QString &ext() const { return m_ext; }

    void execute() override;

    // The file contents, for the formats that do not need the live document.
    QByteArray cardsAsXml() const;
    QByteArray cardsAsCsv() const;
    QByteArray cardsAsTxt() const;

    // The cards a whole-database CSV or text export writes, in title order.
    static QList<XCardPtr> liveCards(const QList<XCardPtr> &cards);

private:
    bool exportCardsAsXml(Error *error);
    bool exportDatabase(Error *error);
    bool exportCardsAsCsv(Error *error);
    bool exportCardsAsTxt(Error *error);
    bool writeFile(const QByteArray &data, Error *error) const;

    std::optional<QList<XCardPtr>> m_cards;
    QList<XLabelPtr> m_labels;
    QString m_path;
    QString m_ext;
};
