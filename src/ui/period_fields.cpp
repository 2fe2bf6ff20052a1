/*
 * Keeps two date and two time editors together as one period. The constructor creates them under
 * the given parent, one of the add functions places them with their captions, and period and
 * setPeriod convert between the four editors and a pair of date-times. The add functions differ in
 * the cells they take. Use one of them, once: a widget belongs to a single layout, and each call
 * creates new labels.
 */
#include "ui/period_fields.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>

namespace qarvo {

// Both dates start at today, so the initial period lies within one day, between the two given
// times.
PeriodFields::PeriodFields(QWidget* parent, const QDate& today, const QTime& fromTime, const QTime& toTime)
    : parent_(parent),
      fromDate_(new QDateEdit(today, parent)),
      fromTime_(new QTimeEdit(fromTime, parent)),
      toDate_(new QDateEdit(today, parent)),
      toTime_(new QTimeEdit(toTime, parent)) {
    for (QDateEdit* date : {fromDate_, toDate_}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit* time : {fromTime_, toTime_})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
}

// Takes one row and four grid columns. Each date and its time share a cell through a nested
// layout, so they stay side by side however wide the column gets.
void PeriodFields::addTo(QGridLayout* grid, int row, int column, const QString& fromCaption, const QString& toCaption) {
    grid->addWidget(new QLabel(fromCaption, parent_), row, column, Qt::AlignRight);
    auto* from = new QHBoxLayout;
    from->addWidget(fromDate_);
    from->addWidget(fromTime_);
    grid->addLayout(from, row, column + 1);
    grid->addWidget(new QLabel(toCaption, parent_), row, column + 2, Qt::AlignRight);
    auto* to = new QHBoxLayout;
    to->addWidget(toDate_);
    to->addWidget(toTime_);
    grid->addLayout(to, row, column + 3);
}

// Takes two rows and three columns, with the start above the end; dates and times line up because
// they have columns of their own.
void PeriodFields::addStacked(QGridLayout* grid, int row, int column, const QString& fromCaption, const QString& toCaption) {
    grid->addWidget(new QLabel(fromCaption, parent_), row, column, Qt::AlignRight);
    grid->addWidget(fromDate_, row, column + 1);
    grid->addWidget(fromTime_, row, column + 2);
    grid->addWidget(new QLabel(toCaption, parent_), row + 1, column, Qt::AlignRight);
    grid->addWidget(toDate_, row + 1, column + 1);
    grid->addWidget(toTime_, row + 1, column + 2);
}

// Takes one row and six columns; the captions keep the default alignment here.
void PeriodFields::addAcross(QGridLayout* grid, int row, int column, const QString& fromCaption, const QString& toCaption) {
    grid->addWidget(new QLabel(fromCaption, parent_), row, column);
    grid->addWidget(fromDate_, row, column + 1);
    grid->addWidget(fromTime_, row, column + 2);
    grid->addWidget(new QLabel(toCaption, parent_), row, column + 3);
    grid->addWidget(toDate_, row, column + 4);
    grid->addWidget(toTime_, row, column + 5);
}

void PeriodFields::addInLine(QBoxLayout* row, const QString& fromCaption, const QString& toCaption) {
    row->addWidget(new QLabel(fromCaption, parent_));
    row->addWidget(fromDate_);
    row->addWidget(fromTime_);
    row->addWidget(new QLabel(toCaption, parent_));
    row->addWidget(toDate_);
    row->addWidget(toTime_);
}

// The callback runs once for each editor that changes, and the connections end when the context
// object is destroyed.
void PeriodFields::onChange(QObject* context, const std::function<void()>& changed) {
    for (QDateEdit* date : {fromDate_, toDate_})
        QObject::connect(date, &QDateEdit::dateChanged, context, changed);
    for (QTimeEdit* time : {fromTime_, toTime_})
        QObject::connect(time, &QTimeEdit::timeChanged, context, changed);
}

// The order is not checked: when the operator enters a start after the end, the period comes back
// that way.
ReportPeriod PeriodFields::period() const {
    return {QDateTime(fromDate_->date(), fromTime_->time()), QDateTime(toDate_->date(), toTime_->time())};
}

// The editors are set one by one, and each that changes fires the callbacks from onChange. Going
// from 1 to 2 May to 10 to 11 May, the first callback sees a start on the 10th and an end still on
// the 2nd, so callbacks must cope with such in-between periods.
void PeriodFields::setPeriod(const ReportPeriod& period) {
    fromDate_->setDate(period.from.date());
    fromTime_->setTime(period.from.time());
    toDate_->setDate(period.to.date());
    toTime_->setTime(period.to.time());
}

}  // namespace qarvo
