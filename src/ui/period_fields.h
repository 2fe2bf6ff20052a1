#pragma once
// The two date-and-time pickers of a report's period ("起始时间：" / "截至时间："), joined to the
// second; a date or time that does not parse cannot be entered.

#include "data/report_filters.h"

#include <QDate>
#include <QTime>

class QDateEdit;
class QGridLayout;
class QTimeEdit;
class QWidget;

namespace qarvo {

class PeriodFields {
public:
    PeriodFields(QWidget* parent, const QDate& today, const QTime& fromTime = QTime(0, 0, 0),
                 const QTime& toTime = QTime(23, 59, 59));
    // Places the captions and pickers on |row| of |grid| from |column| on (four cells).
    void addTo(QGridLayout* grid, int row, int column, const QString& fromCaption, const QString& toCaption);
    ReportPeriod period() const;
    void setPeriod(const ReportPeriod& period);

private:
    QWidget* parent_;
    QDateEdit* fromDate_;
    QTimeEdit* fromTime_;
    QDateEdit* toDate_;
    QTimeEdit* toTime_;
};

}  // namespace qarvo
