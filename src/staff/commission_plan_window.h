/*
 * Holds the entry dialog's input fields and the position, customer class and scope it was opened
 * for. The type box, value field, caption and unit of a kind sit in parallel arrays, reached
 * through the kind's number.
 */
#pragma once
// TFtcxx: 提成信息 — the plan of one position and customer class for an item or a category.

#include "admin/desk_dialog_window.h"
#include "staff/commission_plans.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFtcxx : public DeskDialog {
    Q_OBJECT
public:
    TFtcxx(Database& db, const Session& session, Prompter& prompter, const CodeName& position,
           const CodeName& customerClass, const PlanScope& scope, QWidget* parent = nullptr);

    QComboBox* typeBox(PlanKind kind) const { return types_[int(kind)]; }
    QLineEdit* valueField(PlanKind kind) const { return values_[int(kind)]; }
    QLabel* valueCaption(PlanKind kind) const { return captions_[int(kind)]; }

private:
    void typeChanged(PlanKind kind);
    void confirm() override;

    QString position_;
    QString customerClass_;
    PlanScope scope_;
    // Indexed by int(PlanKind): Requested is 0 and Attendant is 4, so a sixth kind needs longer
    // arrays here.
    QComboBox* types_[5];
    QLineEdit* values_[5];
    QLabel* captions_[5];
    QLabel* units_[5];
    QLineEdit* requestedMinimum_;
    QLineEdit* rotationMinimum_;
    QLineEdit* extraMinimum_;
    QLineEdit* boughtMinimum_;
    QLineEdit* surcharge_;
    QComboBox* priceBase_;
};

}  // namespace qarvo
