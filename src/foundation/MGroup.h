#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>

// A collapsible group of the sidebar (or of the databases pane). Groups hold no state besides the
// user-defaults key "<group id>_expanded2" that remembers whether each is expanded.
class MGroup {
public:
    // The groups of the sidebar, and the two of the databases pane.
    enum class Kind { Kestrova, Labels, Security, Special, Categories, MainDatabase, ExtraDatabases };

    explicit MGroup(Kind kind);

    Kind kind() const { return m_kind; }
    QString description() const;
    QString name() const;
    QString groupId() const;
    // An image name; none for the databases pane's groups.
    std::optional<QString> icon() const;
    QColor color() const;

    // True when nothing is stored.
    bool isExpanded() const;
    // Stored and synchronised; announces nothing.
    void setIsExpanded(bool expanded);

private:
    Kind m_kind;
};

using MGroupPtr = std::shared_ptr<MGroup>;
