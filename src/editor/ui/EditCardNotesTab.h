#pragma once

#include "editor/ui/EditCardTab.h"

// The notes tab: the notes view shows the card's notes and hands every keystroke's text over.
class EditCardNotesTab : public EditCardTab {
    Q_OBJECT
public:
    explicit EditCardNotesTab(EditCardWindowController *controller);

    QString notes() const;
    void setNotes(const QString &notes);
};
