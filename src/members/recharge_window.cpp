// 储值卡充值
#include "members/recharge_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "data/settings_file.h"
#include "devices/cash_drawer.h"
#include "members/card_read_window.h"
#include "members/fingerprint_line_window.h"
#include "members/fingerprint_router.h"
#include "members/recharge.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

namespace {

const QStringList kShownCaptions{QStringLiteral("会员姓名"), QStringLiteral("会员性别"), QStringLiteral("会员级别"),
                                 QStringLiteral("可用余额"), QStringLiteral("折对比例"), QStringLiteral("当前卡种"),
                                 QStringLiteral("卡自编号")};

void allowSignedAmount(QLineEdit* field) {
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,13}(\\.[0-9]{0,2})?")), field));
}

}  // namespace

TFhycz::TFhycz(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("储值卡充值"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    card_ = new QLineEdit(this);
    card_->setObjectName(QStringLiteral("card"));
    if (MaskCardNumbers(db_))
        card_->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(QStringLiteral("会员卡号："), this), 0, 0);
    grid->addWidget(card_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(输入卡号后回车)"), this), 0, 2);
    int row = 1;
    for (const QString& caption : kShownCaptions) {
        grid->addWidget(new QLabel(caption + QStringLiteral("："), this), row, 0);
        grid->addWidget(readOnly(caption), row++, 1);
    }
    cash_ = new QLineEdit(this);
    credit_ = new QLineEdit(this);
    bonus_ = new QLineEdit(QStringLiteral("0.00"), this);
    bonus_->setReadOnly(true);
    for (QLineEdit* field : {cash_, credit_})
        allowSignedAmount(field);
    introducer_ = new QComboBox(this);
    introducer_->addItem(QString());
    introducer_->addItems(StaffNumbers(db_));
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
    print_->setChecked(system.flag(QStringLiteral("CzPrint"), QStringLiteral("CzPrint1"), false));
    closeAfter_ = new QCheckBox(QStringLiteral("充值成功后关闭该窗口"), this);
    closeAfter_->setChecked(system.flag(QStringLiteral("Czclose"), QStringLiteral("Czclose1"), true));
    connect(print_, &QCheckBox::toggled, this, [this](bool on) { folder_.system().setFlag(QStringLiteral("CzPrint"), QStringLiteral("CzPrint1"), on); });
    connect(closeAfter_, &QCheckBox::toggled, this,
            [this](bool on) { folder_.system().setFlag(QStringLiteral("Czclose"), QStringLiteral("Czclose1"), on); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print_);
    buttons->addWidget(closeAfter_);
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("读卡"), [this] { readCard(); }}, {QStringLiteral("确定"), [this] { confirm(); }},
                               {QStringLiteral("关闭"), [this] { reject(); }}});
    layout->addLayout(buttons);
    finger_ = new FingerprintLine(kRechargeFingerCode, [this](const QString& key) { return takeFingerprint(key); }, this);
    layout->addWidget(finger_);
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("读卡"))
            button->setVisible(session_.parameters.icCards);
    KeepEnterForFields(this);

    connect(card_, &QLineEdit::returnPressed, this, [this] { loadCard(card_->text(), CardEntry::Typed); });
    connect(cash_, &QLineEdit::textEdited, this, [this] { cashEdited(); });
    connect(credit_, &QLineEdit::textEdited, this, [this] { bonus_->setText(RechargeBonusText(cash_->text(), credit_->text())); });
    new EnterOrder({cash_, credit_, introducer_, method_, remark_}, [this] { confirm(); }, this);
    card_->setFocus();
}

QLineEdit* TFhycz::readOnly(const QString& caption) {
    auto* field = new QLineEdit(this);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    shown_[caption] = field;
    return field;
}

QString TFhycz::shown(const QString& caption) const {
    const auto it = shown_.find(caption);
    return it == shown_.end() ? QString() : it->second->text();
}

void TFhycz::loadCard(const QString& cardNo, CardEntry entry) {
    const MemberLookup lookup = LoadRechargeMember(MemberDatabase(db_, session_), cardNo, entry);
    if (!lookup.result) {
        prompter_.info(lookup.result.message);
        card_->clear();
        card_->setFocus();
        return;
    }
    showMember(*lookup.member);
}

QString TFhycz::fingerprintStatus() const { return finger_->text(); }

// A matched finger loads the member as the card does, without the state check.
bool TFhycz::takeFingerprint(const QString& memberKey) {
    const MemberLookup lookup = LoadRechargeMemberByKey(MemberDatabase(db_, session_), memberKey);
    if (!lookup.result) {
        prompter_.info(lookup.result.message);
        return false;
    }
    showMember(*lookup.member);
    return true;
}

void TFhycz::showMember(const Member& m) {
    memberId_ = m.id;
    ratio_ = m.levelRatio;
    shown_[QStringLiteral("会员姓名")]->setText(m.name);
    shown_[QStringLiteral("会员性别")]->setText(m.sex);
    shown_[QStringLiteral("会员级别")]->setText(m.levelCode);
    shown_[QStringLiteral("可用余额")]->setText(m.balance.toString());
    shown_[QStringLiteral("折对比例")]->setText(QString::number(m.levelRatio));
    shown_[QStringLiteral("当前卡种")]->setText(m.cardTypeName);
    shown_[QStringLiteral("卡自编号")]->setText(m.cardSerial);
    credit_->setReadOnly(m.levelForcesRatio);
    card_->clear();
    cash_->setFocus();
}

void TFhycz::cashEdited() {
    const QString credit = RechargeCreditText(cash_->text(), ratio_);
    if (!credit.isEmpty())
        credit_->setText(credit);
    bonus_->setText(RechargeBonusText(cash_->text(), credit_->text()));
}

void TFhycz::readCard() {
    if (const auto number = ReadMemberCard(folder_, prompter_, this)) {
        card_->setText(*number);
        loadCard(*number, CardEntry::Read);
    }
}

void TFhycz::confirm() {
    const RechargeOutcome outcome = Recharge(db_, session_, prompter_,
                                             {memberId_, cash_->text(), credit_->text(), introducer_->currentText(),
                                              method_->currentText(), remark_->text(), print_->isChecked()});
    if (!outcome.result.ok) {
        if (!outcome.result.message.isEmpty())
            prompter_.info(outcome.result.message);
        if (outcome.focus == RechargeFocus::Cash)
            cash_->setFocus();
        else if (outcome.focus == RechargeFocus::Credit)
            credit_->setFocus();
        else if (outcome.focus == RechargeFocus::Card)
            card_->setFocus();
        return;
    }
    prompter_.info(outcome.result.message);
    if (RechargeOpensDrawer(folder_.billPrint())) {
        if (const OpResult drawer = OpenCashDrawerAfterRecharge(db_, session_); !drawer)
            prompter_.info(drawer.message);
    }
    clearMember();
    if (closeAfter_->isChecked())
        accept();
}

void TFhycz::reprint() {
    const OpResult printed = ReprintLastRecharge(db_, session_, memberId_);
    if (!printed.message.isEmpty())
        prompter_.info(printed.message);
}

void TFhycz::clearMember() {
    for (auto& [caption, field] : shown_)
        field->clear();
    cash_->clear();
    credit_->clear();
    bonus_->setText(QStringLiteral("0.00"));
    remark_->clear();
    card_->setFocus();
}

void TFhycz::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F8) {
        reprint();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
