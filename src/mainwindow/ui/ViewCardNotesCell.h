/*
 * A word-wrapped label for notes that hands out both the plain text and the label.
 */
#pragma once

#include <QWidget>

class QLabel;

// The card's notes, wrapped, with search matches marked.
class ViewCardNotesCell : public QWidget {
    Q_OBJECT
public:
    explicit ViewCardNotesCell(QWidget *parent = nullptr);

    void setNotes(const QString &notes, const QString &searchQuery);
    const QString &notes() const { return m_notes; }
    QLabel *notesField() const { return m_notesField; }

private:
    // As passed to setNotes, without the highlight markup.
    QString m_notes;
    QLabel *m_notesField;
};
