// 会员发卡
#include "members/card_issue_window.h"

#include "admin/session.h"

#include "admin/parameters.h"
#include "admin/staff_directory.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "members/card_read_window.h"
#include "members/fingerprint_enrol_window.h"
#include "members/fingerprint_router.h"
#include "members/recharge.h"
#include "members/vip_levels.h"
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

// The order matters: the settings file remembers the chosen type by its index here, and index 1 is
// the fallback. Reordering the list would change what a stored index selects.
const QStringList kCardTypes{QStringLiteral("储值卡"), QStringLiteral("折扣卡"), QStringLiteral("浴资卡")};
// These captions are the keys of fields_. A caption used elsewhere in this class has to match one
// of them exactly, because draft() looks fields up with at(), which throws for a missing key.
const QStringList kTextCaptions{QStringLiteral("会员卡号"), QStringLiteral("卡自编号"), QStringLiteral("会员姓名"),
                                QStringLiteral("联系电话"), QStringLiteral("出生日期"), QStringLiteral("证件类型"),
                                QStringLiteral("证件号码"), QStringLiteral("有效期至"), QStringLiteral("联系地址"),
                                QStringLiteral("当前积分"), QStringLiteral("卡内余额"), QStringLiteral("卡密码"),
                                QStringLiteral("确认密码")};

}  // namespace

// Widgets are built first, then the parameters are read and the signals connected, and the
// starting values come last. cardTypeChanged touches the boxes and uses both editable flags, so it
// must not run before they are set.
TFhyfk::TFhyfk(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, MemberEntryMode mode,
               const std::optional<Member>& current, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter), mode_(mode) {
    setWindowTitle(QStringLiteral("会员发卡"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    // Puts two caption and widget pairs on each grid row, counting fields rather than rows. The
    // fourth field has row 3, so it lands on grid row 1 with its caption in column 2 and its
    // widget in column 3.
    const auto place = [&](const QString& caption, QWidget* widget) {
        grid->addWidget(new QLabel(caption + QStringLiteral("："), this), row / 2, (row % 2) * 2);
        grid->addWidget(widget, row / 2, (row % 2) * 2 + 1);
        ++row;
    };
    for (const QString& caption : kTextCaptions)
        fields_[caption] = new QLineEdit(this);
    sex_ = new QComboBox(this);
    sex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    level_ = new QComboBox(this);
    // The name is what the operator sees; the code travels as item data, which draft() reads and
    // fill() searches.
    for (const DiscountHeader& level : LoadDiscountHeaders(MemberDatabase(db_, session_), DiscountKind::Vip))
        level_->addItem(level.name, level.code);
    // Adding items to an empty box selects the first one. Clearing that makes the operator choose:
    // without a choice the level code is empty and SaveMemberCard refuses the draft.
    level_->setCurrentIndex(-1);
    cardType_ = new QComboBox(this);
    cardType_->addItems(kCardTypes);
    state_ = new QComboBox(this);
    state_->addItems({QStringLiteral("可用"), QStringLiteral("作废"), QStringLiteral("挂失")});
    salesperson_ = new QComboBox(this);
    // The blank first entry stands for no salesperson, and fill() falls back to it by index 0.
    salesperson_->addItem(QString());
    salesperson_->addItems(EmployeeNumbers(db_));
    place(QStringLiteral("会员卡号"), fields_[QStringLiteral("会员卡号")]);
    place(QStringLiteral("卡自编号"), fields_[QStringLiteral("卡自编号")]);
    place(QStringLiteral("会员姓名"), fields_[QStringLiteral("会员姓名")]);
    place(QStringLiteral("联系电话"), fields_[QStringLiteral("联系电话")]);
    place(QStringLiteral("会员性别"), sex_);
    place(QStringLiteral("出生日期"), fields_[QStringLiteral("出生日期")]);
    place(QStringLiteral("证件类型"), fields_[QStringLiteral("证件类型")]);
    place(QStringLiteral("证件号码"), fields_[QStringLiteral("证件号码")]);
    place(QStringLiteral("会员等级"), level_);
    place(QStringLiteral("卡类型"), cardType_);
    place(QStringLiteral("卡状态"), state_);
    place(QStringLiteral("有效期至"), fields_[QStringLiteral("有效期至")]);
    place(QStringLiteral("联系地址"), fields_[QStringLiteral("联系地址")]);
    place(QStringLiteral("当前积分"), fields_[QStringLiteral("当前积分")]);
    place(QStringLiteral("卡内余额"), fields_[QStringLiteral("卡内余额")]);
    place(QStringLiteral("推销人员"), salesperson_);
    place(QStringLiteral("卡密码"), fields_[QStringLiteral("卡密码")]);
    place(QStringLiteral("确认密码"), fields_[QStringLiteral("确认密码")]);
    fields_[QStringLiteral("出生日期")]->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    fields_[QStringLiteral("有效期至")]->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    for (const QString& caption : {QStringLiteral("卡密码"), QStringLiteral("确认密码")})
        fields_[caption]->setEchoMode(QLineEdit::Password);
    // Masking changes only what is displayed; text() still returns the real number for saving and
    // enrolment.
    if (MaskCardNumbers(db_))
        fields_[QStringLiteral("会员卡号")]->setEchoMode(QLineEdit::Password);
    // No minus sign can be typed. The validator does not restrict setText, so fill() can still
    // show a negative balance.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    fields_[QStringLiteral("当前积分")]->setValidator(digits);
    fields_[QStringLiteral("卡内余额")]->setValidator(digits);
    discount_ = new QCheckBox(QStringLiteral("储值卡同时享受打折优惠"), this);
    points_ = new QCheckBox(QStringLiteral("该卡参与积分"), this);
    overdraft_ = new QCheckBox(QStringLiteral("该卡允许透支"), this);
    setPassword_ = new QCheckBox(QStringLiteral("设置卡密码"), this);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* box : {discount_, points_, overdraft_, setPassword_})
        boxes->addWidget(box);
    layout->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("读卡"), [this] { readCard(); }}, {QStringLiteral("确定[F10]"), [this] { confirm(); }},
                               {QStringLiteral("放弃[Esc]"), [this] { reject(); }}});
    layout->addLayout(buttons);
    // The button is found by its caption, so this text has to change together with the one passed
    // to AddButtons.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("读卡"))
            button->setVisible(session_.parameters.icCards);
    KeepEnterForFields(this);

    const ParameterRow openingBalance = ReadParameter(db_, QStringLiteral("VIP_KHJE"));
    const ParameterRow openingPoints = ReadParameter(db_, QStringLiteral("VIP_KHJF"));
    // A parameter that is missing counts as off: the opening balance can be typed only if the row
    // exists and its flag is set. The same goes for points below.
    balanceEditable_ = openingBalance.present && openingBalance.flag;
    pointsEditable_ = openingPoints.present && openingPoints.flag;
    // This signal also fires when code changes the index, so the type set by fill() or by the
    // start-up choice is remembered too. It stays silent when the index does not change.
    connect(cardType_, &QComboBox::currentIndexChanged, this, [this] {
        folder_.system().setInteger(QStringLiteral("CardKInd"), QStringLiteral("CardKInd"), cardType_->currentIndex());
        cardTypeChanged();
    });
    // The clicked signal comes from the user alone, so the setChecked in cardTypeChanged does not
    // lead back here. The flag must be stored before the call, because in add mode cardTypeChanged
    // reads it again and would otherwise undo the click.
    connect(points_, &QCheckBox::clicked, this, [this](bool on) {
        folder_.system().setFlag(QStringLiteral("CardJF"), cardType_->currentText(), on);
        cardTypeChanged();
    });
    // While a new card number is typed, the serial follows it.
    connect(fields_[QStringLiteral("会员卡号")], &QLineEdit::textEdited, this,
            [this](const QString& text) { fields_[QStringLiteral("卡自编号")]->setText(text); });
    new EnterOrder({fields_[QStringLiteral("会员卡号")], fields_[QStringLiteral("卡自编号")], fields_[QStringLiteral("会员姓名")],
                    fields_[QStringLiteral("联系电话")], sex_, fields_[QStringLiteral("出生日期")], fields_[QStringLiteral("证件类型")],
                    fields_[QStringLiteral("证件号码")], level_, cardType_, state_, fields_[QStringLiteral("有效期至")],
                    fields_[QStringLiteral("联系地址")], fields_[QStringLiteral("当前积分")], fields_[QStringLiteral("卡密码")],
                    fields_[QStringLiteral("确认密码")], discount_, points_, overdraft_, setPassword_},
                   [this] { confirm(); }, this);

    // Edit mode needs a member. Without one the add defaults are shown and memberId_ stays empty,
    // leaving a save with no row to update.
    if (mode_ == MemberEntryMode::Edit && current) {
        fill(*current);
    } else {
        const int kind = folder_.system().integer(QStringLiteral("CardKInd"), QStringLiteral("CardKInd"), 1);
        // An index outside the list, such as -1 or 3, falls back to 1, "折扣卡".
        cardType_->setCurrentIndex(kind >= 0 && kind < kCardTypes.size() ? kind : 1);
        // Called directly because the signal cannot be relied on: the box already stands at index
        // 0, so a remembered 0 changes nothing and fires nothing.
        cardTypeChanged();
    }
    fields_[QStringLiteral("会员卡号")]->setFocus();
}

// Gives null for an unknown caption, where operator[] would add an empty entry to the map.
QLineEdit* TFhyfk::field(const QString& caption) const {
    const auto it = fields_.find(caption);
    return it == fields_.end() ? nullptr : it->second;
}

// Brings the boxes and the two amount fields into line with the card type, the mode and the
// parameters. It runs from the constructor, from signals and from fill(), so repeating it must do
// no harm.
void TFhyfk::cardTypeChanged() {
    const bool stored = cardType_->currentText() == kStoredValueCaption;
    // In add mode the box follows the choice remembered for this card type, ticked if there is
    // none. In edit mode the member's own value must survive.
    if (mode_ == MemberEntryMode::Add)
        points_->setChecked(folder_.system().flag(QStringLiteral("CardJF"), cardType_->currentText(), true));
    for (QCheckBox* box : {discount_, overdraft_}) {
        box->setEnabled(stored);
        // Disabling is not enough, since draft() reads the tick whether or not the box is enabled.
        if (!stored)
            box->setChecked(false);
    }
    QLineEdit* balance = fields_[QStringLiteral("卡内余额")];
    if (!stored)
        balance->setText(QStringLiteral("0"));
    // An opening balance can be typed only for a new stored-value card, and only with the
    // parameter on. Later changes to the balance do not go through this window.
    balance->setEnabled(mode_ == MemberEntryMode::Add && stored && balanceEditable_);
    fields_[QStringLiteral("当前积分")]->setEnabled(mode_ == MemberEntryMode::Add && pointsEditable_ && points_->isChecked());
}

// The card type is set before the tick boxes because changing it can run cardTypeChanged, which
// clears the discount and overdraft boxes for other types. The closing call is still needed: for a
// stored-value member the index may not change, and then no signal arrives.
void TFhyfk::fill(const Member& m) {
    memberId_ = m.id;
    fields_[QStringLiteral("会员卡号")]->setText(m.cardNo);
    fields_[QStringLiteral("会员卡号")]->setEnabled(false);
    fields_[QStringLiteral("卡自编号")]->setText(m.cardSerial);
    fields_[QStringLiteral("会员姓名")]->setText(m.name);
    fields_[QStringLiteral("联系电话")]->setText(m.phone);
    sex_->setCurrentText(m.sex);
    fields_[QStringLiteral("联系地址")]->setText(m.address);
    // A level code that is no longer in the list gives -1, so no level is selected and saving asks
    // for one.
    level_->setCurrentIndex(level_->findData(m.levelCode));
    fields_[QStringLiteral("证件号码")]->setText(m.idNumber);
    fields_[QStringLiteral("证件类型")]->setText(m.idKind);
    state_->setCurrentText(m.statusName);
    fields_[QStringLiteral("有效期至")]->setText(m.expiry);
    fields_[QStringLiteral("出生日期")]->setText(m.birthText);
    fields_[QStringLiteral("当前积分")]->setText(QString::number(m.points, 'f', 2));
    fields_[QStringLiteral("卡内余额")]->setText(m.balance.toString());
    cardType_->setCurrentText(m.cardTypeName);
    cardType_->setEnabled(m.cardType != kStoredValueCard);
    discount_->setChecked(m.storedValueDiscount);
    points_->setChecked(m.earnsPoints);
    overdraft_->setChecked(m.mayOverdraw);
    const int sales = salesperson_->findText(m.salesperson);
    // A staff number that is not in the list shows as the blank entry.
    salesperson_->setCurrentIndex(sales < 0 ? 0 : sales);
    cardTypeChanged();
}

// Copies the entries as typed. Trimming, checking and conversion are left to SaveMemberCard, so
// both modes follow the same rules.
MemberDraft TFhyfk::draft() const {
    MemberDraft d;
    const auto text = [this](const char* caption) { return fields_.at(QString::fromUtf8(caption))->text(); };
    d.memberId = memberId_;
    d.cardNo = text("会员卡号");
    d.cardSerial = text("卡自编号");
    d.name = text("会员姓名");
    d.phone = text("联系电话");
    d.sex = sex_->currentText();
    d.birthText = text("出生日期");
    d.idKind = text("证件类型");
    d.idNumber = text("证件号码");
    d.address = text("联系地址");
    d.levelCode = level_->currentData().toString();
    d.cardTypeCaption = cardType_->currentText();
    d.stateCaption = state_->currentText();
    d.expiryText = text("有效期至");
    d.pointsText = text("当前积分");
    d.balanceText = text("卡内余额");
    d.salesperson = salesperson_->currentText();
    d.storedValueDiscount = discount_->isChecked();
    d.earnsPoints = points_->isChecked();
    d.mayOverdraw = overdraft_->isChecked();
    d.setPassword = setPassword_->isChecked();
    d.password = text("卡密码");
    d.confirmation = text("确认密码");
    return d;
}

// After a refusal the window keeps the input and moves the focus to the field at fault. After a
// success it closes in edit mode, but stays open in add mode for the next card.
void TFhyfk::confirm() {
    const MemberEntryOutcome outcome = SaveMemberCard(db_, session_, mode_, draft());
    if (!outcome.result.message.isEmpty())
        prompter_.info(outcome.result.message);
    if (!outcome.result.ok) {
        if (outcome.clearPasswords) {
            fields_[QStringLiteral("卡密码")]->clear();
            fields_[QStringLiteral("确认密码")]->clear();
        }
        switch (outcome.focus) {
        case MemberEntryFocus::CardNo: fields_[QStringLiteral("会员卡号")]->setFocus(); break;
        case MemberEntryFocus::Name: fields_[QStringLiteral("会员姓名")]->setFocus(); break;
        case MemberEntryFocus::Level: level_->setFocus(); break;
        case MemberEntryFocus::Password: fields_[QStringLiteral("卡密码")]->setFocus(); break;
        case MemberEntryFocus::None: break;
        }
        return;
    }
    // Filled by an issue only; after a modification the outcome carries no key, which is why the
    // lines below choose by mode.
    issuedMemberId_ = outcome.memberId;
    Q_EMIT memberSaved(mode_ == MemberEntryMode::Add ? outcome.memberId : memberId_);
    // Must run before the fields are cleared, because enrolFinger takes the card number and the
    // name from them.
    enrolFinger(mode_ == MemberEntryMode::Add ? outcome.memberId : memberId_);
    // Fields not listed, such as the expiry date, and the level and card type boxes keep their
    // values for the next card of a series.
    for (const char* caption : {"会员卡号", "会员姓名", "证件号码", "联系电话", "联系地址", "当前积分", "证件类型", "出生日期"})
        fields_[QString::fromUtf8(caption)]->clear();
    if (mode_ == MemberEntryMode::Edit) {
        accept();
        return;
    }
    fields_[QStringLiteral("会员卡号")]->setFocus();
}

// Does nothing unless the fingerprint parameter is on and a router is installed. Otherwise it
// blocks until the enrolment window is closed, so confirm() goes on only after that.
void TFhyfk::enrolFinger(const QString& memberKey) {
    FingerprintRouter* router = InstalledFingerprintRouter();
    if (!session_.parameters.fingerprint || !router)
        return;
    TFFingerIn enrol(MemberDatabase(db_, session_), *router, prompter_, memberKey, fields_[QStringLiteral("会员卡号")]->text().trimmed(),
                     fields_[QStringLiteral("会员姓名")]->text().trimmed(), this);
    enrol.exec();
}

// If no number comes back, nothing changes. setText does not emit textEdited, so the serial does
// not follow a card that was read; the focus moves there for the operator to fill it in.
void TFhyfk::readCard() {
    if (const auto number = ReadMemberCard(folder_, prompter_, this)) {
        fields_[QStringLiteral("会员卡号")]->setText(*number);
        fields_[QStringLiteral("卡自编号")]->setFocus();
    }
}

// Other keys must reach QDialog, whose own handling of Esc closes the window as the cancel button
// promises.
void TFhyfk::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
