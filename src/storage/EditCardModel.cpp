/*
 * Holds the card editor's working copy in a builder and writes it to the database at the end. A
 * start method replaces the builder; setters compare the new value with a snapshot from card(),
 * call setModified and then change the builder. The snapshot is cached, so whatever changes the
 * builder has to drop it. A modification time of 0 means nothing has changed, and saveCard then
 * writes nothing.
 */
#include "storage/EditCardModel.h"

#include "foundation/CardIcon.h"
#include "foundation/XAutofillUtils.h"
#include "foundation/XFieldBuilder.h"
#include "platform/Clock.h"
#include "storage/CardListModel.h"
#include "storage/LabelListModel.h"
#include "storage/LocalModel.h"
#include "storage/MLabelFactory.h"
#include "storage/Model.h"

namespace {
// Wraps an object owned elsewhere in a shared_ptr whose deleter does nothing, so the process-wide
// list models fit the same members as injected ones. The object must outlive the pointer.
template <class T> std::shared_ptr<T> unowned(T &object) {
    return std::shared_ptr<T>(&object, [](T *) {});
}
} // namespace

EditCardModel::EditCardModel(std::shared_ptr<LocalModel> databaseModel)
    : EditCardModel(std::move(databaseModel), unowned(CardListModel::instance()), unowned(LabelListModel::instance())) {
}

EditCardModel::EditCardModel(std::shared_ptr<LocalModel> databaseModel, std::shared_ptr<CardListModel> cardListModel,
                             std::shared_ptr<LabelListModel> labelListModel)
    : m_databaseModel(std::move(databaseModel)), m_cardListModel(std::move(cardListModel)),
      m_labelListModel(std::move(labelListModel)) {}

// Replaces any edit in progress: its unsaved changes, cached snapshot and modification time all
// go.
void EditCardModel::startEdit(XCardBuilder builder) {
    m_builder = std::move(builder);
    m_card.reset();
    m_modificationTime = 0;
}

// Without a current card it answers false and leaves the previous edit untouched.
bool EditCardModel::editCurrentCard() {
    const XCardPtr current = m_cardListModel->currentCard();
    if (!current)
        return false;
    startEdit(XCardBuilder(*current));
    return true;
}

void EditCardModel::editNewCardFromTemplate(qint32 templateId) {
    const std::shared_ptr<Model> model = m_databaseModel->model();
    XCardPtr source = model ? model->cardWithId(templateId) : nullptr;
    // A template that is missing or marked deleted is restored by the model; if that gives nothing
    // either, the edit starts from a blank card.
    if ((!source || source->isDeleted()) && model)
        source = model->restoreTemplateWithId(templateId);
    if (!source) {
        startEdit(XCardBuilder());
    } else {
        XCardBuilder builder(*source);
        // Id 0 is what marks the copy as a new card, so saving it cannot overwrite the template it
        // came from.
        builder.setIsTemplate(false).setHasStar(false).setIsDeleted(false).setItemId(0);
        builder.element().removeAttribute(XCard::titleAttribute);
        // Not decided: the fields decide when the card is saved.
        builder.element().removeAttribute(XCard::autofillAttribute);
        startEdit(std::move(builder));
    }
    // Must follow startEdit, which replaces the builder and would lose the label.
    addCurrentLabel();
    m_card.reset();
    m_modificationTime = 0;
}

void EditCardModel::editNewNote() {
    XCardBuilder builder;
    builder.setType(XCard::noteType).setSymbol(QStringLiteral("note")).setHasStar(false);
    startEdit(std::move(builder));
    addCurrentLabel();
}

void EditCardModel::editNewTemplate() {
    XCardBuilder builder;
    builder.setIsTemplate(true).setHasStar(false);
    startEdit(std::move(builder));
}

// Changes the copy without marking it modified, so a new card that the user opens and leaves alone
// is not saved. Labels that are neither user labels nor favourites add nothing.
void EditCardModel::addCurrentLabel() {
    const qint32 labelId = m_labelListModel->currentLabelId();
    if (MLabelFactory::isUserLabel(labelId))
        m_builder.addLabelWithId(labelId);
    else if (labelId == LabelId::favorites)
        m_builder.setHasStar(true);
    m_card.reset();
}

// Builds the snapshot on the first read after a change and returns the same one until the next
// change.
XCardPtr EditCardModel::card() {
    if (!m_card)
        m_card = m_builder.temporary();
    return m_card;
}

bool EditCardModel::isNewCard() const {
    return XItem::itemIdForElement(m_builder.element()) == 0;
}

// Only the first change sets the time: changes at 1000 and 5000 both carry 1000. Setters call this
// before touching the builder, with no card() call in between, or the old content would be cached
// again.
void EditCardModel::setModified() {
    if (m_modificationTime == 0)
        m_modificationTime = Clock::nowMs();
    m_card.reset();
}

// An index out of range gives null, which the field setters treat as nothing to change.
XFieldPtr EditCardModel::fieldAtIndex(int index) {
    const QList<XFieldPtr> fields = card()->fields();
    return index >= 0 && index < fields.size() ? fields.at(index) : nullptr;
}

void EditCardModel::setTitle(const QString &title) {
    const XCardPtr current = card();
    // A card without a title attribute takes the title even if it reads the same, so that it is
    // stored explicitly.
    if (current->element()->hasAttribute(XCard::titleAttribute) && current->title() == title)
        return;
    setModified();
    m_builder.setTitle(title);
}

// Unlike setSymbol, this also resets the website icon choice, but only when the symbol really
// differs.
void EditCardModel::setDefaultSymbol(const QString &symbol) {
    if (card()->symbol() == symbol)
        return;
    setModified();
    m_builder.setSymbol(symbol).resetUseWebsiteIcon();
}

void EditCardModel::setSymbol(const QString &symbol) {
    if (card()->symbol() == symbol)
        return;
    setModified();
    m_builder.setSymbol(symbol);
}

void EditCardModel::setColor(const QString &color) {
    if (card()->color() == color)
        return;
    setModified();
    m_builder.setColor(color);
}

void EditCardModel::setNotes(const QString &notes) {
    if (card()->notes() == notes)
        return;
    setModified();
    m_builder.setNotes(notes);
}

void EditCardModel::setAutofill(bool autofill) {
    // The card's value is a number, not a flag: one that is neither 0 nor 1 matches neither
    // choice, so both true and false are then stored as a decision.
    if (card()->autofill() == (autofill ? 1 : 0))
        return;
    setModified();
    m_builder.setAutofill(autofill ? 1 : 0);
}

void EditCardModel::setUseWebsiteIcon() {
    const XCardPtr current = card();
    // When the website icon is already in effect, choosing it again deletes the icon stored for
    // that site. The choice counts as a change either way.
    if (CardIcon::shouldUseWebsiteIcon(current->isUseWebsiteIcon())) {
        if (const std::optional<QString> website = current->website())
            CardIcon::deleteIconForWebsite(*website);
    }
    setModified();
    m_builder.setUseWebsiteIcon();
}

void EditCardModel::setCustomIcon(const QByteArray &icon) {
    setModified();
    m_builder.setCustomIcon(icon);
}

void EditCardModel::setLabels(const QList<qint32> &labelIds) {
    setModified();
    m_builder.setLabelIds(labelIds);
}

void EditCardModel::setFieldAtIndex(int index, const QString &value) {
    const XFieldPtr field = fieldAtIndex(index);
    if (!field || field->value() == value)
        return;
    setModified();
    // The time is valid only after setModified; before the first change it is still 0.
    m_builder.setFieldAtIndex(index, value, m_modificationTime);
}

void EditCardModel::setFieldNameAtIndex(int index, const QString &name) {
    const XFieldPtr field = fieldAtIndex(index);
    if (!field || field->name() == name)
        return;
    setModified();
    m_builder.setFieldNameAtIndex(index, name);
}

void EditCardModel::setFieldTypeAtIndex(int index, const QString &type) {
    const XFieldPtr field = fieldAtIndex(index);
    if (!field || field->type() == type)
        return;
    setModified();
    m_builder.setFieldTypeAtIndex(index, type);
}

void EditCardModel::setFieldAutofillAtIndex(int index, const QString &autofill) {
    const XFieldPtr field = fieldAtIndex(index);
    if (!field || field->autofill() == autofill)
        return;
    setModified();
    m_builder.setFieldAutofillAtIndex(index, autofill);
}

int EditCardModel::addFieldWithName(const QString &name, const QString &value, const QString &type) {
    // Read before setModified, because a later card() call would cache the copy without the new
    // field and the index returned below would be one too low. A guess is made only when the
    // card's autofill is exactly 1.
    const bool guess = card()->autofill() == 1;
    setModified();
    XFieldBuilder field;
    field.setType(type).setName(name).setValue(value);
    if (guess)
        field.setAutofill(XAutofillUtils::guessFieldAutofill(type, name, value));
    m_builder.addField(*field.build());
    // The snapshot is rebuilt here with the field in it: a card that had 3 fields now has 4, and
    // the answer is 3.
    return int(card()->fields().size()) - 1;
}

void EditCardModel::deleteFieldAtIndex(int index) {
    setModified();
    m_builder.deleteFieldAtIndex(index);
}

void EditCardModel::moveFieldFromIndex(int fromIndex, int toIndex) {
    setModified();
    m_builder.moveFieldFromIndex(fromIndex, toIndex);
}

int EditCardModel::addImage(const QByteArray &data) {
    setModified();
    m_builder.addImage(data);
    return int(card()->images().size()) - 1;
}

void EditCardModel::deleteImageAtIndex(int index) {
    setModified();
    m_builder.deleteImageAtIndex(index);
}

int EditCardModel::addFileWithName(const QString &name, const QByteArray &data) {
    setModified();
    m_builder.addFileWithName(name, data);
    return int(card()->files().size()) - 1;
}

void EditCardModel::deleteFileAtIndex(int index) {
    setModified();
    m_builder.deleteFileAtIndex(index);
}

qint32 EditCardModel::saveCard() {
    qint32 cardId = XItem::itemIdForElement(m_builder.element());
    // An unmodified copy gives its present id without a transaction, which is 0 for a new card.
    if (!isModified())
        return cardId;
    const std::shared_ptr<Model> model = m_databaseModel->model();
    if (!model)
        return cardId;
    model->executeTransaction([&](Model &m) {
        const int autofill = card()->autofill();
        // Re-applying the card's decision brings the fields' tokens in line with it.
        if (autofill != 0)
            m_builder.setAutofill(autofill);
        cardId = m.saveCard(m_builder.scoreAndBuild());
        return true;
    });
    // The snapshot taken inside the transaction predates the autofill and scoring steps.
    m_card.reset();
    return cardId;
}

// Works for an unmodified copy too. The answer is 0 when there is no open model.
qint32 EditCardModel::saveCardAsTemplateWithTitle(const QString &title) {
    const std::shared_ptr<Model> model = m_databaseModel->model();
    if (!model)
        return 0;
    qint32 templateId = 0;
    const XCardPtr copy = m_builder.temporary();
    model->executeTransaction([&](Model &m) {
        templateId = m.saveCardAsTemplate(*copy, title);
        return true;
    });
    return templateId;
}
