/*
 * Fills the notes view from the card once and from then on passes each change of its text to the
 * edit model. Nothing flows back, so notes changed elsewhere in the model don't reach the view.
 */
#include "editor/ui/EditCardNotesTab.h"

#include "editor/ui/EditCardWindowController.h"
#include "storage/EditCardModel.h"

#include <QPlainTextEdit>

EditCardNotesTab::EditCardNotesTab(EditCardWindowController *controller) : EditCardTab(controller) {
    QPlainTextEdit *view = controller->notesView();
    view->setPlainText(notes());
    // Connected after the text is set, so filling the view doesn't count as an edit.
    connect(view, &QPlainTextEdit::textChanged, this, [this, view]() { setNotes(view->toPlainText()); });
}

QString EditCardNotesTab::notes() const {
    return model()->card()->notes();
}

void EditCardNotesTab::setNotes(const QString &notes) {
    model()->setNotes(notes);
}
