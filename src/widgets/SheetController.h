#pragma once

#include "widgets/BaseWindowController.h"

#include <functional>

class QDialog;

// The base of every sheet: a window-modal dialog begun on a parent window with open() (never
// exec()). The sheet ends itself with endSheet(), on OK with its result properties filled, on Cancel
// after emptying them; the presenter's completion then runs exactly once and reads the results,
// and the controller deletes itself afterwards.
//
// When the sheet is ended from outside (Escape, the window's close button, its parent window
// hiding or closing, auto-lock), it takes its Cancel path: cancel() empties the result first.
class SheetController : public BaseWindowController {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    explicit SheetController(QObject *parent = nullptr);
    ~SheetController() override;

    // Opens the sheet on the parent window (window-modal) and returns at once.
    void beginSheet(QWidget *parentWindow, Completion completion);
    void endSheet();
    // The Cancel path, as the framework takes it.
    void cancelSheet();
    bool isEnded() const { return m_isEnded; }

    QDialog *dialog();

    // The open sheet attached to the window, or none.
    static SheetController *attachedSheet(QWidget *window);

protected:
    // Builds the sheet's widgets into the dialog.
    virtual void buildSheet(QDialog *dialog) = 0;
    // Hook before the sheet closes: stop observing models, detach data sources.
    virtual void sheetWillEnd() {}
    // Empties the result, then ends the sheet. Subclasses reset their result and call this base.
    virtual void cancel();

    QWidget *loadWindow() override;

private:
    bool m_isEnded = false;
    bool m_completed = false;
    Completion m_completion;
};
