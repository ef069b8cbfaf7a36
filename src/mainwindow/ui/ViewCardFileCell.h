#pragma once

#include "foundation/XFile.h"

#include <QWidget>

class QLabel;
class QPushButton;

// An attached file: its name and a button that saves its bytes where the user chooses.
class ViewCardFileCell : public QWidget {
    Q_OBJECT
public:
    explicit ViewCardFileCell(QWidget *parent = nullptr);

    void setFile(const XFilePtr &file);
    QPushButton *saveButton() const { return m_saveButton; }
    void saveButtonDidClick();

private:
    XFilePtr m_file;
    QLabel *m_nameField;
    QPushButton *m_saveButton;
};
