/*
 * Lets a text node carry its own string behind the same pointer and size that arena texts use.
 */
#include "foundation/XText.h"

namespace {
// A text made outside a document: the node carries its own string.
class XOwnedText : public XText {
public:
    explicit XOwnedText(QString text) : XText(nullptr, 0), m_storage(std::move(text)) {
        m_owned = true;
        m_size = quint32(m_storage.size());
        // Points into m_storage, so that string must stay unchanged for the node's whole life.
        m_units = reinterpret_cast<const char16_t *>(m_storage.utf16());
    }

    const QString &storage() const { return m_storage; }

private:
    QString m_storage;
};
} // namespace

QString XText::text() const {
    // XOwnedText's constructor sets m_owned, which makes this downcast valid.
    if (m_owned)
        return static_cast<const XOwnedText *>(this)->storage();
    return view().toString();
}

std::shared_ptr<const XText> XText::create(QString text) {
    return std::make_shared<const XOwnedText>(std::move(text));
}
