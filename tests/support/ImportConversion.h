#pragma once

#include "exchange/ImportFormat.h"
#include "foundation/XCard.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XLabel.h"

#include <QStringList>

// The outcome of converting one file with an import format into a fresh import document.
struct ImportConversion {
    bool ok = false;
    Error error;
    std::shared_ptr<XDatabase> document;
    QStringList log;

    QList<XCardPtr> cards() const {
        QList<XCardPtr> cards;
        for (const XItemPtr &item : document->itemsWithName(XCard::elementName))
            cards << std::make_shared<const XCard>(item->element());
        return cards;
    }
    QList<XLabelPtr> labels() const {
        QList<XLabelPtr> labels;
        for (const XItemPtr &item : document->itemsWithName(XLabel::elementName))
            labels << std::make_shared<const XLabel>(item->element());
        return labels;
    }
    QString labelName(qint32 labelId) const {
        for (const XLabelPtr &label : labels()) {
            if (label->itemId() == labelId)
                return label->name();
        }
        return QString();
    }
    // The names of the card's labels, outermost first.
    QStringList labelNames(const XCard &card) const {
        QStringList names;
        for (const qint32 labelId : card.labelIds())
            names << labelName(labelId);
        return names;
    }
};

// Converts the bytes as one file of a run (reset first unless told otherwise).
inline ImportConversion convertImport(ImportFormat &format, const QByteArray &data, bool reset = true,
                                      std::shared_ptr<XDatabase> document = nullptr) {
    if (reset)
        format.reset();
    ImportConversion result;
    result.document = document ? std::move(document) : std::make_shared<XDatabase>();
    result.ok = format.convertData(data, result.document, QStringLiteral("/tmp/export.file"), &result.error,
                                   [&result](const QString &line) { result.log << line; });
    return result;
}

// "name=value" of each field of the card, in order.
inline QStringList fieldTexts(const XCard &card) {
    QStringList texts;
    for (const XFieldPtr &field : card.fields())
        texts << field->name() + QLatin1Char('=') + field->value();
    return texts;
}

// The type of each field of the card, in order.
inline QStringList fieldTypes(const XCard &card) {
    QStringList types;
    for (const XFieldPtr &field : card.fields())
        types << field->type();
    return types;
}

// The symbol and type of a card that set neither.
inline QString defaultCardSymbol() {
    return XCardBuilder().build()->symbol();
}
inline QString defaultCardType() {
    return XCardBuilder().build()->type();
}
