#pragma once

#include <QString>

// Shows files and folders in the desktop's file manager: the file selected in its folder through
// the freedesktop FileManager1 interface on the session bus, or, where no file manager answers
// there, the folder opened by the desktop.
class FileManager {
public:
    static void revealFile(const QString &path);
    static void openFolder(const QString &path);
};
