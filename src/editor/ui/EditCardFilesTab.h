#pragma once

#include "editor/ui/EditCardTab.h"

#include <optional>

class QAction;

// The files tab: a row per attached file, then the attach row. A file must hold 1 to 153,600
// bytes; the first attach of an installation warns once.
class EditCardFilesTab : public EditCardTab {
    Q_OBJECT
public:
    static constexpr int rowHeight = 35;

    explicit EditCardFilesTab(EditCardWindowController *controller);

    int numberOfRows() const;
    bool isAttachFileCellAtRow(int row) const;
    void reloadData();

    void attachFileButtonDidClick();
    // Asks for a file, then attachFileFromPath().
    void attachFile();
    // Adds the file, or shows why it is refused and changes nothing. Answers the new index.
    std::optional<int> attachFileFromPath(const QString &path);
    void deleteFile(QAction *item);
    void showError(const QString &text);

private:
    QWidget *viewForRow(int row);
};
