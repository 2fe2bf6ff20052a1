#pragma once
// The technician rows the booking and modification dialogs share: "技师工号" (several staff
// numbers, separated by commas) and "上钟属性".

#include "consumption/consumption_booking.h"

#include <QString>

#include <vector>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace qarvo {

struct TechnicianFields {
    QLineEdit* technicians = nullptr;
    QComboBox* turn = nullptr;
};

// Adds both rows to |form|, their fields owned by |page|, and both fields to the end of |order|.
TechnicianFields AddTechnicianFields(QFormLayout* form, QWidget* page, const QString& technicians, TurnChoice turn,
                                     std::vector<QWidget*>& order);

}  // namespace qarvo
