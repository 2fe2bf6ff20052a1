// 赠送确认
#include "consumption/complimentary_reason_window.h"

#include "consumption/remarks.h"
#include "ui/button_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qarvo {

namespace {
const QString kComplimentaryRemarkList = QStringLiteral("6");
}

TFzsqr::TFzsqr(Database& db, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("赠送确认"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("赠送原因："), this));
    reason_ = new QComboBox(this);
    reason_->setEditable(true);
    // A reason typed by hand is used for this one answer and is not added to the drop-down list.
    reason_->setInsertPolicy(QComboBox::NoInsert);
    reason_->setMinimumWidth(240);
    // The blank entry comes first and is selected below, so no stored reason is given by accident.
    // Confirming without a choice returns an empty reason.
    reason_->addItem(QString());
    for (const RemarkText& text : LoadRemarkTexts(db, kComplimentaryRemarkList))
        reason_->addItem(text.text);
    reason_->setCurrentIndex(0);
    row->addWidget(reason_, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { accept(); }},
                               {QStringLiteral("放弃"), [this] { reject(); }}});
    layout->addLayout(buttons);
    reason_->setFocus();
}

// Gives the text in the edit field, whether picked or typed, untrimmed. It is meaningful after
// Accepted; the caller treats a cancelled dialog separately.
QString TFzsqr::reason() const { return reason_->currentText(); }

// Enter confirms from the combo box as well, once the key reaches the dialog. Other keys, Esc
// among them, keep QDialog's own handling.
void TFzsqr::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return accept();
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
