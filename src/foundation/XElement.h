#pragma once

#include "foundation/XName.h"
#include "foundation/XNode.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

// One attribute as an edited element keeps it, and as the readers hand it over: an interned name and
// where its value lies in a pool of values.
struct XAttribute {
    const QString *name;
    quint32 offset;
    quint32 length;
};

class XArena;
class XText;

// An element of a document tree: an interned name, an ordered attribute list and ordered children.
//
// Trees are persistent. Copying an element copies this node only and shares its children, which are
// immutable; an edit of a child replaces it by an edited copy (mutableElementAt). Items therefore
// hold shared pointers to const elements that never change, while builders own a mutable copy of the
// top element. The typed attribute accessors fix how values are encoded in the database document:
// integers in decimal, booleans as "true"/"false", and a write always moves the attribute last.
//
// A parsed element is a view into its document's arena (XArena): compact attribute entries and their
// values right behind the element, the child pointers, or, for the usual field with nothing but text,
// the text node held in the element itself. A compact entry names its attribute by the arena's name
// table and takes a value that many elements repeat (a field's type, say) from the arena's shared
// values instead of a copy of its own. The first edit of such an element moves its content into
// storage of its own.
class XElement : public XNode {
public:
    explicit XElement(QStringView name);
    explicit XElement(const QString *internedName);
    XElement(const XElement &other);
    XElement &operator=(const XElement &other);
    ~XElement();

    static std::shared_ptr<XElement> create(QStringView name) { return std::make_shared<XElement>(name); }
    // A copy of this node that shares the children: as good as a deep copy, since children never change.
    std::shared_ptr<XElement> copy() const { return std::make_shared<XElement>(*this); }

    const QString &name() const { return *m_name; }
    const QString *internedName() const { return m_name; }
    bool hasName(QStringView name) const { return *m_name == name; }

    // Attributes, in order.
    int attributeCount() const;
    const QString &attributeNameAt(int index) const { return *internedAttributeNameAt(index); }
    const QString *internedAttributeNameAt(int index) const;
    QStringView attributeValueAt(int index) const;
    // The value, or nothing when the attribute is absent. The view lives as long as this element
    // stays unchanged.
    std::optional<QStringView> attribute(QStringView name) const;
    bool hasAttribute(QStringView name) const { return indexOfAttribute(name) >= 0; }
    // Removes any attribute of that name, then appends the new one at the end of the list.
    void setAttribute(QStringView name, QStringView value);
    void removeAttribute(QStringView name);
    // Appends without looking for an existing attribute (for readers that build a fresh node).
    void appendAttribute(const QString *internedName, QStringView value);
    void appendAttributeUtf8(const QString *internedName, const char *utf8, qsizetype size);
    // Changes a value where it stands, keeping the attribute's position.
    void setAttributeValueAt(int index, QStringView value);
    // Room for attributes whose values take about this many UTF-16 units.
    void reserveAttributes(int count, qsizetype valueUnits);
    void squeezeAttributes();
    // Whether the value pool holds noticeably more room than its values need (after non-ASCII text).
    bool attributeValueCapacityWasted() const;

    // Integers: the integer the text begins with (after white space and a sign), saturated to the
    // type's range; 0 for text without leading digits; the default when the attribute is absent.
    qint32 intValueForAttributeName(QStringView name, qint32 defaultValue) const;
    qint64 longValueForAttributeName(QStringView name, qint64 defaultValue) const;
    // The text, or the default when the attribute is absent or empty.
    QString stringValueForAttributeName(QStringView name, const QString &defaultValue = QString()) const;
    // True only for the exact text "true".
    bool boolValueForAttributeName(QStringView name) const;
    void setIntValue(qint32 value, QStringView name);
    void setLongValue(qint64 value, QStringView name);
    void setStringValue(const QString &value, QStringView name);
    void setBoolValue(bool value, QStringView name);

    // The children as a range of shared pointers, made as they are read.
    class Children {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = XNodePtr;
            using difference_type = std::ptrdiff_t;
            using reference = XNodePtr;
            using pointer = void;
            iterator() = default;
            iterator(const XElement *element, int index) : m_element(element), m_index(index) {}
            XNodePtr operator*() const { return m_element->childAt(m_index); }
            iterator &operator++() {
                ++m_index;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++m_index;
                return old;
            }
            bool operator==(const iterator &other) const { return m_index == other.m_index; }

        private:
            const XElement *m_element = nullptr;
            int m_index = 0;
        };

        explicit Children(const XElement &element) : m_element(&element) {}
        iterator begin() const { return iterator(m_element, 0); }
        iterator end() const { return iterator(m_element, m_element->childCount()); }
        size_t size() const { return size_t(m_element->childCount()); }
        bool empty() const { return m_element->childCount() == 0; }
        XNodePtr operator[](size_t index) const { return m_element->childAt(int(index)); }
        XNodePtr front() const { return m_element->childAt(0); }
        XNodePtr back() const { return m_element->childAt(m_element->childCount() - 1); }
        operator std::vector<XNodePtr>() const { return std::vector<XNodePtr>(begin(), end()); }

    private:
        const XElement *m_element;
    };

    // Children of every kind.
    Children children() const { return Children(*this); }
    int childCount() const;
    XNodePtr childAt(int index) const;
    // The child without a shared pointer: it lives as long as this element holds it.
    const XNode *nodeAt(int index) const;
    void insertChild(int index, XNodePtr node);
    void appendChild(XNodePtr node);
    void removeChildAt(int index);
    // Removes every place of each of the nodes, in one pass.
    void removeChildren(const QSet<const XNode *> &nodes);
    void replaceChildAt(int index, XNodePtr node);
    // The child's position, -1 when it is not a child of this element.
    int indexOfChild(const XNode *node) const;
    // The last position before `end` holding the node, -1 when none: a scan of pointers only.
    int lastIndexOfChild(const XNode *node, int end) const;
    void reserveChildren(int count);
    // Replaces the element child at the position by a copy of it and returns that copy for editing.
    // The copy belongs to this element: edit it only while this element is itself being edited.
    std::shared_ptr<XElement> mutableElementAt(int index);

    // Element children ("elements") and those of one name ("named children").
    QList<XElementPtr> elements() const;
    QList<XElementPtr> elementsWithName(QStringView name) const;
    int countOfElementsWithName(QStringView name) const;
    // The named child of that index among the named children; null when out of range.
    XElementPtr elementWithName(QStringView name, int index = 0) const;
    // Child position of the named child of that index, -1 when out of range.
    int positionOfElementWithName(QStringView name, int index) const;
    void removeElementsWithName(QStringView name);
    void removeElementWithName(QStringView name, int index);
    // Walks the element children from last to first and removes those the predicate selects.
    void removeElementsUsingBlock(const std::function<bool(const XElement &)> &predicate);
    // Moves one named child so that it takes the to-index among the named children.
    void moveElementWithName(QStringView name, int fromIndex, int toIndex);
    // Removes the old child and inserts the new node at its position; nothing when it is not a child.
    void replaceElement(const XNode *oldChild, XNodePtr newNode);

    // The concatenation of all text descendants.
    QString text() const;
    // The text when the element holds one text child and nothing else (null otherwise). The view
    // lives as long as this element stays unchanged.
    QStringView textView() const;
    // Replaces all children by one text node (none for the empty string).
    void setText(const QString &text);

    // For the readers: an element in a document arena, its attribute entries and then their values
    // packed right behind it (values are offsets into `values`); its content is then either child
    // pointers or one text.
    static XElement *createInArena(XArena &arena, const QString *internedName, const XAttribute *attributes,
                                   quint32 attributeCount, const char16_t *values, size_t valueUnits);
    void setArenaChildren(const XNode *const *children, quint32 count);
    void setArenaText(const char16_t *units, qsizetype size);
    // A copy of the element and everything below it laid out in the arena as a parsed document is: a
    // tree that builders made keeps every node, attribute list and text in allocations of its own,
    // several times the size of its text. Only the thread that fills the arena may call it.
    static const XElement *copyIntoArena(XArena &arena, const XElement &source);

private:
    struct Owned;
    struct ArenaChildren {
        const XNode *const *nodes;
        quint32 count;
    };
    // An arena element's attribute: the name's place in the arena's name table, and the value's
    // offset in the element's own values or, with sharedValue set, its place among the shared ones.
    struct CompactAttribute {
        quint16 name;
        quint16 length;
        quint32 value;
    };
    static constexpr quint32 sharedValue = 0x80000000u;
    enum Content : quint8 { NoContent, ChildrenContent, TextContent, OwnedContent };

    XElement(XArena *arena, const QString *internedName, quint32 attributeCount);
    bool owns() const { return m_content == OwnedContent; }
    // An arena element's attribute entries, which follow it in the arena, and then its own values.
    const CompactAttribute *compactAttributes() const { return reinterpret_cast<const CompactAttribute *>(this + 1); }
    const char16_t *compactValues() const {
        return reinterpret_cast<const char16_t *>(compactAttributes() + m_attributeCount);
    }
    const XText *inlineText() const;
    const ArenaChildren &arenaChildren() const;
    // The element's own storage, made on the first edit.
    Owned &owned();
    // A node as this element stores it: nodes of its own arena without a count on the arena.
    XNodePtr stored(XNodePtr node) const;
    // A stored node as a pointer that may be handed out.
    XNodePtr handedOut(const XNodePtr &node) const;
    void appendText(QString &out) const;
    int indexOfAttribute(QStringView name) const;
    // Rewrites the value pool, leaving out one attribute (-1: none) and replacing another's value.
    void rebuildAttributes(int skip, int replace = -1, QStringView replacement = {});

    Content m_content = NoContent;
    // Compact entries behind an arena element.
    quint32 m_attributeCount = 0;
    const QString *m_name;
    XArena *m_arena = nullptr;
    union {
        // With OwnedContent.
        Owned *m_owned = nullptr;
        // ArenaChildren or the inline XText, as m_content says.
        alignas(8) unsigned char m_storage[16];
    };
};
