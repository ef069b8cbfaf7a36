/*
 * Stands between the card editor's window and EditCardModel: it answers what the window should
 * show, reacts when a field has been edited, and saves the card when the window closes. Questions
 * about the card are passed to the model on each call, so answers follow its current state.
 * Closing is a one-time step that stores the card, records it as recent and, for a new card, makes
 * the main lists show it.
 */
#include "editor/EditCardPresenter.h"

#include "mainwindow/SymbolModel.h"

#include "foundation/MiscUtils.h"
#include "storage/CardListModel.h"
#include "storage/EditCardModel.h"
#include "storage/LabelListModel.h"
#include "storage/LocalModel.h"
#include "storage/MLabel.h"
#include "storage/Model.h"
#include "storage/RecentModel.h"
#include "storage/StorageConstants.h"

namespace {
// Wraps an object owned elsewhere in a shared_ptr with an empty deleter, so releasing the pointer
// does not destroy the singleton. The object must outlive every copy of the pointer.
template <class T> std::shared_ptr<T> unowned(T &object) {
    return std::shared_ptr<T>(&object, [](T *) {});
}
} // namespace

EditCardPresenter::EditCardPresenter(std::shared_ptr<EditCardModel> model)
    : EditCardPresenter(std::move(model), unowned(CardListModel::instance()), unowned(LabelListModel::instance())) {}

EditCardPresenter::EditCardPresenter(std::shared_ptr<EditCardModel> model, std::shared_ptr<CardListModel> cardListModel,
                                     std::shared_ptr<LabelListModel> labelListModel)
    : m_model(std::move(model)), m_cardListModel(std::move(cardListModel)),
      m_labelListModel(std::move(labelListModel)) {}

const std::shared_ptr<LocalModel> &EditCardPresenter::databaseModel() const {
    return m_model->databaseModel();
}

qint32 EditCardPresenter::cardId() const {
    return m_model->card()->itemId();
}

QString EditCardPresenter::title() const {
    return m_model->card()->title();
}

void EditCardPresenter::setTitle(const QString &title) {
    m_model->setTitle(title);
}

QString EditCardPresenter::windowTitleKey() const {
    const XCardPtr card = m_model->card();
    // The order of the tests matters: an existing card gets the edit title whatever its type, and
    // a template is recognised before its type is looked at. A new card of some other type yields
    // an empty key.
    if (!m_model->isNewCard())
        return QStringLiteral("edit_card_title");
    if (card->isTemplate())
        return QStringLiteral("add_template_title");
    if (card->type() == XCard::noteType)
        return QStringLiteral("add_note_title");
    if (card->type() == XCard::cardType)
        return QStringLiteral("add_card_title");
    return QString();
}

bool EditCardPresenter::isNote() const {
    return m_model->card()->type() == XCard::noteType;
}

bool EditCardPresenter::canUseWebsiteIcon() const {
    // Tests only that the card has a website value; an empty one counts as well.
    return m_model->card()->website().has_value();
}

bool EditCardPresenter::canSaveAsTemplate() const {
    return m_model->card()->type() == XCard::cardType;
}

// Fills in details that follow from the field just left and tells the caller which parts to
// redraw. An index outside the field list changes nothing and returns both flags unset.
EditCardPresenter::EditingEnd EditCardPresenter::fieldEditingDidEnd(int index) {
    EditingEnd result;
    XCardPtr card = m_model->card();
    const QList<XFieldPtr> fields = card->fields();
    if (index < 0 || index >= fields.size())
        return result;
    const XFieldPtr field = fields.at(index);
    // The domain is used only while the title is empty, so a title the user has typed is not
    // overwritten.
    if (field->type() == QLatin1String("website") && card->title().isEmpty()) {
        const std::optional<QString> website = card->website();
        if (website && !website->isEmpty()) {
            const QString domain = MiscUtils::domainForWebsite(*website);
            if (!domain.isEmpty()) {
                m_model->setTitle(domain);
                result.titleChanged = true;
                // Fetched again so that the symbol test below works on the card as it stands after
                // the title change.
                card = m_model->card();
            }
        }
    }
    // A symbol counts as untouched only if it is still the default one and neither a custom icon
    // nor the website icon takes its place. A choice made by the user is thereby kept.
    const bool defaultSymbol =
        card->symbol() == defaultCreditCardSymbol && !card->customIcon().has_value() && card->isUseWebsiteIcon() != 1;
    if (field->autofill() == QLatin1String("cc-number") && defaultSymbol) {
        // A number that matches no known kind of card gives no symbol, and the current one stays.
        if (const std::optional<QString> symbol = SymbolModel::creditCardSymbolForNumber(field->value())) {
            m_model->setDefaultSymbol(*symbol);
            result.symbolChanged = true;
        }
    }
    return result;
}

// Returns true only when a new card was saved and selected in the list; a discarded, unsaved or
// existing card gives false.
bool EditCardPresenter::windowWillClose() {
    if (m_isDiscardChanges)
        return false;
    // Set first: whatever happens below, a second close notification saves nothing.
    m_isDiscardChanges = true;
    const qint32 cardId = m_model->saveCard();
    const std::shared_ptr<Model> model = databaseModel() ? databaseModel()->model() : nullptr;
    // The card is read back by the id that saving returned, so the steps below work on what is
    // really in the database and stop if nothing is there.
    const XCardPtr stored = model ? model->cardWithId(cardId) : nullptr;
    if (!stored)
        return false;
    // Templates and deleted or archived cards are saved like others but kept out of the recent
    // list.
    if (!stored->isTemplate() && !stored->isDeleted() && !stored->isArchived())
        RecentModel::instance().addRecentCardId(cardId, Storage::RecentType::cards, Storage::RecentType::maxCards);
    if (!m_model->isNewCard())
        return false;
    const MLabelPtr label = m_labelListModel->currentLabel();
    // The label in view is kept if it already contains the new card. Otherwise the view moves to
    // templates or all cards, which has to happen before the selection so that the list can
    // contain the card.
    if (!label || !label->containsCard(*stored))
        m_labelListModel->setCurrentLabelId(stored->isTemplate() ? LabelId::templates : LabelId::allCards);
    m_cardListModel->selectCardWithId(cardId);
    return true;
}
