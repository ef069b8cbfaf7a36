/*
 * Swaps wizard pages in one dialog as the shared model moves on. The pages act on the model, the
 * model calls its change handler, and modelDidChange then closes the sheet, builds a new page or
 * refreshes the present one. The model is shared and may outlive the sheet, so the handler is
 * guarded by a QPointer and cleared in the destructor.
 */
#include "exchange/ui/ImportSheetController.h"

#include "exchange/ImportWizardModel.h"
#include "exchange/ui/ImportInstructionsViewController.h"
#include "exchange/ui/ImportLogViewController.h"
#include "exchange/ui/ImportSourceViewController.h"
#include "platform/ui/WidgetUtils.h"

#include <QPointer>
#include <QVBoxLayout>

ImportSheetController::ImportSheetController(QWidget *window, std::shared_ptr<ImportWizardModel> model)
    : QDialog(window), m_model(model ? std::move(model) : ImportWizardModel::create()) {
    setObjectName(QStringLiteral("ImportSheetController"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    resize(620, 460);
    QPointer<ImportSheetController> self(this);
    m_model->setChangeHandler([self] {
        if (self)
            self->modelDidChange();
    });
    // The handler reports later changes, so the first page is built by this direct call;
    // m_shownPage is still -1, meaning no page yet.
    modelDidChange();
}

ImportSheetController::~ImportSheetController() {
    m_model->setChangeHandler({});
}

void ImportSheetController::setContentController(QWidget *page) {
    QWidget *old = m_contentController;
    m_contentController = page;
    m_layout->addWidget(page);
    // The new page shows first so that the focus has somewhere to go: the old page's Next button
    // may hold it, and it must leave before the page is deleted (see WidgetUtils::retireLater).
    page->show();
    if (old) {
        m_layout->removeWidget(old);
        WidgetUtils::retireLater(old, page);
    }
}

// The base reject() is not called: the dialog closes when the model reports isClosed and
// modelDidChange calls done().
void ImportSheetController::reject() {
    // Closing the sheet by Escape or the window frame is Cancel.
    m_model->cancel();
}

void ImportSheetController::modelDidChange() {
    if (m_model->isClosed()) {
        // The handler goes first so that a model change during done() cannot re-enter this method.
        m_model->setChangeHandler({});
        done(QDialog::Rejected);
        return;
    }
    const int page = int(m_model->page());
    if (page != m_shownPage) {
        m_shownPage = page;
        switch (m_model->page()) {
        case ImportWizardModel::Page::Source:
            setContentController(new ImportSourceViewController(m_model, this));
            break;
        case ImportWizardModel::Page::Instructions:
            setContentController(new ImportInstructionsViewController(m_model, this));
            break;
        case ImportWizardModel::Page::Log:
            setContentController(new ImportLogViewController(m_model, this));
            break;
        }
        setWindowTitle(m_contentController->windowTitle());
    }
    // The instructions page has no branch here, as it reads the model when built.
    if (auto *log = qobject_cast<ImportLogViewController *>(m_contentController))
        log->refresh();
    else if (auto *source = qobject_cast<ImportSourceViewController *>(m_contentController))
        source->refresh();
}
