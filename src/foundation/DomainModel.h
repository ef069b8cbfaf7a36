#pragma once

#include <QRegularExpression>
#include <QString>
#include <memory>
#include <unordered_map>

// Registrable domains over the public-suffix list among the resources (":/domains.txt"): the
// longest chain of labels, from the right, that has nodes in the rule tree, plus one more label; an
// exception rule ends the chain with its own label; a top-level label the list does not know counts
// as a suffix. Built once; read-only and thread-safe after.
class DomainModel {
public:
    static DomainModel &instance();

    // A model over the given rules, in the list's syntax (tests use small lists).
    explicit DomainModel(const QString &rules);
    ~DomainModel();

    DomainModel(const DomainModel &) = delete;
    DomainModel &operator=(const DomainModel &) = delete;

    // The registrable domain of the host, lower-cased; a dotted IPv4 address unchanged; a null
    // string for an empty host or one made only of dots.
    QString domainForHost(const QString &host) const;
    // Whether the whole text is four dot-separated groups of one to three digits (not range-checked).
    bool isIPAddress(const QString &text) const;

private:
    struct Node {
        bool isException = false;
        std::unordered_map<QString, std::unique_ptr<Node>> children;
    };

    void populate(const QString &rules);
    void parseLine(const QString &rule, Node *node);
    static Node *findNodeForSubdomain(const QString &label, Node *parent, bool createIfNotFound);

    Node m_root;
    Node m_unknownTopLevel; // stands for "*" at the top: no children
    QRegularExpression m_ipRegex;
};
