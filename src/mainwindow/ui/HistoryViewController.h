#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;

// The earlier values of a card field (or of the generator): a list to pick one from, Copy, Cancel
// and Clear. The host decides what clearing means and confirms it; the view only reports the wish
// and, when told, empties itself.
class HistoryViewController : public QWidget {
    Q_OBJECT
public:
    // fieldIndex: the card field the values belong to; -1 for none (the generator's history, whose
    // sheet keeps its own height). A field's history sizes itself to its values.
    HistoryViewController(const QStringList &values, int fieldIndex, QWidget *parent = nullptr);

    const QStringList &values() const { return m_values; }
    int fieldIndex() const { return m_fieldIndex; }
    // 150 + 22 per value, at most that of 12 values.
    static int heightForValueCount(qsizetype count);

    // The host cleared the stored history: the list empties, Copy and Clear turn off.
    void clear();

    QListWidget *matrix() const { return m_matrix; }
    QPushButton *copyButton() const { return m_copyButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    void historianDidFinish(HistoryViewController *historian);
    void historianDidClear(HistoryViewController *historian);

private:
    void copyButtonDidClick();

    QStringList m_values;
    int m_fieldIndex;
    QListWidget *m_matrix;
    QPushButton *m_copyButton;
    QPushButton *m_clearButton;
    QPushButton *m_cancelButton;
};
