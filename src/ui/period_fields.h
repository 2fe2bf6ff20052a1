#pragma once
// The two date-and-time pickers of a report's period ("起始时间：" / "截至时间："), joined to the
// second; a date or time that does not parse cannot be entered.

#include "data/report_filters.h"

#include <QDate>
#include <QTime>
#include <functional>

class QBoxLayout;
class QDateEdit;
class QGridLayout;
class QObject;
class QTimeEdit;
class QWidget;

namespace qarvo {

class PeriodFields {
public:
    PeriodFields(QWidget* parent, const QDate& today, const QTime& fromTime = QTime(0, 0, 0),
                 const QTime& toTime = QTime(23, 59, 59));
    // Places the captions and pickers on |row| of |grid| from |column| on (four cells).
    void addTo(QGridLayout* grid, int row, int column, const QString& fromCaption, const QString& toCaption);
    // The start on |row| and the end on the row below, each as caption, date, time from |column| on.
    void addStacked(QGridLayout* grid, int row, int column, const QString& fromCaption, const QString& toCaption);
    // Both on |row| as caption, date, time, caption, date, time from |column| on (six cells).
    void addAcross(QGridLayout* grid, int row, int column, const QString& fromCaption, const QString& toCaption);
    // Caption, date, time, caption, date, time at the end of |row|.
    void addInLine(QBoxLayout* row, const QString& fromCaption, const QString& toCaption);
    // |changed| runs on every change of a date or time, for as long as |context| lives.
    void onChange(QObject* context, const std::function<void()>& changed);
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
