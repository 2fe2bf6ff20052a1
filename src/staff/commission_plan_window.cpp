/*
 * Collects a commission plan for one position, one customer class and one item or item category,
 * and saves it through SavePlan. Each kind of turn has a row with a type and a value; minimums, a
 * surcharge and the base for percentages follow below. Changing a type relabels its value through
 * typeChanged. The dialog passes the typed text on unparsed: SavePlan judges it and names the
 * field at fault, to which confirm returns the focus.
 */
#include "staff/commission_plan_window.h"

#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

namespace {

QString turnCaption(PlanKind kind) {
    switch (kind) {
    case PlanKind::Requested: return QStringLiteral("点钟提成：");
    case PlanKind::Rotation: return QStringLiteral("轮钟提成：");
    case PlanKind::Extra: return QStringLiteral("加钟提成：");
    case PlanKind::Bought: return QStringLiteral("买钟提成：");
    case PlanKind::Attendant: return QStringLiteral("服务提成：");
    }
    return {};
}

}  // namespace

// Of the position and customer class only the codes are kept, as the names serve just for the
// heading. The fields start from the defaults of PlanEntry, not from a plan saved earlier.
TFtcxx::TFtcxx(Database& db, const Session& session, Prompter& prompter, const CodeName& position,
               const CodeName& customerClass, const PlanScope& scope, QWidget* parent)
    : DeskDialog(db, session, prompter, parent), position_(position.code),
      customerClass_(customerClass.code), scope_(scope) {
    setWindowTitle(QStringLiteral("提成信息"));
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QFormLayout;
    heading->addRow(QStringLiteral("员工职务："), new QLabel(position.name, this));
    heading->addRow(QStringLiteral("客户类别："), new QLabel(customerClass.name, this));
    heading->addRow(scope.category ? QStringLiteral("项目类别：") : QStringLiteral("消费项目："),
                    new QLabel(scope.name, this));
    layout->addLayout(heading);

    // Digits and "." only; a malformed number is still refused by the check on save.
    auto* numeric = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    // All number fields share one validator. It lets no minus sign through, but accepts an empty
    // field and text such as "1.2.3".
    auto numberField = [&](const QString& text) {
        auto* field = new QLineEdit(text, this);
        field->setValidator(numeric);
        field->setMaximumWidth(90);
        return field;
    };

    // Gathers the input fields as they are created; the Tab and Enter orders are both built from
    // it, so a new field belongs here too.
    std::vector<QWidget*> order;
    auto* kinds = new QGroupBox(QStringLiteral("提成方式"), this);
    auto* grid = new QGridLayout(kinds);
    const PlanEntry defaults;
    for (PlanKind kind : kPlanKinds) {
        // The enum value serves as array index and grid row at once, here as in typeChanged and
        // confirm. A kind added to kPlanKinds therefore needs a value within the size of these
        // arrays.
        const int i = int(kind);
        types_[i] = new QComboBox(this);
        types_[i]->addItems(PlanTypeCaptions());
        values_[i] = numberField(defaults.values[i]);
        captions_[i] = new QLabel(this);
        units_[i] = new QLabel(this);
        grid->addWidget(new QLabel(turnCaption(kind), this), i, 0);
        grid->addWidget(types_[i], i, 1);
        grid->addWidget(captions_[i], i, 2);
        grid->addWidget(values_[i], i, 3);
        grid->addWidget(units_[i], i, 4);
        connect(types_[i], &QComboBox::currentIndexChanged, this, [this, kind] { typeChanged(kind); });
        // The combo box was filled before the connection was made, so its first selection
        // signalled nothing and the caption and unit must be set by hand. Both labels have to
        // exist by now, because typeChanged writes to them.
        typeChanged(kind);
        order.push_back(types_[i]);
        order.push_back(values_[i]);
    }
    layout->addWidget(kinds);

    auto* limits = new QGroupBox(QStringLiteral("保底与加收"), this);
    auto* limitGrid = new QGridLayout(limits);
    requestedMinimum_ = numberField(defaults.requestedMinimum);
    rotationMinimum_ = numberField(defaults.rotationMinimum);
    extraMinimum_ = numberField(defaults.extraMinimum);
    boughtMinimum_ = numberField(defaults.boughtMinimum);
    surcharge_ = numberField(defaults.surcharge);
    const std::pair<const char*, QLineEdit*> limitFields[] = {
        {"点钟保底：", requestedMinimum_}, {"轮钟保底：", rotationMinimum_}, {"加钟保底：", extraMinimum_},
        {"买钟保底：", boughtMinimum_},    {"点钟加收：", surcharge_},
    };
    int at = 0;
    for (const auto& [caption, field] : limitFields) {
        // Two fields to a grid row, each taking three columns for caption, field and unit. The
        // fourth field, at = 3, lands in row 1 with columns 3, 4 and 5; the fifth, at = 4, starts
        // row 2 at column 0.
        limitGrid->addWidget(new QLabel(QString::fromUtf8(caption), this), at / 2, (at % 2) * 3);
        limitGrid->addWidget(field, at / 2, (at % 2) * 3 + 1);
        limitGrid->addWidget(new QLabel(QStringLiteral("元"), this), at / 2, (at % 2) * 3 + 2);
        order.push_back(field);
        ++at;
    }
    layout->addWidget(limits);

    priceBase_ = new QComboBox(this);
    priceBase_->addItems(kPriceBaseCaptions);
    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(new QLabel(QStringLiteral("比例提成基数："), this));
    baseRow->addWidget(priceBase_, 1);
    layout->addLayout(baseRow);
    order.push_back(priceBase_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认[F2]"), [this] { confirm(); }},
                               {QStringLiteral("退出"), [this] { reject(); }}});
    layout->addLayout(buttons);

    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    new EnterOrder(order, [this] { confirm(); }, this);
    types_[0]->setFocus();
}

// Changes only the caption and unit; a number already typed stays and is then read in the new
// unit.
void TFtcxx::typeChanged(PlanKind kind) {
    const int i = int(kind);
    const QString type = PlanTypeOfCaption(types_[i]->currentText());
    captions_[i]->setText(PlanValueCaption(kind, type) + QStringLiteral("："));
    units_[i]->setText(PlanValueUnit(type));
}

void TFtcxx::confirm() {
    PlanEntry entry;
    for (PlanKind kind : kPlanKinds) {
        entry.type(kind) = PlanTypeOfCaption(types_[int(kind)]->currentText());
        entry.value(kind) = values_[int(kind)]->text();
    }
    entry.requestedMinimum = requestedMinimum_->text();
    entry.rotationMinimum = rotationMinimum_->text();
    entry.extraMinimum = extraMinimum_->text();
    entry.boughtMinimum = boughtMinimum_->text();
    entry.surcharge = surcharge_->text();
    // Passed on as the position in the list, so reordering kPriceBaseCaptions would change what a
    // choice means.
    entry.priceBase = priceBase_->currentIndex();
    const PlanSaveResult saved = SavePlan(db_, session_, position_, customerClass_, scope_, entry);
    if (!saved.result) {
        prompter_.info(saved.result.message);
        // saved.kind is consulted only for PlanField::Value, to pick the row. A failure that
        // belongs to no field reports None, which leaves the focus where it was; in each case the
        // dialog stays open with its input.
        QLineEdit* back = nullptr;
        switch (saved.field) {
        case PlanField::Value: back = values_[int(saved.kind)]; break;
        case PlanField::RequestedMinimum: back = requestedMinimum_; break;
        case PlanField::RotationMinimum: back = rotationMinimum_; break;
        case PlanField::ExtraMinimum: back = extraMinimum_; break;
        case PlanField::BoughtMinimum: back = boughtMinimum_; break;
        case PlanField::Surcharge: back = surcharge_; break;
        case PlanField::None: break;
        }
        if (back)
            back->setFocus();
        return;
    }
    accept();
}

}  // namespace qarvo
