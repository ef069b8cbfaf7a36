#include "foundation/CardSearchText.h"

#include "foundation/StringUtils.h"
#include "foundation/XCard.h"

#include <QHash>

namespace {

// StringUtils::easyFolded, appended: ASCII is lowered here, and each other character (with its low
// surrogate) goes through easyFolded alone, which folds character by character, so the result is
// the same.
void appendFoldedText(QStringView text, std::vector<char16_t> &out) {
    const qsizetype n = text.size();
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            out.push_back(unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit);
            continue;
        }
        const qsizetype length =
            QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(units[i + 1]) ? 2 : 1;
        const char32_t code = length == 2 ? QChar::surrogateToUcs4(unit, units[i + 1]) : char32_t(unit);
        // The same few accented letters come again and again: fold each once per thread (folding
        // one costs a normalisation and several allocations). Bounded, for text in many scripts.
        thread_local QHash<char32_t, QString> known;
        auto found = known.constFind(code);
        if (found == known.cend()) {
            const QString folded = StringUtils::easyFolded(text.mid(i, length).toString());
            if (known.size() >= 4096)
                known.clear();
            found = known.insert(code, folded);
        }
        const char16_t *foldedUnits = QStringView(*found).utf16();
        out.insert(out.end(), foldedUnits, foldedUnits + found->size());
        i += length - 1;
    }
}

// An element's text as a view, or (for text in several parts, which no reader makes for a value)
// copied into the scratch string.
QStringView elementText(const XElement &element, QString &scratch) {
    if (element.childCount() == 0)
        return {};
    const QStringView view = element.textView();
    if (!view.isNull())
        return view;
    scratch = element.text();
    return scratch;
}

// What XField::isSearchable says of a field of that type.
bool isSearchableType(QStringView type, bool searchPasswords) {
    if (type == u"one_time_password")
        return false;
    return searchPasswords || !(type == u"password" || type == u"pin" || type == u"secret");
}

} // namespace

QString CardSearchText::folded(const XCard &card, bool searchPasswords) {
    std::vector<char16_t> text;
    appendFolded(card, searchPasswords, text);
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

void CardSearchText::appendFolded(const XCard &card, bool searchPasswords, std::vector<char16_t> &out) {
    const XElement &element = *card.element();
    appendFoldedText(element.attribute(XCard::titleAttribute).value_or(QStringView()), out);
    QString scratch;
    const XElement *notes = nullptr;
    const int count = element.childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *child = element.nodeAt(i)->asElement();
        if (!child)
            continue;
        if (child->hasName(XField::elementName)) {
            const QStringView type = child->attribute(XField::typeAttribute).value_or(XField::defaultType);
            if (!isSearchableType(type, searchPasswords))
                continue;
            out.push_back(u'\n');
            appendFoldedText(elementText(*child, scratch), out);
        } else if (child->hasName(XCard::notesElementName)) {
            notes = child; // the last one counts
        }
    }
    out.push_back(u'\n');
    if (notes)
        appendFoldedText(elementText(*notes, scratch), out);
}
