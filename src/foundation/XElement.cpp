/*
 * Holds one XML element's attributes and children in either of two forms and moves it from one to
 * the other. A parsed or compactly copied element sits in an arena block, with its attributes
 * right behind it and its text or child list in a small storage inside it. The first edit copies
 * all that into storage of the element's own, and from then on reads and edits use only that.
 * Reads work on both forms and change neither, while edits reach the content through owned().
 * Links between nodes of one arena are uncounted inside the element and become counted when handed
 * to a caller.
 */
#include "foundation/XElement.h"

#include "foundation/StringUtils.h"
#include "foundation/XArena.h"
#include "foundation/XText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

// The editable form. Its pointer takes the same bytes as the inline text or arena child list, so
// an element has one or the other.
struct XElement::Owned {
    // In document order. Each entry has an interned name and the offset and length of its value in
    // the pool.
    std::vector<XAttribute> attributes;
    // All values end to end without separators: a="12", b="345" is "12345", with b at offset 2 and
    // length 3.
    QString values;
    // Counted links, except those to nodes of the element's own arena, which have a use count of
    // 0.
    std::vector<XNodePtr> children;
};

static_assert(sizeof(XText) <= 16, "an inline text must fit the element's storage");

XElement::XElement(QStringView name) : XNode(Kind::Element), m_name(XName::intern(name)) {}

XElement::XElement(const QString *internedName) : XNode(Kind::Element), m_name(internedName) {}

// The caller must write attributeCount compact entries directly behind the element, because the
// readers look for them there. An element whose attributes go to its own storage is made with 0.
XElement::XElement(XArena *arena, const QString *internedName, quint32 attributeCount)
    : XNode(Kind::Element), m_attributeCount(attributeCount), m_name(internedName), m_arena(arena) {}

// Builds the element in one arena block: the element, its compact entries, then the units of the
// values it does not share. A first pass settles every entry so that the block can be sized, and a
// second copies the values.
XElement *XElement::createInArena(XArena &arena, const QString *internedName, const XAttribute *attributes,
                                  quint32 attributeCount, const char16_t *values, size_t valueUnits) {
    static_assert(sizeof(XElement) % alignof(CompactAttribute) == 0, "attribute entries follow the element");
    static_assert(sizeof(XElement) == 40, "a parsed document holds one element per field");
    // Each attribute's entry, decided before the block is sized: a name reference, and a shared value
    // or room for a copy.
    constexpr size_t onStack = 16;
    // Up to 16 attributes are worked out on the stack, so the usual element needs no heap
    // allocation here; a 17th moves both arrays to the heap.
    CompactAttribute stackEntries[onStack];
    quint32 stackSlots[onStack];
    std::vector<CompactAttribute> heapEntries;
    std::vector<quint32> heapSlots;
    CompactAttribute *entries = stackEntries;
    quint32 *slots = stackSlots;
    if (attributeCount > onStack) {
        heapEntries.resize(attributeCount);
        heapSlots.resize(attributeCount);
        entries = heapEntries.data();
        slots = heapSlots.data();
    }
    bool compact = true;
    size_t ownUnits = 0;
    for (quint32 i = 0; i < attributeCount && compact; ++i) {
        const XAttribute &a = attributes[i];
        CompactAttribute &entry = entries[i];
        if (a.length > std::numeric_limits<quint16>::max() || !arena.nameIndex(a.name, &entry.name)) {
            compact = false;
            break;
        }
        entry.length = quint16(a.length);
        // A value the arena already has costs only its index, marked by the sharedValue flag. With
        // new "ab", shared "xyz" at index 7 and new "cd", the entries hold 0, flag|7 and 2, and
        // ownUnits ends at 4.
        const qint32 shared = arena.findValue(entry.name, values + a.offset, a.length, &slots[i]);
        if (shared >= 0) {
            entry.value = sharedValue | quint32(shared);
        } else {
            entry.value = quint32(ownUnits);
            ownUnits += a.length;
        }
    }
    Q_UNUSED(valueUnits);
    // Offsets of own values must stay below the flag, or a reader would take an offset for a
    // shared index.
    if (!compact || ownUnits >= sharedValue) {
        // Names or values beyond the compact entries' reach: the attributes go to storage of its own.
        auto *element = new (arena.allocate(sizeof(XElement))) XElement(&arena, internedName, 0);
        for (quint32 i = 0; i < attributeCount; ++i) {
            const XAttribute &a = attributes[i];
            element->appendAttribute(a.name, QStringView(values + a.offset, qsizetype(a.length)));
        }
        return element;
    }
    const size_t entryBytes = size_t(attributeCount) * sizeof(CompactAttribute);
    void *block = arena.allocate(sizeof(XElement) + entryBytes + ownUnits * sizeof(char16_t));
    auto *element = new (block) XElement(&arena, internedName, attributeCount);
    if (attributeCount) {
        char *behind = static_cast<char *>(block) + sizeof(XElement);
        std::memcpy(behind, entries, entryBytes);
        auto *own = reinterpret_cast<char16_t *>(behind + entryBytes);
        for (quint32 i = 0; i < attributeCount; ++i) {
            const CompactAttribute &entry = entries[i];
            // Empty values have nothing to copy (and no pool to copy from when all are empty).
            if ((entry.value & sharedValue) || entry.length == 0)
                continue;
            char16_t *copy = own + entry.value;
            std::memcpy(copy, values + attributes[i].offset, entry.length * sizeof(char16_t));
            // Noted only after the copy, because the arena is given the address inside this block
            // and not the caller's buffer, which may be temporary.
            if (slots[i] != XArena::noSlot)
                arena.noteValue(slots[i], entry.name, copy, entry.length);
        }
    }
    return element;
}

namespace {
// Null for an empty text, which pairs with a size of 0 and takes no room in the arena.
const char16_t *unitsInArena(XArena &arena, QStringView text) {
    if (text.isEmpty())
        return nullptr;
    auto *units = static_cast<char16_t *>(arena.allocate(size_t(text.size()) * sizeof(char16_t)));
    std::memcpy(units, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return units;
}
} // namespace

// Copies the whole subtree by recursion, reading the source through accessors that serve both
// forms, so the source may be in an arena or not.
const XElement *XElement::copyIntoArena(XArena &arena, const XElement &source) {
    const int attributeCount = source.attributeCount();
    std::vector<XAttribute> entries;
    entries.reserve(size_t(attributeCount));
    std::vector<char16_t> values;
    for (int i = 0; i < attributeCount; ++i) {
        const QStringView value = source.attributeValueAt(i);
        // The offset is taken before the value is added, so it points at the value's first unit in
        // the gathered pool.
        entries.push_back(XAttribute{source.internedAttributeNameAt(i), quint32(values.size()), quint32(value.size())});
        values.insert(values.end(), value.utf16(), value.utf16() + value.size());
    }
    XElement *element =
        createInArena(arena, source.m_name, entries.data(), quint32(attributeCount), values.data(), values.size());
    const int childCount = source.childCount();
    if (childCount == 0)
        return element;
    // A lone text is the usual content of a field, and it goes inside the element without a node
    // or child array of its own.
    if (childCount == 1) {
        if (const XText *text = source.nodeAt(0)->asText()) {
            const QStringView view = text->view();
            element->setArenaText(unitsInArena(arena, view), view.size());
            return element;
        }
    }
    auto **children = static_cast<const XNode **>(arena.allocate(size_t(childCount) * sizeof(XNode *)));
    for (int i = 0; i < childCount; ++i) {
        const XNode *child = source.nodeAt(i);
        if (const XElement *childElement = child->asElement()) {
            children[i] = copyIntoArena(arena, *childElement);
        } else if (const XText *text = child->asText()) {
            const QStringView view = text->view();
            children[i] = new (arena.allocate(sizeof(XText))) XText(unitsInArena(arena, view), view.size());
        } else {
            // Comments and processing instructions are rare: linked, not copied.
            arena.keep(source.childAt(i));
            children[i] = child;
        }
    }
    element->setArenaChildren(children, quint32(childCount));
    return element;
}

XElement::XElement(const XElement &other) : XNode(Kind::Element), m_name(other.m_name) {
    *this = other;
}

// The result is always in the editable form, even when the source is compact. Attributes are
// repacked and children are linked, not cloned, so changing a nested child still needs
// mutableElementAt() on each level.
XElement &XElement::operator=(const XElement &other) {
    if (this == &other)
        return *this;
    // Built completely before this element is touched, so a failed allocation leaves it as it was.
    auto copied = std::make_unique<Owned>();
    const int attributes = other.attributeCount();
    copied->attributes.reserve(size_t(attributes));
    for (int i = 0; i < attributes; ++i) {
        const QStringView value = other.attributeValueAt(i);
        copied->attributes.push_back(
            XAttribute{other.internedAttributeNameAt(i), quint32(copied->values.size()), quint32(value.size())});
        copied->values += value;
    }
    if (!other.m_arena && other.owns() && !m_arena) {
        // Counted links on both sides (a document's root, an edited copy): the list copies as it is,
        // which matters for the root of a large document, copied after each save.
        copied->children = other.m_owned->children;
    } else {
        // childAt() gives counted links to the other element's nodes; stored() makes them
        // uncounted again where the node lies in this element's arena.
        const int children = other.childCount();
        copied->children.reserve(size_t(children));
        for (int i = 0; i < children; ++i)
            copied->children.push_back(stored(other.childAt(i)));
    }
    // An element that already had its own storage was registered with the arena when it got it, so
    // adopt() runs once per element.
    const bool adopted = owns();
    Owned *old = adopted ? m_owned : nullptr;
    m_owned = copied.release();
    m_content = OwnedContent;
    delete old;
    if (m_arena && !adopted)
        m_arena->adopt(this);
    m_name = other.m_name;
    m_attributeCount = 0;
    return *this;
}

// Only the element's own storage is freed here; compact entries, inline text units and child
// arrays lie in arena memory.
XElement::~XElement() {
    if (owns())
        delete m_owned;
}

const QString *XElement::internedAttributeNameAt(int index) const {
    if (owns())
        return m_owned->attributes[size_t(index)].name;
    return m_arena->nameAt(compactAttributes()[index].name);
}

// The view points into the pool or the arena. An edit of the attributes can replace the pool, so
// copy the value first if it must outlast one. The index is not checked.
QStringView XElement::attributeValueAt(int index) const {
    if (owns()) {
        const XAttribute &a = m_owned->attributes[size_t(index)];
        return QStringView(m_owned->values.constData() + a.offset, qsizetype(a.length));
    }
    const CompactAttribute &entry = compactAttributes()[index];
    if (entry.value & sharedValue)
        return m_arena->sharedValueAt(entry.value & ~sharedValue);
    return QStringView(compactValues() + entry.value, qsizetype(entry.length));
}

int XElement::attributeCount() const {
    return owns() ? int(m_owned->attributes.size()) : int(m_attributeCount);
}

// Valid only while the content is TextContent. The object was made by placement new in raw bytes,
// and std::launder is what the language requires to reach it through them.
const XText *XElement::inlineText() const {
    return std::launder(reinterpret_cast<const XText *>(m_storage));
}

const XElement::ArenaChildren &XElement::arenaChildren() const {
    return *std::launder(reinterpret_cast<const ArenaChildren *>(m_storage));
}

// The array is linked, not copied, when the element is compact, so it must then lie in arena
// memory.
void XElement::setArenaChildren(const XNode *const *children, quint32 count) {
    if (owns()) {
        // Attributes beyond the compact entries' reach already moved the element to storage of its own,
        // which shares the storage the arena children would take: the children join that storage instead.
        // Nodes of the own arena stay uncounted links, or the arena would hold itself.
        m_owned->children.reserve(m_owned->children.size() + count);
        for (quint32 i = 0; i < count; ++i)
            m_owned->children.push_back(XNodePtr(XNodePtr(), children[i]));
        return;
    }
    new (m_storage) ArenaChildren{children, count};
    m_content = ChildrenContent;
}

void XElement::setArenaText(const char16_t *units, qsizetype size) {
    if (owns()) {
        // The address of a local is enough here: the element owns its storage, so
        // setArenaChildren() copies the pointer out of the array at once.
        const XNode *const text = new (m_arena->allocate(sizeof(XText))) XText(units, size);
        setArenaChildren(&text, 1);
        return;
    }
    new (m_storage) XText(units, size);
    m_content = TextContent;
}

// Every edit comes through here. The first call turns a compact element into the editable form,
// later ones just return the storage. Callers that may find nothing to do check that first, so
// that the element stays compact.
XElement::Owned &XElement::owned() {
    if (owns())
        return *m_owned;
    auto made = std::make_unique<Owned>();
    made->attributes.reserve(m_attributeCount);
    for (int i = 0; i < int(m_attributeCount); ++i) {
        const QStringView value = attributeValueAt(i);
        made->attributes.push_back(
            XAttribute{internedAttributeNameAt(i), quint32(made->values.size()), quint32(value.size())});
        made->values += value;
    }
    if (m_content == TextContent) {
        // The inline text is about to be overwritten, so it becomes a node of its own; a pointer
        // nodeAt() gave to it before is no longer valid.
        made->children.push_back(XText::create(inlineText()->text()));
    } else if (m_content == ChildrenContent) {
        const ArenaChildren &children = arenaChildren();
        made->children.reserve(children.count);
        // Nodes of the own arena stay uncounted links, or the arena would hold itself.
        for (quint32 i = 0; i < children.count; ++i)
            made->children.push_back(XNodePtr(XNodePtr(), children.nodes[i]));
    }
    // The storage held the arena content read above; from here on it holds the own storage.
    m_owned = made.release();
    // Switched only after everything is read: the accessors used above choose the form by this
    // value, and the compact entries are counted by m_attributeCount.
    m_content = OwnedContent;
    m_attributeCount = 0;
    if (m_arena)
        m_arena->adopt(this);
    return *m_owned;
}

// Turns a link into the form kept in the child list: uncounted for a node of the same arena,
// unchanged for any other node.
XNodePtr XElement::stored(XNodePtr node) const {
    if (m_arena && node && m_arena->holds(node))
        return XNodePtr(XNodePtr(), node.get());
    return node;
}

// The reverse of stored(). A non-null pointer with a use count of 0 keeps nothing alive, so the
// caller gets a counted link from the arena instead.
XNodePtr XElement::handedOut(const XNodePtr &node) const {
    // Only an element of an arena stores uncounted links, and only to nodes of that arena.
    if (node && node.use_count() == 0)
        return m_arena->share(node.get());
    return node;
}

// A linear search by text that gives the first match; -1 when the name is absent.
int XElement::indexOfAttribute(QStringView name) const {
    const int count = attributeCount();
    for (int i = 0; i < count; ++i) {
        if (*internedAttributeNameAt(i) == name)
            return i;
    }
    return -1;
}

std::optional<QStringView> XElement::attribute(QStringView name) const {
    const int index = indexOfAttribute(name);
    if (index < 0)
        return std::nullopt;
    return attributeValueAt(index);
}

// Writes a new pool without the attribute at skip and with the replacement at replace; -1 matches
// none. One changed length moves all later offsets, hence the full rebuild: dropping the second of
// "12", "345", "6" turns pool "123456" with offsets 0, 2, 5 into "126" with offsets 0, 2.
void XElement::rebuildAttributes(int skip, int replace, QStringView replacement) {
    Owned &own = owned();
    QString values;
    std::vector<XAttribute> attributes;
    attributes.reserve(own.attributes.size());
    for (int i = 0; i < int(own.attributes.size()); ++i) {
        if (i == skip)
            continue;
        const QStringView value = i == replace ? replacement : attributeValueAt(i);
        attributes.push_back(XAttribute{own.attributes[size_t(i)].name, quint32(values.size()), quint32(value.size())});
        values += value;
    }
    own.values = std::move(values);
    own.attributes = std::move(attributes);
}

// Leaves exactly one attribute of the name. A changed attribute moves to the end of the order;
// setAttributeValueAt() keeps its place.
void XElement::setAttribute(QStringView name, QStringView value) {
    const int index = indexOfAttribute(name);
    if (index < 0) {
        appendAttribute(XName::intern(name), value);
        return;
    }
    const QString *interned = internedAttributeNameAt(index);
    // The value may be a view into the pool that the rebuild replaces.
    const QString kept = value.toString();
    removeAttribute(name);
    appendAttribute(interned, kept);
}

// Searches again after each removal, so repeated names all go. An absent name leaves a compact
// element compact.
void XElement::removeAttribute(QStringView name) {
    for (int index = indexOfAttribute(name); index >= 0; index = indexOfAttribute(name))
        rebuildAttributes(index);
}

// Does not look for an attribute of the same name, so the caller answers for duplicates. The name
// must be an interned pointer, since only the pointer is stored.
void XElement::appendAttribute(const QString *internedName, QStringView value) {
    // The value may be a view into this element's arena storage, which stays.
    Owned &own = owned();
    own.attributes.push_back(XAttribute{internedName, quint32(own.values.size()), quint32(value.size())});
    own.values += value;
}

void XElement::appendAttributeUtf8(const QString *internedName, const char *utf8, qsizetype size) {
    appendAttribute(internedName, QString::fromUtf8(utf8, size));
}

void XElement::setAttributeValueAt(int index, QStringView value) {
    const QString kept = value.toString();
    rebuildAttributes(-1, index, kept);
}

// Both numbers are totals, not additions. The call itself moves a compact element to its own
// storage.
void XElement::reserveAttributes(int count, qsizetype valueUnits) {
    Owned &own = owned();
    own.attributes.reserve(size_t(count));
    own.values.reserve(valueUnits);
}

void XElement::squeezeAttributes() {
    if (owns())
        m_owned->values.squeeze();
}

// Up to 16 spare units are tolerated: a pool of 100 units counts as wasteful at capacity 117, not
// at 116. Compact elements have no spare capacity.
bool XElement::attributeValueCapacityWasted() const {
    return owns() && m_owned->values.capacity() > m_owned->values.size() + 16;
}

// The default stands in for an absent attribute only; one that is present but empty still goes
// through the conversion.
qint32 XElement::intValueForAttributeName(QStringView name, qint32 defaultValue) const {
    const auto value = attribute(name);
    return value ? StringUtils::intValue(*value) : defaultValue;
}

qint64 XElement::longValueForAttributeName(QStringView name, qint64 defaultValue) const {
    const auto value = attribute(name);
    return value ? StringUtils::integerValue(*value) : defaultValue;
}

// Unlike the number readers, this gives the default for an empty value too.
QString XElement::stringValueForAttributeName(QStringView name, const QString &defaultValue) const {
    const auto value = attribute(name);
    return value && !value->isEmpty() ? value->toString() : defaultValue;
}

// Only the exact lower-case "true" counts; "1", "True" and an absent attribute are false.
bool XElement::boolValueForAttributeName(QStringView name) const {
    const auto value = attribute(name);
    return value && *value == u"true";
}

void XElement::setIntValue(qint32 value, QStringView name) {
    setAttribute(name, QString::number(value));
}

void XElement::setLongValue(qint64 value, QStringView name) {
    setAttribute(name, QString::number(value));
}

void XElement::setStringValue(const QString &value, QStringView name) {
    setAttribute(name, value);
}

void XElement::setBoolValue(bool value, QStringView name) {
    setAttribute(name, value ? QStringView(u"true") : QStringView(u"false"));
}

int XElement::childCount() const {
    switch (m_content) {
    case OwnedContent:
        return int(m_owned->children.size());
    case TextContent:
        return 1;
    case ChildrenContent:
        return int(arenaChildren().count);
    case NoContent:
        break;
    }
    return 0;
}

// A borrowed pointer without any counting, meant for looking at a child in place. The index must
// be below childCount(), as nothing checks it.
const XNode *XElement::nodeAt(int index) const {
    if (owns())
        return m_owned->children[size_t(index)].get();
    if (m_content == TextContent)
        return inlineText();
    return arenaChildren().nodes[index];
}

// Gives a counted link that the caller may keep. Scans test with nodeAt() first and call this only
// for the children they return.
XNodePtr XElement::childAt(int index) const {
    if (owns())
        return handedOut(m_owned->children[size_t(index)]);
    return m_arena->share(nodeAt(index));
}

// The index may equal childCount(), which appends.
void XElement::insertChild(int index, XNodePtr node) {
    auto &children = owned().children;
    children.insert(children.begin() + index, stored(std::move(node)));
}

void XElement::appendChild(XNodePtr node) {
    owned().children.push_back(stored(std::move(node)));
}

void XElement::removeChildAt(int index) {
    auto &children = owned().children;
    children.erase(children.begin() + index);
}

// One pass however many nodes are given, comparing addresses; a node that stands in several places
// loses them all.
void XElement::removeChildren(const QSet<const XNode *> &nodes) {
    if (nodes.isEmpty())
        return;
    auto &children = owned().children;
    std::erase_if(children, [&](const XNodePtr &child) { return nodes.contains(child.get()); });
}

void XElement::replaceChildAt(int index, XNodePtr node) {
    owned().children[size_t(index)] = stored(std::move(node));
}

void XElement::reserveChildren(int count) {
    owned().children.reserve(size_t(count));
}

int XElement::indexOfChild(const XNode *node) const {
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        if (nodeAt(i) == node)
            return i;
    }
    return -1;
}

// Searches only the places before end, so passing the last result continues towards the front: for
// a node at 2 and 5, end 6 gives 5, end 5 gives 2 and end 2 gives -1.
int XElement::lastIndexOfChild(const XNode *node, int end) const {
    if (owns()) {
        const XNodePtr *children = m_owned->children.data();
        for (int i = std::min(end, int(m_owned->children.size())) - 1; i >= 0; --i) {
            if (children[i].get() == node)
                return i;
        }
        return -1;
    }
    for (int i = std::min(end, childCount()) - 1; i >= 0; --i) {
        if (nodeAt(i) == node)
            return i;
    }
    return -1;
}

// Puts a copy in the child's place and returns it for editing, so whoever holds the old child sees
// no change. Each call makes a new copy, which detaches the one returned earlier for that index.
std::shared_ptr<XElement> XElement::mutableElementAt(int index) {
    const XElement *element = nodeAt(index)->asElement();
    Q_ASSERT(element);
    auto copy = element->copy();
    owned().children[size_t(index)] = copy;
    return copy;
}

QList<XElementPtr> XElement::elements() const {
    QList<XElementPtr> result;
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        if (nodeAt(i)->isElement())
            result.append(std::static_pointer_cast<const XElement>(childAt(i)));
    }
    return result;
}

QList<XElementPtr> XElement::elementsWithName(QStringView name) const {
    QList<XElementPtr> result;
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *element = nodeAt(i)->asElement();
        if (element && element->hasName(name))
            result.append(std::static_pointer_cast<const XElement>(childAt(i)));
    }
    return result;
}

int XElement::countOfElementsWithName(QStringView name) const {
    int found = 0;
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *element = nodeAt(i)->asElement();
        if (element && element->hasName(name))
            ++found;
    }
    return found;
}

// Turns an index among the elements of one name into a position among all children. For text,
// field, label, field, index 1 of "field" is position 3: the count goes down only on a matching
// name.
int XElement::positionOfElementWithName(QStringView name, int index) const {
    if (index < 0)
        return -1;
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *element = nodeAt(i)->asElement();
        if (element && element->hasName(name) && index-- == 0)
            return i;
    }
    return -1;
}

XElementPtr XElement::elementWithName(QStringView name, int index) const {
    const int position = positionOfElementWithName(name, index);
    return position < 0 ? nullptr : std::static_pointer_cast<const XElement>(childAt(position));
}

void XElement::removeElementsWithName(QStringView name) {
    // From the back, so that a removal does not shift the children still to be visited.
    for (int i = childCount() - 1; i >= 0; --i) {
        const XElement *element = nodeAt(i)->asElement();
        if (element && element->hasName(name))
            removeChildAt(i);
    }
}

void XElement::removeElementWithName(QStringView name, int index) {
    const int position = positionOfElementWithName(name, index);
    if (position >= 0)
        removeChildAt(position);
}

// The predicate sees the elements from last to first; texts and other nodes are kept without
// asking it.
void XElement::removeElementsUsingBlock(const std::function<bool(const XElement &)> &predicate) {
    for (int i = childCount() - 1; i >= 0; --i) {
        const XElement *element = nodeAt(i)->asElement();
        if (element && predicate(*element))
            removeChildAt(i);
    }
}

// Both indexes count elements of that name, and the moved one ends at toIndex among them. When
// either does not exist, nothing changes.
void XElement::moveElementWithName(QStringView name, int fromIndex, int toIndex) {
    if (fromIndex == toIndex)
        return;
    int from = positionOfElementWithName(name, fromIndex);
    const int target = positionOfElementWithName(name, toIndex);
    if (from < 0 || target < 0)
        return;
    auto &children = owned().children;
    XNodePtr moved = children[size_t(from)];
    // Inserting before the source shifts it by one: from 3 to 1 inserts at 1 and erases 4. Moving
    // back, from 1 to 3 inserts at 4 and erases 1, which leaves the element at 3.
    if (target < from) {
        children.insert(children.begin() + target, moved);
        ++from;
    } else {
        children.insert(children.begin() + target + 1, moved);
    }
    children.erase(children.begin() + from);
}

// Only the first place of the child is replaced, and a node that is no child is ignored.
void XElement::replaceElement(const XNode *oldChild, XNodePtr newNode) {
    const int index = indexOfChild(oldChild);
    if (index < 0)
        return;
    replaceChildAt(index, std::move(newNode));
}

// Gathers the texts of the whole subtree in document order; comments and processing instructions
// add nothing.
void XElement::appendText(QString &out) const {
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        const XNode *child = nodeAt(i);
        if (const XText *text = child->asText())
            out += text->view();
        else if (const XElement *element = child->asElement())
            element->appendText(out);
    }
}

// Avoids a string, but answers only for a single text child. Mixed or nested content gives an
// empty view here, where text() would gather it.
QStringView XElement::textView() const {
    if (childCount() != 1)
        return {};
    const XText *text = nodeAt(0)->asText();
    return text ? text->view() : QStringView();
}

QString XElement::text() const {
    // The common case, one text child, shares the string of a made text.
    if (childCount() == 1) {
        if (const XText *text = nodeAt(0)->asText())
            return text->text();
    }
    QString out;
    appendText(out);
    return out;
}

// Drops all children, elements included. An empty text leaves no child at all rather than an empty
// text node.
void XElement::setText(const QString &text) {
    auto &children = owned().children;
    children.clear();
    if (!text.isEmpty())
        children.push_back(XText::create(text));
}
