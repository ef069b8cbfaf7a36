#pragma once

#include "widgets/SheetController.h"

class QListWidget;
class QPushButton;

// The passwords accepted in the generator during this run, oldest first, one choice each: Copy puts
// the chosen one on the clipboard (cleared after the clipboard timeout), Clear empties the history
// after asking.
class HistorySheetController : public SheetController {
    Q_OBJECT
public:
    explicit HistorySheetController(QObject *parent = nullptr);

    QListWidget *list() const { return m_list; }
    void copyButtonDidClick();
    void clearButtonDidClick();
    // Empties the list and disables Copy and Clear.
    void clear();

protected:
    void buildSheet(QDialog *dialog) override;

private:
    void updateButtons();

    QListWidget *m_list = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_clearButton = nullptr;
};
