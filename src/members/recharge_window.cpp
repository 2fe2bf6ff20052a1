// 储值卡充值
#include "members/recharge_window.h"

#include "admin/session.h"

#include "admin/staff_directory.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "devices/cash_drawer.h"
#include "members/fingerprint_router.h"
#include "members/member_header_window.h"
#include "members/recharge.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The captions double as lookup keys, full-width colon included; shown() appends that colon to the
// caption it is given.
const QStringList kShownCaptions{QStringLiteral("会员姓名："), QStringLiteral("会员性别："), QStringLiteral("会员级别："),
                                 QStringLiteral("可用余额："), QStringLiteral("折对比例："), QStringLiteral("当前卡种："),
                                 QStringLiteral("卡自编号：")};

// Allows an optional minus, up to 13 digits and at most two decimals: "-12.5" can be typed,
// "12.345" cannot. Empty text and a lone "-" also pass, so Recharge() still has to parse what it
// gets.
void allowSignedAmount(QLineEdit* field) {
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,13}(\\.[0-9]{0,2})?")), field));
}

}  // namespace

TFhycz::TFhycz(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : MemberWindow(db, session, folder, prompter, parent, QStringLiteral("储值卡充值"), MaskCardNumbers(db), {kShownCaptions, true}) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    cardField()->setObjectName(QStringLiteral("card"));
    // The header fills the first rows of the grid and returns the next free one, from which the
    // entry fields continue.
    int row = header_->addTo(grid);
    cash_ = new QLineEdit(this);
    credit_ = new QLineEdit(this);
    bonus_ = new QLineEdit(QStringLiteral("0.00"), this);
    bonus_->setReadOnly(true);
    for (QLineEdit* field : {cash_, credit_})
        allowSignedAmount(field);
    introducer_ = new QComboBox(this);
    // The blank first entry is the initial choice and means no introducer.
    introducer_->addItem(QString());
    introducer_->addItems(EmployeeNumbers(db_));
    method_ = new QComboBox(this);
    method_->addItems(RechargeMethods(db_));
    remark_ = new QLineEdit(this);
    const std::pair<QString, QWidget*> entries[] = {
        {QStringLiteral("实收现金："), cash_},      {QStringLiteral("卡内充值："), credit_}, {QStringLiteral("充值奖励："), bonus_},
        {QStringLiteral("介绍员工："), introducer_}, {QStringLiteral("付款方式："), method_}, {QStringLiteral("充值备注："), remark_}};
    for (const auto& [caption, field] : entries) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(field, row++, 1);
    }
    cash_->setObjectName(QStringLiteral("cash"));
    credit_->setObjectName(QStringLiteral("credit"));
    for (const char* hint : {"提示：卡内充值 = 实收金额 * 折对比例", "提示：充值奖励 = 卡内充值 - 实收金额",
                             "提示：刷卡后按F8可进行最后一次充值补打。"}) {
        auto* label = new QLabel(QString::fromUtf8(hint), this);
        label->setStyleSheet(QStringLiteral("color: #0000a0;"));
        layout->addWidget(label);
    }
    SettingsFile& system = folder_.system();
    print_ = new QCheckBox(QStringLiteral("打印储值小票"), this);
    // Both boxes get their stored state before their toggled signals are connected; otherwise
    // merely opening the window would write the settings back.
    print_->setChecked(system.flag(QStringLiteral("CzPrint"), QStringLiteral("CzPrint1"), false));
    closeAfter_ = new QCheckBox(QStringLiteral("充值成功后关闭该窗口"), this);
    closeAfter_->setChecked(system.flag(QStringLiteral("Czclose"), QStringLiteral("Czclose1"), true));
    connect(print_, &QCheckBox::toggled, this, [this](bool on) { folder_.system().setFlag(QStringLiteral("CzPrint"), QStringLiteral("CzPrint1"), on); });
    connect(closeAfter_, &QCheckBox::toggled, this,
            [this](bool on) { folder_.system().setFlag(QStringLiteral("Czclose"), QStringLiteral("Czclose1"), on); });
    // A number delivered by the reader is marked Read and one entered with Return is marked Typed;
    // the two differ in the refusal shown for a card that is not usable.
    addButtonRow(layout, [this](const QString& cardNo) { loadCard(cardNo, CardEntry::Read); },
                 {{QStringLiteral("确定"), [this] { confirm(); }}, {QStringLiteral("关闭"), [this] { reject(); }}}, {print_, closeAfter_});
    header_->addFingerprintLine(layout, kRechargeFingerCode, [this](const QString& key) { return takeFingerprint(key); });

    connect(cardField(), &QLineEdit::returnPressed, this, [this] { loadCard(cardField()->text(), CardEntry::Typed); });
    // Runs once the header has accepted a member, whether from a card or a finger. The card field
    // can be emptied because confirm() and reprint() take the member's id from the header, and a
    // forced ratio locks the credit since Recharge() would ignore an edit anyway.
    connect(header_, &MemberHeader::found, this, [this] {
        ratio_ = header_->member()->levelRatio;
        credit_->setReadOnly(header_->member()->levelForcesRatio);
        cardField()->clear();
        cash_->setFocus();
    });
    // textEdited reports typing only, not setText(). The credit filled in by cashEdited()
    // therefore does not trigger the next handler, and cashEdited() has to refresh the bonus
    // itself.
    connect(cash_, &QLineEdit::textEdited, this, [this] { cashEdited(); });
    connect(credit_, &QLineEdit::textEdited, this, [this] { bonus_->setText(RechargeBonusText(cash_->text(), credit_->text())); });
    // The bonus is left out of the order because it is read-only and follows from cash and credit.
    new EnterOrder({cash_, credit_, introducer_, method_, remark_}, [this] { confirm(); }, this);
    cardField()->setFocus();
}

// Callers pass the caption without its colon.
QString TFhycz::shown(const QString& caption) const { return header_->shown(caption + QStringLiteral("：")); }

void TFhycz::loadCard(const QString& cardNo, CardEntry entry) {
    header_->show(LoadRechargeMember(MemberDatabase(db_, session_), cardNo, entry), MemberHeader::Refused::AskAgain);
}

// A matched finger loads the member as the card does, without the state check.
bool TFhycz::takeFingerprint(const QString& memberKey) {
    // The return value tells the fingerprint line whether the member was accepted.
    return header_->show(LoadRechargeMemberByKey(MemberDatabase(db_, session_), memberKey), MemberHeader::Refused::Tell);
}

void TFhycz::cashEdited() {
    // At a ratio of 1.2, typing 100 sets the credit to 120 and the bonus to 20. While the cash is
    // not yet a number, such as a lone "-", the result is empty and the previous credit stays, but
    // the bonus is still recomputed with cash as zero.
    const QString credit = RechargeCreditText(cash_->text(), ratio_);
    if (!credit.isEmpty())
        credit_->setText(credit);
    bonus_->setText(RechargeBonusText(cash_->text(), credit_->text()));
}

void TFhycz::confirm() {
    // The texts go over unparsed; Recharge() does the checking and the asking, so nothing is
    // validated here.
    const RechargeOutcome outcome = Recharge(db_, session_, prompter_,
                                             {header_->memberId(), cash_->text(), credit_->text(), introducer_->currentText(),
                                              method_->currentText(), remark_->text(), print_->isChecked()});
    if (!outcome.result.ok) {
        // The message is empty when the operator answered no. The entries are kept in either case,
        // and the focus goes to the field the outcome names, if it names one.
        if (!outcome.result.message.isEmpty())
            prompter_.info(outcome.result.message);
        if (outcome.focus == RechargeFocus::Cash)
            cash_->setFocus();
        else if (outcome.focus == RechargeFocus::Credit)
            credit_->setFocus();
        else if (outcome.focus == RechargeFocus::Card)
            cardField()->setFocus();
        return;
    }
    prompter_.info(outcome.result.message);
    // The drawer is tried only after a successful recharge, and its failure is merely reported:
    // the recharge stands and the window carries on as usual.
    if (RechargeOpensDrawer(folder_.billPrint())) {
        if (const OpResult drawer = OpenCashDrawerAfterRecharge(db_, session_); !drawer)
            prompter_.info(drawer.message);
    }
    // Emptied even if the window is about to close, so that one left open does not keep the old
    // amounts ready for another confirmation.
    clearMember();
    if (closeAfter_->isChecked())
        accept();
}

void TFhycz::reprint() {
    const OpResult printed = ReprintLastRecharge(db_, session_, header_->memberId());
    if (!printed.message.isEmpty())
        prompter_.info(printed.message);
}

// Introducer, payment method and both check boxes keep their state for the next recharge.
void TFhycz::clearMember() {
    header_->clearShown();  // F8 still reprints this member's recharge
    cash_->clear();
    credit_->clear();
    bonus_->setText(QStringLiteral("0.00"));
    remark_->clear();
    cardField()->setFocus();
}

void TFhycz::keyPressEvent(QKeyEvent* event) {
    // F8 is consumed here; other keys go on to the dialog, which closes on Escape.
    if (event->key() == Qt::Key_F8) {
        reprint();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
