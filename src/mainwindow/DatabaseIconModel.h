#pragma once

#include <QColor>
#include <QString>

class MDatabase;

// What a database tile shows: its colour, letter and cloud logo. The main database takes the
// desktop's accent colour; every other database a colour of sixteen chosen by a hash of its
// display name that is stable across runs, so a tile keeps its colour without storing it.
class DatabaseIconModel {
public:
    static DatabaseIconModel forDatabase(const MDatabase &database);
    DatabaseIconModel(const QString &displayName, bool isMainDatabase, const QString &cloudLogo);

    static QColor colorForName(const QString &name);

    QColor backgroundColor() const { return m_backgroundColor; }
    QColor foregroundColor() const { return QColor(0xff, 0xff, 0xff); }
    // The first character of the display name (a UTF-16 unit; a surrogate pair is kept whole).
    QString letter() const { return m_letter; }
    QString cloudLogo() const { return m_cloudLogo; }

private:
    QColor m_backgroundColor;
    QString m_letter;
    QString m_cloudLogo;
};
