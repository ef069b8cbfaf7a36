#pragma once

#include "widgets/SheetController.h"

#include <optional>

class QButtonGroup;

// Lists the card orders as radio buttons with the current one chosen (the first when the stored
// value is no order). After OK sorting() is the chosen order; after Cancel none.
class SortingSheetController : public SheetController {
    Q_OBJECT
public:
    explicit SortingSheetController(const QString &sorting, QObject *parent = nullptr);

    const std::optional<QString> &sorting() const { return m_sorting; }
    int selectedRow() const;
    void selectRow(int row);

    // Opens the sheet on the window with the "sorting" setting; a different choice is stored and
    // the current card model re-sorts every list without a data change.
    static SortingSheetController *run(QWidget *window);

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;

private:
    std::optional<QString> m_sorting;
    QButtonGroup *m_matrix = nullptr;
};
