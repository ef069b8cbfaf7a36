/*
 * Keeps a date in step with a calendar and reports it to a delegate. Clicks, activations and
 * outside calls all end in setDate(), which stores the date, moves the calendar and then calls the
 * delegate if one is set. The calendar supplies only a day, so the time of day is carried over
 * from the date held before.
 */
#include "editor/ui/SelectDateViewController.h"

#include "platform/Clock.h"
#include "shell/ui/Outlet.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

SelectDateViewController::SelectDateViewController(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_calendar = Outlet::named(new QCalendarWidget(this), QStringLiteral("datePicker"));
    m_date = QDateTime::fromMSecsSinceEpoch(Clock::nowMs());
    m_calendar->setSelectedDate(m_date.date());
    layout->addWidget(m_calendar);
    // A click on any day, even today's, is a choice.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) { setDate(QDateTime(day, m_date.time())); });
    // Enter in the calendar sends activated, so a choice made by keyboard needs this second
    // connection.
    connect(m_calendar, &QCalendarWidget::activated, this,
            [this](QDate day) { setDate(QDateTime(day, m_date.time())); });
}

void SelectDateViewController::setDate(const QDateTime &date) {
    m_date = date;
    if (m_calendar->selectedDate() != date.date())
        m_calendar->setSelectedDate(date.date());
    if (m_delegate)
        m_delegate->dateSelector(this, date);
}
