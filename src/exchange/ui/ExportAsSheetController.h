#pragma once

#include "exchange/ExportAsModel.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QPushButton;

// The sheet that picks the export format: XML, text or CSV. Text and CSV are confirmed first, since
// they hold passwords in the clear. Opened with begin(); deletes itself when it ends.
class ExportAsSheetController : public QDialog {
    Q_OBJECT
public:
    // Receives "xml", "txt" or "csv", or an empty text when cancelled; runs once.
    using Completion = std::function<void(const QString &ext)>;

    ExportAsSheetController(const QString &databaseName, QWidget *window);

    static void begin(const QString &databaseName, QWidget *window, Completion completion);

    const ExportAsModel &model() const { return m_model; }
    void setSelectedIndex(qsizetype index);
    void exportButtonDidClick();
    void cancelButtonDidClick();

private:
    void end(const QString &ext);

    ExportAsModel m_model;
    QString m_databaseName;
    QButtonGroup *m_matrix = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    Completion m_completion;
};
