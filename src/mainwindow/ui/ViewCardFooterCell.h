#pragma once

#include <QWidget>

class QLabel;

// When the card was last modified and when it was created; a stamp of 0 leaves its line empty.
class ViewCardFooterCell : public QWidget {
    Q_OBJECT
public:
    explicit ViewCardFooterCell(QWidget *parent = nullptr);

    void setTimeStamp(qint64 stampMs);
    void setFirstStamp(qint64 stampMs);
    QLabel *timeStampField() const { return m_timeStampField; }
    QLabel *firstStampField() const { return m_firstStampField; }

private:
    QLabel *m_timeStampField;
    QLabel *m_firstStampField;
};
