#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows of the toolbar's add menu: common kinds of card, each with its menu text key (table
// "database"), value, image and built-in template id (0 where the row opens no template).
class AddActionSet {
public:
    static const QStringList &names();
    static const QStringList &values();
    static const QStringList &images();
    static const QList<qint32> &templateIds();
    // 0 for a value not in the table.
    static qint32 templateIdByValue(const QString &value);
};
