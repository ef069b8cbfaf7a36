/*
 * Builds from a card the row list, the button states and the message texts that its view needs.
 * Nothing is kept between calls, so a row list fits only the card as it was when the list was
 * built. Rows refer to fields, images and files by index, and the view looks the content up in the
 * card.
 */
#include "mainwindow/ViewCardModel.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"

#include <QCollator>
#include <QDateTime>
#include <algorithm>

namespace {
constexpr int headerHeight = 85;
constexpr int passwordHeight = 72;
constexpr int fieldHeight = 50;
constexpr int notesPromptHeight = 22;
constexpr int fileHeight = 44;
constexpr int footerHeight = 60;
} // namespace

QList<ViewCardModel::Row> ViewCardModel::rowsForCard(const XCardPtr &card) {
    QList<Row> rows;
    if (!card)
        return rows;
    rows << Row{RowKind::Header, -1, headerHeight};
    const QList<XFieldPtr> fields = card->fields();
    for (int i = 0; i < fields.size(); ++i) {
        const XField &field = *fields.at(i);
        // A skipped field leaves a gap in the indexes: of three fields with the second one empty,
        // the rows carry 0 and 2, which are still the places in card->fields().
        if (!card->isTemplate() && !field.hasValue())
            continue;
        // Tested before isPassword(), so a field that is both gets the lower one-time-password
        // row.
        if (field.isOneTimePassword())
            rows << Row{RowKind::OneTimePasswordField, i, fieldHeight};
        else if (field.isPassword())
            rows << Row{RowKind::PasswordField, i, passwordHeight};
        else
            rows << Row{RowKind::Field, i, fieldHeight};
    }
    if (card->hasNotes()) {
        if (card->type() != XCard::noteType)
            rows << Row{RowKind::NotesPrompt, -1, notesPromptHeight};
        rows << Row{RowKind::Notes, -1, 0};
    }
    const qsizetype images = card->images().size();
    for (int i = 0; i < images; ++i)
        rows << Row{RowKind::Image, i, 0};
    const qsizetype files = card->files().size();
    for (int i = 0; i < files; ++i)
        rows << Row{RowKind::File, i, fileHeight};
    rows << Row{RowKind::Footer, -1, footerHeight};
    return rows;
}

ViewCardModel::Buttons ViewCardModel::buttonsForCard(const XCardPtr &card) {
    Buttons buttons;
    if (!card)
        return buttons;
    const bool live = !card->isDeleted();
    buttons.edit = live;
    buttons.setLabels = live;
    buttons.share = live && !card->isTemplate();
    buttons.autofill = live && card->type() == XCard::cardType;
    // Reports the card's setting even when the card is deleted and the autofill button itself is
    // off.
    buttons.autofillOn = card->autofill() == 1;
    return buttons;
}

bool ViewCardModel::canStyleCard(const XCardPtr &card) {
    return card && !card->isDeleted();
}

bool ViewCardModel::canUseWebsiteIcon(const XCardPtr &card) {
    // canStyleCard() has to go first: it tests for a null card before website() is called on it.
    return canStyleCard(card) && card->website().has_value();
}

QString ViewCardModel::samePasswordMessage(const QStringList &domains) {
    if (domains.isEmpty())
        return QString();
    QStringList sorted = domains;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(sorted.begin(), sorted.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    // This line break ends the message and each domain brings another in front of it, which gives
    // the empty line in between and none at the end.
    QString text = Strings::localized(QStringLiteral("same_passwords_message")) + QLatin1Char('\n');
    for (const QString &domain : sorted)
        text += QLatin1Char('\n') + domain;
    return text;
}

QString ViewCardModel::expiringMessage(qint64 days) {
    return QStringLiteral("%1 %2").arg(Strings::localized(QStringLiteral("card_expiring_warning"))).arg(days);
}

QString ViewCardModel::stampText(const QString &promptKey, qint64 stampMs) {
    if (stampMs == 0)
        return QString();
    // Both places are filled in one pass, so a percent mark in the localized prompt is not taken
    // for a place.
    return QStringLiteral("%1 %2").arg(Strings::localized(promptKey),
                                       MiscUtils::timeStringFromDate(QDateTime::fromMSecsSinceEpoch(stampMs)));
}

int ViewCardModel::imageRowHeight(int width, const QSize &imageSize) {
    // isEmpty() holds as soon as one side is 0 or less, so the division by w below never meets a
    // 0.
    if (imageSize.isEmpty())
        return 10;
    const double w = imageSize.width();
    const double h = imageSize.height();
    // In a view 440 wide an 800 x 600 image would be 300 high and is cut to 200, so its row is
    // 210; a 100 x 50 image is not enlarged and gets 60. The step through float turns a value like
    // 99.99999999 into 100 before the fraction is cut off.
    const double fitted = std::min({(width - 40) * h / w, h, 200.0});
    return int(float(fitted)) + 10;
}
