/*
 * Runs a dialog as a sheet, from opening it on a parent to one completion call and the
 * controller's own deletion. The outcomes meet in endSheet(): a subclass calls it with its result
 * set, while a rejected dialog arrives through cancelSheet() and cancel(). The dialog carries a
 * guarded pointer to its controller, which lets attachedSheet() find the sheet from the window
 * alone.
 */
#include "widgets/SheetController.h"

#include "widgets/WindowRoles.h"

#include <QDialog>
#include <QPointer>

namespace {
const char *const sheetProperty = "kestrovaSheetController";
}

SheetController::SheetController(QObject *parent) : BaseWindowController(parent) {}

SheetController::~SheetController() = default;

QWidget *SheetController::loadWindow() {
    auto *sheet = new QDialog;
    sheet->setProperty(sheetProperty, QVariant::fromValue(QPointer<QObject>(this)));
    buildSheet(sheet);
    // The dialog is a plain QDialog: its role names the sheet it carries.
    WindowRoles::tagWithControllerClass(sheet, metaObject()->className());
    // Escape and the close button go through the Cancel path.
    connect(sheet, &QDialog::rejected, this, [this] { cancelSheet(); });
    return sheet;
}

QDialog *SheetController::dialog() {
    return static_cast<QDialog *>(window());
}

void SheetController::beginSheet(QWidget *parentWindow, Completion completion) {
    m_completion = std::move(completion);
    QDialog *sheet = dialog();
    // Passing the flags keeps the dialog a window of its own; setParent() without them would embed
    // it in the parent.
    if (parentWindow)
        sheet->setParent(parentWindow->window(), sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(parentWindow ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
}

void SheetController::endSheet() {
    if (m_isEnded)
        return;
    sheetWillEnd();
    m_isEnded = true;
    if (isWindowLoaded())
        dialog()->hide();
    if (!m_completed) {
        m_completed = true;
        // Moved into a local, so the callback and whatever it captured are released when this
        // block ends.
        Completion completion = std::move(m_completion);
        if (completion)
            completion();
    }
    // Deferred because this often runs inside a signal from the sheet's own buttons.
    deleteLater();
}

void SheetController::cancelSheet() {
    // A rejection after the end must not reach cancel(), which would empty a result already
    // delivered.
    if (!m_isEnded)
        cancel();
}

void SheetController::cancel() {
    endSheet();
}

SheetController *SheetController::attachedSheet(QWidget *window) {
    if (!window)
        return nullptr;
    for (QDialog *child : window->findChildren<QDialog *>(Qt::FindDirectChildrenOnly)) {
        const auto controller = child->property(sheetProperty).value<QPointer<QObject>>();
        auto *sheet = qobject_cast<SheetController *>(controller.data());
        if (sheet && !sheet->isEnded() && child->isVisible())
            return sheet;
    }
    return nullptr;
}
