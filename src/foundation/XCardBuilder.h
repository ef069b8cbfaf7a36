#pragma once

#include "foundation/XCard.h"
#include "foundation/XField.h"
#include "foundation/XItemBuilder.h"

#include <QByteArray>
#include <QList>

class XFieldBuilder;

// The one way to make or change a card: edits its own copy of the card element and yields a new
// card. Every edit but score() returns the builder. Indexes count children of one name only; an
// index outside them leaves the element unchanged. Every card it hands out (build, temporary) has
// an element of its own, so later edits never reach a card already handed out.
class XCardBuilder : public XItemBuilder {
public:
    // A new, empty "card" element.
    XCardBuilder();
    explicit XCardBuilder(const XCard &card);

    // Stamps the card (now, or the old stamp + 2) and returns it.
    XCardPtr build();
    // score(), then build().
    XCardPtr scoreAndBuild();
    // Writes the given stamp (filling a missing "first_stamp") and returns the card.
    XCardPtr buildWithTimeStamp(qint64 timeStamp);
    // A preview of the card being edited, not stamped.
    XCardPtr temporary() const;

    XCardBuilder &setItemId(qint32 itemId);

    XCardBuilder &setType(const QString &type);
    XCardBuilder &setTitle(const QString &title);
    // A symbol or a colour turns the website icon off and drops the custom icon.
    XCardBuilder &setSymbol(const QString &symbol);
    XCardBuilder &setColor(const QString &color);
    XCardBuilder &setUseWebsiteIcon();
    XCardBuilder &resetUseWebsiteIcon();
    // Replaces the custom icon; the website-icon choice goes back to not decided.
    XCardBuilder &setCustomIcon(const QByteArray &data);
    XCardBuilder &setAtWatch(bool value);
    XCardBuilder &setHasStar(bool value);
    XCardBuilder &setIsTemplate(bool value);
    XCardBuilder &setIsDeleted(bool value);
    XCardBuilder &setIsArchived(bool value);
    XCardBuilder &setNotes(const QString &notes);
    // -1 decides from the fields, 1 switches on, anything else off. Switching on writes every
    // field's token; switching off touches no field.
    XCardBuilder &setAutofill(int autofill);

    XCardBuilder &addFieldWithName(const QString &name, const QString &value, const QString &type,
                                   const QString &autofill = QString());
    // Appends the field's own element; pass a field that belongs to no other element.
    XCardBuilder &addField(const XField &field);
    // Appends the field the builder made (what build() would give).
    XCardBuilder &addField(XFieldBuilder &field);
    XCardBuilder &deleteFieldAtIndex(int index);
    XCardBuilder &moveFieldFromIndex(int fromIndex, int toIndex);
    // The old value goes into the field's history under the time when it differs from the new one.
    XCardBuilder &setFieldAtIndex(int index, const QString &value, qint64 modificationTime);
    // The other field edits cannot share one name: their arguments have the same types.
    XCardBuilder &setFieldNameAtIndex(int index, const QString &name);
    XCardBuilder &setFieldTypeAtIndex(int index, const QString &type);
    XCardBuilder &setFieldAutofillAtIndex(int index, const QString &autofill);
    XCardBuilder &clearFieldHistory(int index);
    // Changes the first non-empty password field (keeping the old value in its history) when the
    // new password differs; never adds a field.
    XCardBuilder &updatePassword(const QString &password);
    // Re-scores every field that needs it; true when one was re-scored. Does not stamp.
    bool score();

    XCardBuilder &addImage(const QByteArray &data);
    XCardBuilder &deleteImageAtIndex(int index);
    XCardBuilder &addFileWithName(const QString &name, const QByteArray &data);
    XCardBuilder &deleteFileAtIndex(int index);
    // Id 0 adds nothing; a repeated id is added again.
    XCardBuilder &addLabelWithId(qint32 labelId);
    XCardBuilder &setLabelIds(const QList<qint32> &labelIds);

private:
    // Replaces the indexed field by the field the edit makes of a copy of it.
    template <typename Edit> XCardBuilder &editField(int index, Edit edit);
    void setBool(bool value, QStringView name);
};
