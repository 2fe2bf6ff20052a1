/*
 * Builds the technician-number and turn rows of a form and hands back both input widgets, which
 * the caller keeps to read the entries later. The fields join the caller's order list with the
 * technician numbers ahead of the turn.
 */
#include "consumption/technician_fields_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qarvo {

TechnicianFields AddTechnicianFields(QFormLayout* form, QWidget* page, const QString& technicians, TurnChoice turn,
                                     std::vector<QWidget*>& order) {
    TechnicianFields fields;
    fields.technicians = new QLineEdit(technicians, page);
    auto* row = new QHBoxLayout;
    row->addWidget(fields.technicians, 1);
    row->addWidget(new QLabel(QStringLiteral("多技师用,隔开"), page));
    form->addRow(QStringLiteral("技师工号"), row);
    fields.turn = new QComboBox(page);
    fields.turn->addItems(TurnChoiceCaptions());
    // The enum value doubles as the combo index, so TurnChoiceCaptions() must list its texts in
    // the order of the TurnChoice values.
    fields.turn->setCurrentIndex(static_cast<int>(turn));
    form->addRow(QStringLiteral("上钟属性"), fields.turn);
    order.push_back(fields.technicians);
    order.push_back(fields.turn);
    return fields;
}

}  // namespace qarvo
