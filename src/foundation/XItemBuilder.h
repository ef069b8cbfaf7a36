#pragma once

#include "foundation/XItem.h"

// The one way to change an item: works on its own copy of the item's element, and on build stamps
// it and wraps it in a new item. Every setter returns the builder so that edits chain. A builder is
// used by one thread at a time; after build the next edit works on a fresh copy, so later edits never
// reach the item already built (and a builder dropped after build copies nothing).
class XItemBuilder {
public:
    explicit XItemBuilder(const XElement &element);
    explicit XItemBuilder(const XItem &item);
    virtual ~XItemBuilder();

    // Writes "id", then restarts "first_stamp": an item counts as created when it gets its id.
    XItemBuilder &setItemId(qint32 itemId);
    // "first_stamp" := now.
    XItemBuilder &setFirstStamp();
    // The automatic stamp: now, or the old stamp + 2 when the old one is not behind now, so every
    // build raises the stamp even when this clock stands behind the stored one.
    XItemBuilder &setTimeStamp();
    // The explicit stamp: fills a missing "first_stamp" (from "prev_stamp", else the current
    // "time_stamp", else the stamp) and writes "time_stamp".
    XItemBuilder &setTimeStamp(qint64 stamp);

    // The element being edited.
    XElement &element() {
        if (m_handedOut)
            goOnWithCopy();
        return *m_element;
    }
    const XElement &element() const { return *m_element; }

    // Stamps and returns a plain item; the kinds' builders return their own kind.
    XItemPtr build();

protected:
    explicit XItemBuilder(QStringView elementName);
    // Hands the edited element over to an item (without stamping) and keeps a copy to go on with.
    XElementPtr takeElement();
    // setTimeStamp() then takeElement().
    XElementPtr stampAndTakeElement();

private:
    void goOnWithCopy();

    std::shared_ptr<XElement> m_element;
    // The element belongs to a built item: the next edit takes a copy.
    bool m_handedOut = false;
};
