/*
 * Chooses the line under a card's title. Without a query it is the labels or the login; with one
 * it is a preview of the match or the login, as the settings say. The settings are read on each
 * call and nothing is cached, so a changed setting takes effect the next time a row's text is
 * asked for.
 */
#include "mainwindow/CardListCellModel.h"

#include "foundation/MiscUtils.h"
#include "foundation/SearchUtils.h"
#include "foundation/SettingsModel.h"
#include "storage/Model.h"

#include <QCollator>
#include <algorithm>

CardListCellModel::Line CardListCellModel::lineForCard(const Model *model, const XCard &card,
                                                       const QString &searchQuery) {
    const SettingsModel &settings = SettingsModel::instance();
    if (searchQuery.isEmpty())
        return {settings.cardsSubtitle() == 0 ? cardLabels(model, card) : cardLogin(card), false};
    // Any value but 0 shows the login during a search too, still marked as a preview.
    if (settings.searchPreview() != 0)
        return {cardLogin(card), true};
    QString text = card.previewForSearchWords(SearchUtils::searchWordsFromQuery(searchQuery)).value_or(QString());
    // Without preview text the labels step in, but only if the search covers labels; otherwise the
    // line stays blank.
    if (text.isEmpty() && settings.isSearchByLabels())
        text = cardLabels(model, card);
    return {text, true};
}

QString CardListCellModel::cardLabels(const Model *model, const XCard &card) {
    // A null model is accepted and gives no labels.
    if (!model || !card.hasLabelIds())
        return QString();
    QStringList names = model->cardLabelNames(card);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names.join(QStringLiteral(", "));
}

QString CardListCellModel::cardLogin(const XCard &card) {
    // A login that is present but empty counts as missing, so the fields below get their turn.
    if (const std::optional<QString> login = card.login(); login && !login->isEmpty())
        return *login;
    // Field order decides, not kind: a number field standing before an e-mail field wins.
    for (const XFieldPtr &field : card.fields()) {
        if (!field->hasValue())
            continue;
        if (field->isEmail() || field->isLogin())
            return field->value();
        if (field->isNumber())
            return MiscUtils::formatCreditCardNumber(field->value());
    }
    return card.website().value_or(QString());
}
