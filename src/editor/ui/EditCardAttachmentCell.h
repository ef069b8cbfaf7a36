#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QToolButton;

// A row of the images or files table: the picture or the file name (tag 1) and a delete button
// (tag 2) whose menu asks before the row's item goes.
class EditCardAttachmentCell : public QWidget {
    Q_OBJECT
public:
    explicit EditCardAttachmentCell(QWidget *parent = nullptr);

    QLabel *contentView() const { return m_content; }
    void deleteButtonDidClick();

Q_SIGNALS:
    // The delete item of the menu was chosen; its "representedObject" is this cell.
    void deleteRequested(QAction *item);

private:
    QLabel *m_content;
    QToolButton *m_deleteButton;
};
