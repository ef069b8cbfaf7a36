#include "XDatabase.h"

#include "Strings.h"
#include "XParser.h"
#include "XText.h"
#include "XWriter.h"

#include <QFile>

XDatabase::XDatabase() : m_root(XElement::create(rootElementName)) {}

XDatabase::XDatabase(std::shared_ptr<XElement> root) : m_root(std::move(root)) {
    Q_ASSERT(m_root);
}

XElement &XDatabase::mutableRoot() {
    if (m_root.use_count() > 1)
        m_root = m_root->copy();
    return *m_root;
}

void XDatabase::populate() {
    QFile file(seedResource);
    const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT_X(opened, "XDatabase::populate", "the seed document is part of the application");
    Q_UNUSED(opened);
    Error error;
    std::shared_ptr<XElement> root = XParser::parse(file.readAll(), &error);
    Q_ASSERT_X(root, "XDatabase::populate", qPrintable(error.description));
    if (!root)
        root = XElement::create(rootElementName);
    localizeElement(*root);
    m_root = std::move(root);
}

void XDatabase::localizeElement(XElement &element) {
    for (int i = 0; i < element.attributeCount(); ++i) {
        if (auto localized = localizedString(element.attributeValueAt(i).toString()))
            element.setAttributeValueAt(i, *localized);
    }
    for (int i = 0; i < element.childCount(); ++i) {
        const XNodePtr &child = element.childAt(i);
        if (child->isElement()) {
            localizeElement(*element.mutableElementAt(i));
        } else if (child->isText()) {
            if (auto localized = localizedString(element.text())) {
                // The element now holds just this one text node.
                element.setText(*localized);
                break;
            }
        }
    }
}

std::optional<QString> XDatabase::localizedString(const QString &string) {
    if (!string.startsWith(localizedPrefix))
        return std::nullopt;
    return Strings::localized(string.mid(localizedPrefix.size()), Strings::databaseTable);
}

QByteArray XDatabase::data() const {
    return XWriter::write(*m_root);
}

bool XDatabase::parseData(const QByteArray &bytes, Error *error) {
    std::shared_ptr<XElement> root = XParser::parse(bytes, error);
    if (!root)
        return false;
    m_root = std::move(root);
    return true;
}

QList<XItemPtr> XDatabase::allItems() const {
    QList<XItemPtr> items;
    items.reserve(m_root->childCount());
    for (const XNodePtr &child : m_root->children()) {
        if (child->isElement())
            items.append(std::make_shared<const XItem>(std::static_pointer_cast<const XElement>(child)));
    }
    return items;
}

QList<XItemPtr> XDatabase::itemsWithName(QStringView name) const {
    QList<XItemPtr> items;
    for (const XElementPtr &element : m_root->elementsWithName(name))
        items.append(std::make_shared<const XItem>(element));
    return items;
}

void XDatabase::deleteItemWithId(qint32 itemId) {
    // Look first, so that a delete of an absent id does not copy a shared root.
    bool found = false;
    for (const XNodePtr &child : m_root->children()) {
        if (child->isElement() && XItem::itemIdForElement(*child->asElement()) == itemId) {
            found = true;
            break;
        }
    }
    if (!found)
        return;
    mutableRoot().removeElementsUsingBlock(
        [itemId](const XElement &element) { return XItem::itemIdForElement(element) == itemId; });
}

void XDatabase::addItem(const XItem &item) {
    mutableRoot().appendChild(item.element());
}

void XDatabase::replaceOldItem(const XItem &oldItem, const XItem &newItem) {
    const qint32 oldId = oldItem.itemId();
    XElement *root = nullptr;
    for (int i = m_root->childCount() - 1; i >= 0; --i) {
        const XElement *element = m_root->childAt(i)->asElement();
        if (element && XItem::itemIdForElement(*element) == oldId) {
            if (!root)
                root = &mutableRoot();
            root->replaceChildAt(i, newItem.element());
        }
    }
}
