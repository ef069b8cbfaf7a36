#pragma once

#include <QWidget>
#include <memory>

class ImportWizardModel;
class QLabel;
class QListWidget;
class QPushButton;

// Page 1 of the import wizard: the registered formats by display name and the request line.
class ImportSourceViewController : public QWidget {
    Q_OBJECT
public:
    ImportSourceViewController(std::shared_ptr<ImportWizardModel> model, QWidget *parent = nullptr);

    void refresh();

private:
    std::shared_ptr<ImportWizardModel> m_model;
    QLabel *m_titleField = nullptr;
    QLabel *m_promptField = nullptr;
    QListWidget *m_formatList = nullptr;
    QLabel *m_requestField = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
