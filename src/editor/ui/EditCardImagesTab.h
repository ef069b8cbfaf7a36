#pragma once

#include "editor/ui/EditCardTab.h"

#include <QHash>
#include <optional>

class QAction;

// The images tab: a row per attached picture, then the attach row. Pictures chosen from disk are
// stored as JPEG within 1080 × 1080; the first attach of an installation warns once.
class EditCardImagesTab : public EditCardTab {
    Q_OBJECT
public:
    static constexpr int attachRowHeight = 35;

    explicit EditCardImagesTab(EditCardWindowController *controller);

    int numberOfRows() const;
    double heightOfRow(int row);
    bool isAttachImageCellAtRow(int row) const;
    // Rebuilds every row.
    void reloadData();

    void attachImageButtonDidClick();
    // Asks for a picture file, then attachImageFromFile().
    void attachImage();
    // Adds the picture of the file; an unreadable picture is ignored. Answers the new index.
    std::optional<int> attachImageFromFile(const QString &path);
    void deleteImage(QAction *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *viewForRow(int row);
    // Row heights again for the table's width; the rows stay.
    void updateRowHeights();

    QHash<int, float> m_heights;
};
