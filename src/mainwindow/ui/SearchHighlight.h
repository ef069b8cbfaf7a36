#pragma once

#include <QString>

// Search matches marked for a rich-text label: the text escaped, each word's first match black on
// yellow (SearchUtils' rule).
class SearchHighlight {
public:
    // Plain (escaped) text when the query is empty.
    static QString html(const QString &text, const QString &searchQuery);
};
