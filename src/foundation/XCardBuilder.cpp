/*
 * Builds new cards and edits existing ones by changing the element tree held by the base builder.
 * Setters write attributes or child elements and return the builder, so that calls can be chained;
 * a build call then wraps the element in a constant XCard. Since XCard keeps the values it
 * derives, edits belong before the build. Fields are addressed by their index among the field
 * children, and an edited field is rebuilt and put back in the same place.
 */
#include "foundation/XCardBuilder.h"

#include "foundation/StringUtils.h"
#include "foundation/XAutofillUtils.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XFileBuilder.h"
#include "foundation/XImageBuilder.h"
#include "platform/Clock.h"

XCardBuilder::XCardBuilder() : XItemBuilder(XCard::elementName) {}

XCardBuilder::XCardBuilder(const XCard &card) : XItemBuilder(card) {}

XCardPtr XCardBuilder::build() {
    return std::make_shared<const XCard>(stampAndTakeElement());
}

// Scoring comes first because build() takes the element out of the builder.
XCardPtr XCardBuilder::scoreAndBuild() {
    score();
    return build();
}

// Goes through takeElement() rather than stampAndTakeElement(), so the caller's time stamp is the
// one the card carries.
XCardPtr XCardBuilder::buildWithTimeStamp(qint64 timeStamp) {
    setTimeStamp(timeStamp);
    return std::make_shared<const XCard>(takeElement());
}

// Wraps a copy of the element, so the builder can go on being edited. Sharing the element instead
// would break XCard's rule that its element never changes, and the values it has kept would go
// stale.
XCardPtr XCardBuilder::temporary() const {
    return std::make_shared<const XCard>(element().copy());
}

XCardBuilder &XCardBuilder::setItemId(qint32 itemId) {
    XItemBuilder::setItemId(itemId);
    return *this;
}

XCardBuilder &XCardBuilder::setType(const QString &type) {
    element().setAttribute(XCard::typeAttribute, type);
    return *this;
}

// Title and notes are sanitized before they are stored; type, symbol and color are written as
// given.
XCardBuilder &XCardBuilder::setTitle(const QString &title) {
    element().setAttribute(XCard::titleAttribute, StringUtils::sanitizedString(title));
    return *this;
}

// Choosing a symbol or a color also gives up the website icon and the custom icon, so the choice
// is not hidden behind another icon source.
XCardBuilder &XCardBuilder::setSymbol(const QString &symbol) {
    element().setAttribute(XCard::symbolAttribute, symbol);
    setBool(false, XCard::websiteIconAttribute);
    element().removeElementsWithName(XCard::customIconElementName);
    return *this;
}

XCardBuilder &XCardBuilder::setColor(const QString &color) {
    element().setAttribute(XCard::colorAttribute, color);
    setBool(false, XCard::websiteIconAttribute);
    element().removeElementsWithName(XCard::customIconElementName);
    return *this;
}

XCardBuilder &XCardBuilder::setUseWebsiteIcon() {
    setBool(true, XCard::websiteIconAttribute);
    element().removeElementsWithName(XCard::customIconElementName);
    return *this;
}

// Removes the attribute instead of writing false: XCard::isUseWebsiteIcon() then returns -1, not
// decided, rather than 0.
XCardBuilder &XCardBuilder::resetUseWebsiteIcon() {
    element().removeAttribute(XCard::websiteIconAttribute);
    return *this;
}

// The old icon goes first so that one "custom_icon" child remains. The website icon setting
// returns to not decided.
XCardBuilder &XCardBuilder::setCustomIcon(const QByteArray &data) {
    element().removeElementsWithName(XCard::customIconElementName);
    std::shared_ptr<XElement> icon = XElement::create(XCard::customIconElementName);
    icon->setText(XImageBuilder::base64Lines(data));
    element().appendChild(std::move(icon));
    element().removeAttribute(XCard::websiteIconAttribute);
    return *this;
}

XCardBuilder &XCardBuilder::setAtWatch(bool value) {
    setBool(value, XCard::watchAttribute);
    return *this;
}

XCardBuilder &XCardBuilder::setHasStar(bool value) {
    setBool(value, XCard::starAttribute);
    return *this;
}

XCardBuilder &XCardBuilder::setIsTemplate(bool value) {
    setBool(value, XCard::templateAttribute);
    return *this;
}

XCardBuilder &XCardBuilder::setIsDeleted(bool value) {
    setBool(value, XCard::deletedAttribute);
    return *this;
}

XCardBuilder &XCardBuilder::setIsArchived(bool value) {
    setBool(value, XCard::archivedAttribute);
    return *this;
}

// Replaces all "notes" children with one at the end of the card. Empty notes still leave an empty
// child, which XCard::notes() reads like a missing one.
XCardBuilder &XCardBuilder::setNotes(const QString &notes) {
    element().removeElementsWithName(XCard::notesElementName);
    std::shared_ptr<XElement> child = XElement::create(XCard::notesElementName);
    child->setText(StringUtils::sanitizedString(notes));
    element().appendChild(std::move(child));
    return *this;
}

// Takes -1 to decide from the fields, 1 for on, any other number for off. Field tokens are written
// only when the result is on; otherwise only the card's own attribute changes.
XCardBuilder &XCardBuilder::setAutofill(int autofill) {
    const bool decide = autofill == -1;
    QStringList tokens;
    // Which fields get a token they do not have: the others are left as they are, rather than copied
    // to write the same token again.
    QList<bool> changes;
    for (const XElementPtr &child : std::as_const(element()).elementsWithName(XField::elementName)) {
        const XField field(child);
        const QString token = field.autofill();
        // A missing token is guessed in every case. An explicit off token is kept while deciding,
        // but guessed anew when the caller has already chosen, so passing 1 can bring back a field
        // that was switched off.
        const bool guessed = token.isEmpty() || (!decide && token == AutofillRole::off);
        tokens.append(guessed ? XAutofillUtils::guessFieldAutofill(field) : token);
        const std::optional<QStringView> written = child->attribute(XField::autofillAttribute);
        changes.append(!written || *written != tokens.back());
    }
    const bool on = decide ? XAutofillUtils::shouldUseAutofill(tokens) : autofill == 1;
    if (on) {
        // tokens and changes hold one entry per field in field order, so i is also the field
        // index. Each edit replaces a field in place, which keeps the later indexes valid.
        for (int i = 0; i < tokens.size(); ++i) {
            if (changes.at(i))
                setFieldAutofillAtIndex(i, tokens.at(i));
        }
    }
    element().setAttribute(XCard::autofillAttribute, on ? QStringLiteral("on") : QStringLiteral("off"));
    return *this;
}

XCardBuilder &XCardBuilder::addFieldWithName(const QString &name, const QString &value, const QString &type,
                                             const QString &autofill) {
    XFieldBuilder field;
    field.setType(type).setName(name).setValue(value).setAutofill(autofill);
    return addField(field);
}

XCardBuilder &XCardBuilder::addField(const XField &field) {
    element().appendChild(field.element());
    return *this;
}

XCardBuilder &XCardBuilder::addField(XFieldBuilder &field) {
    element().appendChild(field.buildElement());
    return *this;
}

XCardBuilder &XCardBuilder::deleteFieldAtIndex(int index) {
    element().removeElementWithName(XField::elementName, index);
    return *this;
}

XCardBuilder &XCardBuilder::moveFieldFromIndex(int fromIndex, int toIndex) {
    element().moveElementWithName(XField::elementName, fromIndex, toIndex);
    return *this;
}

// Runs edit on a builder made from the field and swaps the result in. The index counts fields
// only, while position counts all children: with notes, field, field, index 1 becomes position 2.
// An index without a field changes nothing.
template <typename Edit> XCardBuilder &XCardBuilder::editField(int index, Edit edit) {
    const int position = element().positionOfElementWithName(XField::elementName, index);
    if (position < 0)
        return *this;
    XFieldBuilder field(*element().childAt(position)->asElement());
    edit(field);
    element().replaceChildAt(position, field.build()->element());
    return *this;
}

XCardBuilder &XCardBuilder::setFieldAtIndex(int index, const QString &value, qint64 modificationTime) {
    // Capturing by reference is fine here because editField() calls the lambda before it returns.
    return editField(index, [&](XFieldBuilder &field) { field.setValue(value, modificationTime); });
}

XCardBuilder &XCardBuilder::setFieldNameAtIndex(int index, const QString &name) {
    return editField(index, [&](XFieldBuilder &field) { field.setName(name); });
}

XCardBuilder &XCardBuilder::setFieldTypeAtIndex(int index, const QString &type) {
    return editField(index, [&](XFieldBuilder &field) { field.setType(type); });
}

XCardBuilder &XCardBuilder::setFieldAutofillAtIndex(int index, const QString &autofill) {
    return editField(index, [&](XFieldBuilder &field) { field.setAutofill(autofill); });
}

XCardBuilder &XCardBuilder::clearFieldHistory(int index) {
    return editField(index, [](XFieldBuilder &field) { field.clearHistory(); });
}

// Changes only the first password field that has a value; empty ones are passed over, and without
// a match the card stays as it is.
XCardBuilder &XCardBuilder::updatePassword(const QString &password) {
    const QList<XElementPtr> children = element().elementsWithName(XField::elementName);
    for (int i = 0; i < children.size(); ++i) {
        const XField field(children.at(i));
        if (!field.hasValue() || !field.isPassword())
            continue;
        // An equal password is not written again, so the field gets no new modification time. The
        // loop stops here either way, leaving later password fields alone.
        if (field.value() != password)
            setFieldAtIndex(i, password, Clock::nowMs());
        break;
    }
    return *this;
}

// Scores the fields that need it and returns whether there was at least one. Here i is a position
// among all children, as replaceChildAt() expects, not a field index.
bool XCardBuilder::score() {
    bool scored = false;
    XElement &card = element();
    for (int i = 0; i < card.childCount(); ++i) {
        const XNodePtr &child = card.childAt(i);
        const XElement *candidate = child->asElement();
        if (!candidate || !candidate->hasName(XField::elementName))
            continue;
        const XField field(std::static_pointer_cast<const XElement>(child));
        if (!field.needsScoring())
            continue;
        XFieldBuilder copy(*candidate);
        copy.setScore(field.calcScore(), field.value());
        // Each field is replaced one for one, so the loop neither skips nor repeats a child. The
        // child reference points into the list being changed and must not be used after this call.
        card.replaceChildAt(i, copy.build()->element());
        scored = true;
    }
    return scored;
}

XCardBuilder &XCardBuilder::addImage(const QByteArray &data) {
    XImageBuilder image;
    image.setData(data);
    element().appendChild(image.build()->element());
    return *this;
}

XCardBuilder &XCardBuilder::deleteImageAtIndex(int index) {
    element().removeElementWithName(XImage::elementName, index);
    return *this;
}

XCardBuilder &XCardBuilder::addFileWithName(const QString &name, const QByteArray &data) {
    XFileBuilder file;
    file.setName(name).setData(data);
    element().appendChild(file.build()->element());
    return *this;
}

XCardBuilder &XCardBuilder::deleteFileAtIndex(int index) {
    element().removeElementWithName(XFile::elementName, index);
    return *this;
}

// Id 0 is ignored. An id the card already has is added again, and XCard::labelIds() then lists it
// twice.
XCardBuilder &XCardBuilder::addLabelWithId(qint32 labelId) {
    if (labelId == 0)
        return *this;
    std::shared_ptr<XElement> child = XElement::create(XCard::labelIdElementName);
    child->setText(QString::number(labelId));
    element().appendChild(std::move(child));
    return *this;
}

// Replaces the whole set in the given order; an empty list leaves the card without labels.
XCardBuilder &XCardBuilder::setLabelIds(const QList<qint32> &labelIds) {
    element().removeElementsWithName(XCard::labelIdElementName);
    for (qint32 labelId : labelIds) {
        std::shared_ptr<XElement> child = XElement::create(XCard::labelIdElementName);
        child->setText(QString::number(labelId));
        element().appendChild(std::move(child));
    }
    return *this;
}

// The true or false attributes are all written here. Autofill is not among them, as it is stored
// as "on" or "off".
void XCardBuilder::setBool(bool value, QStringView name) {
    element().setBoolValue(value, name);
}
