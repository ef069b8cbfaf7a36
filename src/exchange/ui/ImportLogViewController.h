#pragma once

#include <QWidget>
#include <memory>

class ImportWizardModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Page 3 of the import wizard: the conversion log; Finish once every file converted.
class ImportLogViewController : public QWidget {
    Q_OBJECT
public:
    ImportLogViewController(std::shared_ptr<ImportWizardModel> model, QWidget *parent = nullptr);

    void refresh();

private:
    std::shared_ptr<ImportWizardModel> m_model;
    QLabel *m_titleField = nullptr;
    QPlainTextEdit *m_logField = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_finishButton = nullptr;
};
