#pragma once

#include "widgets/SheetController.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// Asks the user to pick one string of a list (which cloud database to restore). OK or a double
// click on a row ends it with that row; selectedIndex() is -1 until then and after Cancel.
class SelectItemSheetController : public SheetController {
    Q_OBJECT
public:
    SelectItemSheetController(const QString &title, const QStringList &items, QObject *parent = nullptr);

    qint64 selectedIndex() const { return m_selectedIndex; }
    bool isOkEnabled() const { return m_isOkEnabled; }
    const QStringList &items() const { return m_items; }

    // Ends the sheet with the row; -1 does nothing.
    void itemDidSelectAtRow(int row);
    void okButtonDidClick();
    void cancelButtonDidClick();

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;
    void sheetWillEnd() override;

private:
    QString m_title;
    QStringList m_items;
    qint64 m_selectedIndex = -1;
    bool m_isOkEnabled = false;

    QLabel *m_titleField = nullptr;
    QListWidget *m_tableView = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
