#pragma once

#include <QDialog>
#include <memory>

class ImportWizardModel;
class QVBoxLayout;

// The import wizard: a window-modal sheet whose content is one page at a time, each page a view
// over the one wizard model. Opened with open(); deletes itself when it closes.
class ImportSheetController : public QDialog {
    Q_OBJECT
public:
    explicit ImportSheetController(QWidget *window, std::shared_ptr<ImportWizardModel> model = nullptr);
    ~ImportSheetController() override;

    const std::shared_ptr<ImportWizardModel> &model() const { return m_model; }
    QWidget *contentController() const { return m_contentController; }
    // Shows the page; the previous page is deleted.
    void setContentController(QWidget *page);

    void reject() override;

private:
    void modelDidChange();

    std::shared_ptr<ImportWizardModel> m_model;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_contentController = nullptr;
    int m_shownPage = -1;
};
