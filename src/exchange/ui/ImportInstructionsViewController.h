#pragma once

#include <QWidget>
#include <memory>

class ImportWizardModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Page 2 of the import wizard: the chosen format's export steps; Next opens the file chooser.
class ImportInstructionsViewController : public QWidget {
    Q_OBJECT
public:
    ImportInstructionsViewController(std::shared_ptr<ImportWizardModel> model, QWidget *parent = nullptr);

    // The open panel as a sheet: several files when the format takes them, only its extension.
    void chooseFiles();

private:
    std::shared_ptr<ImportWizardModel> m_model;
    QLabel *m_titleField = nullptr;
    QPlainTextEdit *m_instructionsField = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
