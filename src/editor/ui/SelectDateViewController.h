#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QCalendarWidget;
class SelectDateViewController;

class SelectDateViewControllerDelegate {
public:
    virtual ~SelectDateViewControllerDelegate() = default;
    virtual void dateSelector(SelectDateViewController *selector, const QDateTime &date) = 0;
};

// The date popover's content: a calendar that opens on today and hands the first date the user
// picks to its delegate at once; there is no OK button.
class SelectDateViewController : public QWidget {
    Q_OBJECT
public:
    explicit SelectDateViewController(QWidget *parent = nullptr);

    void setDelegate(SelectDateViewControllerDelegate *delegate) { m_delegate = delegate; }
    QDateTime date() const { return m_date; }
    // Every change reaches the delegate.
    void setDate(const QDateTime &date);
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QDateTime m_date;
    SelectDateViewControllerDelegate *m_delegate = nullptr;
    QCalendarWidget *m_calendar;
};
