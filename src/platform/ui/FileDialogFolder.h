#pragma once

#include <QString>

class QFileDialog;

// Where a file dialog of one kind (backup, restore) opens: the folder the user last chose in it,
// else the user's documents folder, never the program's working folder.
class FileDialogFolder {
public:
    // Opens the dialog in the folder remembered under the kind and remembers the folder of the
    // file the user picks in it.
    static void apply(QFileDialog *dialog, const QString &kind);
    static QString folderFor(const QString &kind);
    static void remember(const QString &kind, const QString &chosenPath);
};
