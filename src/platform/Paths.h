#pragma once

#include <QString>

// Where the program keeps its files. The Documents folder holds the database files and their side
// files; it is $XDG_DATA_HOME/Kestrova unless a caller (kstool --data, tests) points it elsewhere.
class Paths {
public:
    static QString documentsDirectory();
    // Overrides the Documents folder; an empty path restores the default.
    static void setDocumentsDirectory(const QString &path);
    // documentsDirectory() joined with a file name.
    static QString documentPath(const QString &fileName);
};
