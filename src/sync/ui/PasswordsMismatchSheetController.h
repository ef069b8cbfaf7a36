#pragma once

#include <QDialog>
#include <memory>

class DatabaseModel;
class QButtonGroup;
class QPushButton;

// Settles a cloud copy that does not open with the local master password: row 0 takes the password
// the cloud copy was saved with (the next synchronisation opens it with that and re-encrypts it),
// row 1 overwrites the cloud copy with the local file after a confirmation. OK is enabled once a
// row is chosen; Cancel changes nothing.
class PasswordsMismatchSheetController : public QDialog {
    Q_OBJECT
public:
    PasswordsMismatchSheetController(std::shared_ptr<DatabaseModel> databaseModel, QWidget *parent);

    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index);
    bool isOkEnabled() const { return m_selectedIndex != -1; }

    void okButtonDidClick();
    void setMacPasswordToCloud();
    void overwriteCloudDatabase();

private:
    std::shared_ptr<DatabaseModel> m_databaseModel;
    qint64 m_selectedIndex = -1;
    QButtonGroup *m_matrix = nullptr;
    QPushButton *m_okButton = nullptr;
};
