// 协议客户信息, 修改验证码 and 我要付款.
#include "billing/agreement_dialogs_window.h"

#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Makes a line edit owned by the parent, with an object name by which it can be found; masked
// fields show placeholders instead of the typed characters.
QLineEdit* field(QWidget* parent, const char* name, bool masked = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A label for values the operator may not edit but can still select with the mouse and copy.
QLabel* shown(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Payment amounts: digits, ".", "-" (the sign is checked when saved).
void amountKeys(QLineEdit* edit) {
    // This limits the characters, not the form: an empty field, "-" or "1.2.3" also match. Code
    // that reads the field must therefore still parse the text and cope with failure.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), edit));
}

}  // namespace

// Serves both adding and changing: without a record adding_ is true and a code is proposed, with
// one the fields are filled from it. The mode is fixed for the life of the dialog and decides in
// save() which database call is made and whether the dialog closes.
TFxykhxx::TFxykhxx(Database& db, const Session& session, Prompter& prompter, const std::optional<AgreementCustomer>& changed,
                   QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), adding_(!changed) {
    setWindowTitle(QStringLiteral("协议客户信息"));
    code_ = field(this, "code");
    name_ = field(this, "name");
    manager_ = field(this, "manager");
    phone_ = field(this, "phone");
    mobile_ = field(this, "mobile");
    state_ = new QComboBox(this);
    state_->setObjectName(QStringLiteral("state"));
    state_->addItems({kAgreementActive, kAgreementSuspended});
    password_ = field(this, "password", true);
    confirmation_ = field(this, "confirmation", true);
    limit_ = field(this, "limit");
    amountKeys(limit_);
    address_ = field(this, "address");
    remark_ = field(this, "remark");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("协议编号"), code_);
    form->addRow(QStringLiteral("客户名称"), name_);
    form->addRow(QStringLiteral("负责人"), manager_);
    form->addRow(QStringLiteral("联系座机"), phone_);
    form->addRow(QStringLiteral("移动电话"), mobile_);
    form->addRow(QStringLiteral("协议状态"), state_);
    form->addRow(QStringLiteral("验证密码"), password_);
    form->addRow(QStringLiteral("验证确认"), confirmation_);
    form->addRow(QStringLiteral("挂账额度"), limit_);
    form->addRow(QStringLiteral("单位地址"), address_);
    form->addRow(QStringLiteral("协议备注"), remark_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确定[F10]"), [this] { save(); }}, {QStringLiteral("取消"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({code_, name_, manager_, phone_, mobile_, state_, password_, confirmation_, limit_, address_, remark_},
                   [this] { save(); }, this);
    if (changed) {
        code_->setText(changed->code);
        // The code is the only thing in the entry that tells ChangeAgreement() which customer is
        // meant, so it cannot be edited in this mode.
        code_->setReadOnly(true);
        name_->setText(changed->name);
        manager_->setText(changed->manager);
        phone_->setText(changed->phone);
        mobile_->setText(changed->mobile);
        // Any stored state other than suspended is shown as active, and save() passes on what is
        // shown.
        state_->setCurrentText(changed->state == kAgreementSuspended ? kAgreementSuspended : kAgreementActive);
        // The code is changed in its own dialog.
        password_->setEnabled(false);
        // Both disabled fields stay empty, so a change is saved with blank password and
        // confirmation texts.
        confirmation_->setEnabled(false);
        // A limit of zero or below appears as an empty field, not as a number; save() then passes
        // on the empty text unless the operator types a limit.
        limit_->setText(changed->limit > Money() ? changed->limit.toString() : QString());
        address_->setText(changed->address);
        remark_->setText(changed->remark);
        name_->setFocus();
    } else {
        proposeCode();
    }
}

// Fills in a suggested code based on this computer's date and selects it, so typing replaces it
// straight away. It runs when the dialog opens for adding and again after each customer added.
void TFxykhxx::proposeCode() {
    try {
        code_->setText(ProposeAgreementCode(db_, QDate::currentDate()));
    } catch (const std::exception&) {
        code_->clear();  // an odd largest number: the operator types one
    }
    code_->setFocus();
    code_->selectAll();
}

// Catches F10 for the whole dialog when the focused field leaves the key unhandled; it does the
// same as the confirm button.
void TFxykhxx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10) {
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Collects the fields as typed, without checking them here: checks and messages come from
// AddAgreement() or ChangeAgreement(). On failure the outcome also names the field to return to,
// and everything else typed is kept.
void TFxykhxx::save() {
    AgreementEntry e;
    e.code = code_->text();
    e.name = name_->text();
    e.manager = manager_->text();
    e.phone = phone_->text();
    e.mobile = mobile_->text();
    e.state = state_->currentText();
    e.password = password_->text();
    e.confirmation = confirmation_->text();
    e.limitText = limit_->text();
    e.address = address_->text();
    e.remark = remark_->text();
    const AgreementSaveOutcome out = adding_ ? AddAgreement(db_, session_, e) : ChangeAgreement(db_, session_, e);
    if (!out.result) {
        prompter_.info(out.result.message);
        switch (out.focus) {
        case AgreementField::Code: code_->setFocus(); break;
        case AgreementField::Name: name_->setFocus(); break;
        // Masked texts cannot be compared by eye, so both are emptied and entry restarts at the
        // first of the pair.
        case AgreementField::Confirmation:
            password_->clear();
            confirmation_->clear();
            password_->setFocus();
            break;
        case AgreementField::Limit: limit_->setFocus(); break;
        case AgreementField::None: break;
        }
        return;
    }
    prompter_.info(out.result.message);
    // Trimmed so that blanks typed around the code are not kept. When several customers are added
    // in a row, this holds the code of the latest one.
    saved_ = e.code.trimmed();
    for (QLineEdit* cleared : {code_, name_, manager_, phone_, password_, address_})
        cleared->clear();
    // Adding keeps the dialog open with a new proposed code for the next customer, so in that mode
    // it is closed by cancelling, even after successful saves. A change ends the dialog.
    if (adding_)
        proposeCode();
    else
        accept();
}

// Of the customer only the code is kept, for the later change; the name is just displayed.
TFxgyzm::TFxgyzm(Database& db, const Session& session, Prompter& prompter, const AgreementCustomer& customer, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), code_(customer.code) {
    setWindowTitle(QStringLiteral("修改验证码"));
    old_ = field(this, "old", true);
    fresh_ = field(this, "fresh", true);
    confirmation_ = field(this, "confirmation", true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("协议号"), shown(customer.code, this));
    form->addRow(QStringLiteral("协议客户"), shown(customer.name, this));
    form->addRow(QStringLiteral("旧验证码"), old_);
    form->addRow(QStringLiteral("新验证码"), fresh_);
    form->addRow(QStringLiteral("新码确认"), confirmation_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确定"), [this] { confirm(); }}, {QStringLiteral("取消"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({old_, fresh_, confirmation_}, [this] { confirm(); }, this);
}

// The old code, new code and confirmation are checked together in ChangeAgreementCode(). Its
// message is shown on success and failure alike, before the dialog closes or the focus moves.
void TFxgyzm::confirm() {
    const CodeChangeOutcome out = ChangeAgreementCode(db_, session_, code_, old_->text(), fresh_->text(), confirmation_->text());
    prompter_.tip(out.result.message);
    if (out.result) {
        accept();
        return;
    }
    // A wrong old code is emptied for retyping, while a confirmation problem only moves the focus
    // and keeps all three texts. For any other failure the focus stays where it was.
    if (out.focus == CodeChangeField::Old) {
        old_->clear();
        old_->setFocus();
    } else if (out.focus == CodeChangeField::Confirmation) {
        confirmation_->setFocus();
    }
}

// Takes its own copy of the customer, so the outstanding total shown here stays the one passed on
// in confirm(). Both amounts start at that total, which means a full payment without discount
// needs no typing.
TFwyfk::TFwyfk(Database& db, const Session& session, Prompter& prompter, const AgreementCustomer& customer, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), customer_(customer) {
    setWindowTitle(QStringLiteral("我要付款"));
    received_ = field(this, "received");
    credited_ = field(this, "credited");
    discount_ = field(this, "discount");
    discount_->setReadOnly(true);
    // The discount is derived from the two amounts, so it can be neither edited nor reached with
    // the keyboard.
    discount_->setFocusPolicy(Qt::NoFocus);
    remark_ = field(this, "remark");
    for (QLineEdit* amount : {received_, credited_}) {
        amountKeys(amount);
        amount->setText(customer.outstanding.toString());
    }
    // textEdited fires for typing but not for setText(), so copying the text into credited_ does
    // not trigger that field's own handler and the discount has to be refreshed here. The order of
    // entry matters: typing 900 as received makes credited 900 too, and raising credited to 1000
    // then gives a discount of 100. Editing received again overwrites the 1000.
    connect(received_, &QLineEdit::textEdited, this, [this](const QString& text) {
        credited_->setText(text);
        showDiscount();
    });
    connect(credited_, &QLineEdit::textEdited, this, [this] { showDiscount(); });
    showDiscount();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("协议号"), shown(customer.code, this));
    form->addRow(QStringLiteral("协议客户"), shown(customer.name, this));
    form->addRow(QStringLiteral("挂单总额"), shown(customer.outstanding.toString(), this));
    form->addRow(QStringLiteral("实收付款"), received_);
    form->addRow(QStringLiteral("挂单付款"), credited_);
    form->addRow(QStringLiteral("本次优惠"), discount_);
    form->addRow(QStringLiteral("付款备注"), remark_);
    auto* note = new QLabel(QStringLiteral("实收付款就是实际收到的金额;\n挂单付款就是实收付款+部分优惠的,\n"
                                           "如果挂单付款=实收付款,那么部分优惠就是0；"),
                            this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确定"), [this] { confirm(); }}, {QStringLiteral("取消"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({received_, credited_, remark_}, [this] { confirm(); }, this);
    received_->setFocus();
    received_->selectAll();
}

// Works from the raw texts after every edit, so it also runs on half-typed amounts such as "-" or
// an empty field.
void TFwyfk::showDiscount() { discount_->setText(PaymentDiscountText(received_->text(), credited_->text())); }

// Sends the amounts as text, along with the outstanding total the operator saw when the dialog
// opened. The dialog closes only when the payment succeeds.
void TFwyfk::confirm() {
    const AgreementPaymentOutcome out =
        PayAgreement(db_, session_, prompter_, {customer_.code, received_->text(), credited_->text(), remark_->text(), customer_.outstanding});
    if (out.result) {
        accept();
        return;
    }
    // A declined payment is not reported as an error: the dialog stays open with its entries and
    // no further message.
    if (out.declined)
        return;
    // Problems tied to one of the amounts give a tip and move the focus to that field. Other
    // failures are shown as an information message with the focus left alone.
    if (out.focus == PaymentField::Received || out.focus == PaymentField::Credited) {
        prompter_.tip(out.result.message);
        (out.focus == PaymentField::Received ? received_ : credited_)->setFocus();
        return;
    }
    prompter_.info(out.result.message);
}

}  // namespace qarvo
