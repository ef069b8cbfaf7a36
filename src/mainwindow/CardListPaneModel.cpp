/*
 * Connects the search field, the current label and the selection to the card list, and answers
 * which commands are allowed. Typed text goes into m_searchText and reaches the list through
 * applySearch(), at once or when m_searchTimer fires. A label change arrives through an observer
 * and may cancel the search. The query in force and the selection belong to the card list, so the
 * typed text here can run ahead of the query until the timer fires.
 */
#include "mainwindow/CardListPaneModel.h"

#include "foundation/SettingsModel.h"
#include "mainwindow/CardListStrategy.h"
#include "platform/Strings.h"
#include "shell/ClipboardModel.h"
#include "storage/CardListModel.h"
#include "storage/LabelListModel.h"
#include "storage/MLabel.h"
#include "storage/RecentModel.h"
#include "storage/StorageConstants.h"
#include "tools/OneTimePasswordModel.h"

#include <QPointer>

CardListPaneModel::CardListPaneModel(std::shared_ptr<CardListModel> cards, QObject *parent)
    : QObject(parent), m_cards(cards ? std::move(cards) : CardListModel::instance().shared_from_this()) {
    // Starts from the query already in force, so that the typed text and the list agree.
    m_searchText = m_cards->searchQuery();
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(searchDelayMs);
    connect(&m_searchTimer, &QTimer::timeout, this, &CardListPaneModel::searchTimerDidFire);
    QPointer<CardListPaneModel> self(this);
    // Registered after the card list's own observer, so the list is rebuilt for the new label first.
    labels().addObserver(
        m_observerToken,
        [self](int &, const Update &update) {
            if (self)
                self->currentLabelDidChange(update);
        },
        Storage::UpdateName::currentLabelChange);
}

CardListPaneModel::~CardListPaneModel() {
    // labels() goes through m_cards, which is still alive here since members are destroyed after
    // the destructor's body.
    labels().removeObserver(m_observerToken);
}

LabelListModel &CardListPaneModel::labels() const {
    return *m_cards->labelListModel();
}

// Typing "a" into an empty search applies at once. "ab" then starts the 150 ms timer and "abc"
// restarts it, so after a pause only "abc" is applied.
void CardListPaneModel::searchTextDidChange(const QString &text) {
    m_searchText = text;
    // Tests the query in force, not the previous text: if the field is emptied and a letter typed
    // before the timer fires, that letter still takes the delayed path.
    if (m_cards->searchQuery().isEmpty() && !text.isEmpty()) {
        // The first character of a new search: at once, in all cards when the search is global.
        m_searchTimer.stop();
        const qint32 label = labels().currentLabelId();
        // A search begun under one of these four labels stays there even when searches are global.
        const bool keepsLabel = label == LabelId::allCards || label == LabelId::templates ||
                                label == LabelId::archived || label == LabelId::trash;
        if (SettingsModel::instance().isGlobalSearch() && !keepsLabel)
            labels().setCurrentLabelId(LabelId::allCards);
        applySearch(text);
        return;
    }
    m_searchTimer.start();
}

// May be called directly while the timer is running; stopping it keeps the same text from being
// applied a second time.
void CardListPaneModel::searchTimerDidFire() {
    m_searchTimer.stop();
    // An emptied field ends the search with an empty query.
    applySearch(m_searchText.isNull() ? QStringLiteral("") : m_searchText);
}

void CardListPaneModel::applySearch(const QString &query) {
    m_cards->setSearchQuery(query);
}

// The timer is stopped first, or a pending edit could bring a query back after the cancel. The
// signal comes last, when both the typed text and the query have been cleared.
void CardListPaneModel::cancelSearch() {
    m_searchTimer.stop();
    m_searchText.clear();
    m_cards->setSearchQuery(QString());
    Q_EMIT searchFieldTextChanged(QString());
}

// The typed text is tested besides the query in force, so text not yet applied is dropped as well.
// All cards is exempt, which lets searchTextDidChange() switch to that label without cancelling
// the search it is starting.
void CardListPaneModel::currentLabelDidChange(const Update &) {
    // A global search belongs to all cards: another label ends it. Otherwise the query stays and
    // applies within the new label.
    if (SettingsModel::instance().isGlobalSearch() && labels().currentLabelId() != LabelId::allCards &&
        (!m_cards->searchQuery().isEmpty() || !m_searchText.isEmpty()))
        cancelSearch();
    // Sent after any cancel, so a listener asking for emptyText() gets the new label's text rather
    // than the search's.
    Q_EMIT currentLabelChanged();
}

void CardListPaneModel::selectionDidChange(const QSet<qsizetype> &rows, bool byMouse) {
    // The rows must be passed on first, because the current card is read back from the list just
    // below.
    m_cards->setSelectedCardIndexes(rows);
    if (byMouse)
        addRecentCard(m_cards->currentCard());
}

// A null card is accepted and ignored, so callers can pass currentCard() unchecked.
void CardListPaneModel::addRecentCard(const XCardPtr &card) {
    if (!card || labels().currentLabelId() == LabelId::recent || card->isTemplate() || card->isDeleted() ||
        card->isArchived())
        return;
    RecentModel::instance().addRecentCardId(card->itemId(), Storage::RecentType::cards, Storage::RecentType::maxCards);
}

void CardListPaneModel::toggleStarOfCard(qint32 cardId) {
    // The id may no longer be in the visible list; then neither the selection nor a star changes.
    const XCardPtr card = m_cards->cards().cardWithId(cardId);
    if (!card)
        return;
    // The star is set on the current card, so this card has to be selected first; whatever was
    // selected before is given up.
    m_cards->selectCardWithId(cardId);
    m_cards->setCurrentCardHasStar(!card->hasStar());
}

// Each step can end without a code: no secret, a secret that yields no key, or no passcode for the
// key. An empty code counts as none, so a returned value has text in it.
std::optional<QString> CardListPaneModel::currentCodeForCard(const XCard &card) {
    const std::optional<QString> secret = card.oneTimePassword();
    if (!secret)
        return std::nullopt;
    const OneTimePasswordModel &otp = OneTimePasswordModel::instance();
    const auto key = otp.secretKeyFromString(*secret);
    if (!key)
        return std::nullopt;
    const std::optional<QString> code = otp.passcodeForSecretKey(*key);
    if (!code || code->isEmpty())
        return std::nullopt;
    return code;
}

bool CardListPaneModel::copyOneTimePassword(const XCard &card) {
    // The code is computed anew at the moment of copying, not taken from what a row shows.
    const std::optional<QString> code = currentCodeForCard(card);
    if (!code)
        return false;
    ClipboardModel::instance().copyText(*code, true);
    return true;
}

// Goes by the query in force, so edits still waiting for the timer do not count. No current label,
// or a label without such a text, gives an empty string.
QString CardListPaneModel::emptyText() const {
    if (!m_cards->searchQuery().isEmpty())
        return Strings::localized(QStringLiteral("search_empty_text"));
    const MLabelPtr label = labels().currentLabel();
    return label ? label->emptyText().value_or(QString()) : QString();
}

const CardListStrategy &CardListPaneModel::strategy() const {
    // Looked up on each call and not kept, since the current label can change between calls.
    return CardListStrategy::forLabel(labels().currentLabelId());
}

bool CardListPaneModel::validateCommand(CardCommand command) const {
    return strategy().validateAction(command, *m_cards);
}

QString CardListPaneModel::deleteQuestion() const {
    // Any count other than one, zero included, gets the question for several cards.
    return m_cards->selectedCardIndexes().size() == 1 ? strategy().deleteCardQuery() : strategy().deleteCardsQuery();
}

QString CardListPaneModel::archiveQuestion() const {
    return Strings::localized(m_cards->selectedCardIndexes().size() == 1
                                  ? QStringLiteral("archive_card_query")
                                  : QStringLiteral("archive_selected_cards_query"));
}

bool CardListPaneModel::copyCardAsText() {
    const XCardPtr card = m_cards->currentCard();
    const QString text = card ? card->asPlainText() : QString();
    // No current card and a card without text both end here, leaving the clipboard as it was.
    if (text.isEmpty())
        return false;
    ClipboardModel::instance().copyText(text, true);
    return true;
}

// Makes no validateCommand() check of its own, and neither do restoreCards() and useWebsiteIcon();
// the result is the card list's answer.
bool CardListPaneModel::unarchiveCards() {
    return m_cards->unarchiveSelectedCards();
}

bool CardListPaneModel::restoreCards() {
    return m_cards->restoreSelectedCards();
}

bool CardListPaneModel::useWebsiteIcon() {
    return m_cards->setSelectedCardsUseWebsiteIcon();
}

bool CardListPaneModel::deleteCards() {
    // Checked again: the question may have stood open while the selection or the label changed.
    return validateCommand(CardCommand::Delete) && m_cards->deleteSelectedCards();
}

bool CardListPaneModel::archiveCards() {
    // A refusal stops before the card list is touched: while the archive is shown this is false
    // whatever is selected.
    return validateCommand(CardCommand::ArchiveCard) && m_cards->archiveSelectedCards();
}

bool CardListPaneModel::mergeCards() {
    // Where commonRule() decides, as in the archive, one selected card is refused and two go
    // through.
    return validateCommand(CardCommand::MergeCards) && m_cards->mergeCards(m_cards->selectedCards());
}
