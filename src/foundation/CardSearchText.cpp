#include "foundation/CardSearchText.h"

#include "foundation/StringUtils.h"
#include "foundation/XCard.h"

QString CardSearchText::folded(const XCard &card, bool searchPasswords) {
    QString joined = StringUtils::easyFolded(card.title());
    for (const XFieldPtr &field : card.fields()) {
        if (field->isSearchable(searchPasswords))
            joined += u'\n' + StringUtils::easyFolded(field->value());
    }
    joined += u'\n' + StringUtils::easyFolded(card.notes());
    return joined;
}
