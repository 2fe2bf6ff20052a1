/*
 * Limits typing in a line edit with a pattern validator and right-aligns it.
 */
#include "ui/amount_field.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace qarvo {

void MakeAmountField(QLineEdit* edit, int wholeDigits) {
    // Empty text, "12." and ".5" also match.
    const QRegularExpression form(QStringLiteral("\\d{0,%1}(\\.\\d{0,2})?").arg(wholeDigits));
    edit->setValidator(new QRegularExpressionValidator(form, edit));
    edit->setAlignment(Qt::AlignRight);
}

}  // namespace qarvo
