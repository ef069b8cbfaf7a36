/*
 * Turns the suffix rules into a tree keyed by label, read from the right, and finds a host's site
 * by walking its labels down that tree. The constructor fills the tree through populate and
 * parseLine; afterwards domainForHost only reads it. Both building and lookup go through
 * findNodeForSubdomain, whose last argument decides whether a missing node is created or the
 * wildcard is tried.
 */
#include "foundation/DomainModel.h"

#include "platform/NeverDestroyed.h"

#include <QFile>
#include <QStringList>

namespace {
QString readRules() {
    // A missing list leaves the tree empty: every host then yields its last two labels.
    QFile file(QStringLiteral(":/domains.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

DomainModel &DomainModel::instance() {
    // A function static is initialised once even when several threads arrive together, so the list
    // is parsed a single time.
    static NeverDestroyed<DomainModel> model([] { return DomainModel(readRules()); });
    return *model;
}

DomainModel::DomainModel(const QString &rules)
    : m_ipRegex(QStringLiteral(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))"),
                QRegularExpression::CaseInsensitiveOption) {
    populate(rules);
}

DomainModel::~DomainModel() = default;

void DomainModel::populate(const QString &rules) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    // Splitting at either character and dropping empty parts makes "\r\n" count as one break.
    const QStringList lines = rules.split(lineBreaks, Qt::SkipEmptyParts);
    for (const QString &rawLine : lines) {
        qsizetype start = 0;
        qsizetype end = rawLine.size();
        while (start < end && (rawLine[start] == u' ' || rawLine[start] == u'\t'))
            ++start;
        while (end > start && (rawLine[end - 1] == u' ' || rawLine[end - 1] == u'\t'))
            --end;
        const QString line = rawLine.mid(start, end - start);
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        parseLine(line, &m_root);
    }
}

void DomainModel::parseLine(const QString &rule, Node *node) {
    const QStringList labels = rule.split(u'.', Qt::SkipEmptyParts);
    // The rule "co.uk" becomes "uk" under the root, then "co" under "uk".
    for (auto it = labels.crbegin(); it != labels.crend(); ++it)
        node = findNodeForSubdomain(*it, node, true);
}

DomainModel::Node *DomainModel::findNodeForSubdomain(const QString &label, Node *parent, bool createIfNotFound) {
    const bool isException = label.startsWith(u'!');
    const QString key = isException ? label.mid(1) : label;
    // The exact label is tried before "*", so a named rule, such as an exception, wins over a
    // wildcard beside it.
    auto found = parent->children.find(key);
    if (found != parent->children.end())
        return found->second.get();
    if (createIfNotFound) {
        auto node = std::make_unique<Node>();
        node->isException = isException;
        Node *created = node.get();
        parent->children.emplace(key, std::move(node));
        return created;
    }
    // Reached only by lookups: a rule being added gets its own node even where "*" exists.
    auto wildcard = parent->children.find(QStringLiteral("*"));
    return wildcard == parent->children.end() ? nullptr : wildcard->second.get();
}

bool DomainModel::isIPAddress(const QString &text) const {
    const QRegularExpressionMatch match = m_ipRegex.match(text);
    // The expression has no anchors, so the match must cover the text: in "1.2.3.4.5" it covers 7
    // of 9 characters and is refused.
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == text.size();
}

QString DomainModel::domainForHost(const QString &host) const {
    if (host.isEmpty())
        return QString();
    if (isIPAddress(host))
        return host;
    const QStringList labels = host.toLower().split(u'.', Qt::SkipEmptyParts);
    // The cast is sound because a lookup with createIfNotFound false changes nothing.
    Node *node = const_cast<Node *>(&m_root);
    QString result;
    for (auto it = labels.crbegin(); it != labels.crend(); ++it) {
        const QString candidate = result.isEmpty() ? *it : *it + u'.' + result;
        Node *next = findNodeForSubdomain(*it, node, false);
        // An unknown top-level label is a public suffix of its own (the list's implicit "*"
        // rule): "forum-a.example" and "forum-b.example" are two sites, not one site "example".
        if (!next && node == &m_root)
            next = const_cast<Node *>(&m_unknownTopLevel);
        // With rules "uk" and "co.uk", "a.b.co.uk" passes "uk" and "co", finds no node for "b" and
        // yields "b.co.uk".
        if (!next || next->isException)
            return candidate;
        result = candidate;
        node = next;
    }
    // The labels ran out inside the tree: a host that is itself a suffix, such as "co.uk", comes
    // back whole.
    return result.isEmpty() ? QString() : result;
}
