#include "XElement.h"

#include "XText.h"

#include <limits>

XElement::XElement(QStringView name) : XNode(Kind::Element), m_name(XName::intern(name)) {}

XElement::XElement(const QString *internedName) : XNode(Kind::Element), m_name(internedName) {}

int XElement::indexOfAttribute(QStringView name) const {
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        if (*m_attributes[i].name == name)
            return int(i);
    }
    return -1;
}

std::optional<QStringView> XElement::attribute(QStringView name) const {
    const int index = indexOfAttribute(name);
    if (index < 0)
        return std::nullopt;
    return attributeValueAt(index);
}

void XElement::rebuildAttributes(int skip, int replace, QStringView replacement) {
    QString values;
    std::vector<XAttribute> attributes;
    attributes.reserve(m_attributes.size());
    for (int i = 0; i < attributeCount(); ++i) {
        if (i == skip)
            continue;
        const QStringView value = i == replace ? replacement : attributeValueAt(i);
        attributes.push_back(XAttribute{m_attributes[size_t(i)].name, quint32(values.size()), quint32(value.size())});
        values += value;
    }
    m_values = std::move(values);
    m_attributes = std::move(attributes);
}

void XElement::setAttribute(QStringView name, QStringView value) {
    const int index = indexOfAttribute(name);
    if (index < 0) {
        appendAttribute(XName::intern(name), value);
        return;
    }
    const QString *interned = m_attributes[size_t(index)].name;
    // The value may be a view into the pool that the rebuild replaces.
    const QString kept = value.toString();
    removeAttribute(name);
    appendAttribute(interned, kept);
}

void XElement::removeAttribute(QStringView name) {
    for (int index = indexOfAttribute(name); index >= 0; index = indexOfAttribute(name))
        rebuildAttributes(index);
}

void XElement::appendAttribute(const QString *internedName, QStringView value) {
    m_attributes.push_back(XAttribute{internedName, quint32(m_values.size()), quint32(value.size())});
    m_values += value;
}

void XElement::appendAttributeUtf8(const QString *internedName, const char *utf8, qsizetype size) {
    const qsizetype start = m_values.size();
    // Plain ASCII, the usual case, goes straight into the pool without a temporary string.
    m_values.resize(start + size);
    QChar *out = m_values.data() + start;
    qsizetype i = 0;
    for (; i < size && static_cast<unsigned char>(utf8[i]) < 0x80; ++i)
        out[i] = QLatin1Char(utf8[i]);
    if (i < size) {
        m_values.truncate(start);
        m_values += QString::fromUtf8(utf8, size);
    }
    m_attributes.push_back(XAttribute{internedName, quint32(start), quint32(m_values.size() - start)});
}

void XElement::setAttributeValueAt(int index, QStringView value) {
    const QString kept = value.toString();
    rebuildAttributes(-1, index, kept);
}

void XElement::reserveAttributes(int count, qsizetype valueUnits) {
    m_attributes.reserve(size_t(count));
    m_values.reserve(valueUnits);
}

qint64 XElement::parseInteger(QStringView text, qint64 minimum, qint64 maximum) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\v' ||
                     text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate towards the sign's side so the smallest value fits without overflow.
    qint64 value = 0;
    bool saturated = false;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (saturated)
            continue;
        if (negative) {
            if (value < (minimum + digit) / 10) {
                value = minimum;
                saturated = true;
            } else {
                value = value * 10 - digit;
            }
        } else {
            if (value > (maximum - digit) / 10) {
                value = maximum;
                saturated = true;
            } else {
                value = value * 10 + digit;
            }
        }
    }
    return value;
}

qint32 XElement::parseInt(QStringView text) {
    return qint32(parseInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 XElement::parseLong(QStringView text) {
    return parseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

qint32 XElement::intValueForAttributeName(QStringView name, qint32 defaultValue) const {
    const auto value = attribute(name);
    return value ? parseInt(*value) : defaultValue;
}

qint64 XElement::longValueForAttributeName(QStringView name, qint64 defaultValue) const {
    const auto value = attribute(name);
    return value ? parseLong(*value) : defaultValue;
}

QString XElement::stringValueForAttributeName(QStringView name, const QString &defaultValue) const {
    const auto value = attribute(name);
    return value && !value->isEmpty() ? value->toString() : defaultValue;
}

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

void XElement::insertChild(int index, XNodePtr node) {
    m_children.insert(m_children.begin() + index, std::move(node));
}

void XElement::removeChildAt(int index) {
    m_children.erase(m_children.begin() + index);
}

int XElement::indexOfChild(const XNode *node) const {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == node)
            return int(i);
    }
    return -1;
}

std::shared_ptr<XElement> XElement::mutableElementAt(int index) {
    const XElement *element = m_children[size_t(index)]->asElement();
    Q_ASSERT(element);
    auto copy = element->copy();
    m_children[size_t(index)] = copy;
    return copy;
}

QList<XElementPtr> XElement::elements() const {
    QList<XElementPtr> result;
    for (const XNodePtr &child : m_children) {
        if (child->isElement())
            result.append(std::static_pointer_cast<const XElement>(child));
    }
    return result;
}

QList<XElementPtr> XElement::elementsWithName(QStringView name) const {
    QList<XElementPtr> result;
    for (const XNodePtr &child : m_children) {
        if (child->isElement() && child->asElement()->hasName(name))
            result.append(std::static_pointer_cast<const XElement>(child));
    }
    return result;
}

int XElement::countOfElementsWithName(QStringView name) const {
    int count = 0;
    for (const XNodePtr &child : m_children) {
        if (child->isElement() && child->asElement()->hasName(name))
            ++count;
    }
    return count;
}

int XElement::positionOfElementWithName(QStringView name, int index) const {
    if (index < 0)
        return -1;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const XElement *element = m_children[i]->asElement();
        if (element && element->hasName(name) && index-- == 0)
            return int(i);
    }
    return -1;
}

XElementPtr XElement::elementWithName(QStringView name, int index) const {
    const int position = positionOfElementWithName(name, index);
    return position < 0 ? nullptr : std::static_pointer_cast<const XElement>(m_children[size_t(position)]);
}

void XElement::removeElementsWithName(QStringView name) {
    for (int i = childCount() - 1; i >= 0; --i) {
        const XElement *element = m_children[size_t(i)]->asElement();
        if (element && element->hasName(name))
            removeChildAt(i);
    }
}

void XElement::removeElementWithName(QStringView name, int index) {
    const int position = positionOfElementWithName(name, index);
    if (position >= 0)
        removeChildAt(position);
}

void XElement::removeElementsUsingBlock(const std::function<bool(const XElement &)> &predicate) {
    for (int i = childCount() - 1; i >= 0; --i) {
        const XElement *element = m_children[size_t(i)]->asElement();
        if (element && predicate(*element))
            removeChildAt(i);
    }
}

void XElement::moveElementWithName(QStringView name, int fromIndex, int toIndex) {
    if (fromIndex == toIndex)
        return;
    int from = positionOfElementWithName(name, fromIndex);
    const int target = positionOfElementWithName(name, toIndex);
    if (from < 0 || target < 0)
        return;
    XNodePtr moved = m_children[size_t(from)];
    if (target < from) {
        insertChild(target, moved);
        ++from;
    } else {
        insertChild(target + 1, moved);
    }
    removeChildAt(from);
}

void XElement::replaceElement(const XNode *oldChild, XNodePtr newNode) {
    const int index = indexOfChild(oldChild);
    if (index < 0)
        return;
    m_children[size_t(index)] = std::move(newNode);
}

void XElement::appendText(QString &out) const {
    for (const XNodePtr &child : m_children) {
        if (const XText *text = child->asText())
            out += text->text();
        else if (const XElement *element = child->asElement())
            element->appendText(out);
    }
}

QString XElement::text() const {
    // The common case, one text child, shares its string instead of copying it.
    if (m_children.size() == 1 && m_children.front()->isText())
        return m_children.front()->asText()->text();
    QString out;
    appendText(out);
    return out;
}

void XElement::setText(const QString &text) {
    m_children.clear();
    if (!text.isEmpty())
        m_children.push_back(XText::create(text));
}
