#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>

// Permission bits of a file, or -1 when it cannot be examined.
inline int fileMode(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}
