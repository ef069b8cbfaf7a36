/*
 * Renders notes as selectable rich text, rebuilt with the search marks on each setNotes call.
 */
#include "mainwindow/ui/ViewCardNotesCell.h"

#include "mainwindow/ui/SearchHighlight.h"
#include "shell/ui/Outlet.h"

#include <QLabel>
#include <QVBoxLayout>

ViewCardNotesCell::ViewCardNotesCell(QWidget *parent)
    : QWidget(parent), m_notesField(Outlet::named(new QLabel(this), QStringLiteral("notesField"))) {
    m_notesField->setWordWrap(true);
    // The format is fixed because the label would otherwise guess, per text, whether it holds
    // markup.
    m_notesField->setTextFormat(Qt::RichText);
    m_notesField->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_notesField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 5, 20, 10);
    layout->addWidget(m_notesField);
}

void ViewCardNotesCell::setNotes(const QString &notes, const QString &searchQuery) {
    // The plain text is kept apart from the label, whose text is HTML.
    m_notes = notes;
    m_notesField->setText(SearchHighlight::html(notes, searchQuery));
}
