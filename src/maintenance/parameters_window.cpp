// 系统参数设置
#include "maintenance/parameters_window.h"

#include "maintenance/data_maintenance_window.h"

#include "data/settings_file.h"
#include "ui/prompt_windows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The range also limits what is loaded: QSpinBox moves a value outside it to the nearest end
// without a message. A stored 0 in a box starting at 1 is shown as 1, and gather then returns 1.
QSpinBox* spin(int min, int max, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setMinimumWidth(110);
    return box;
}

// "text [spin] text" on one line.
QHBoxLayout* sentence(const QString& before, QWidget* middle, const QString& after, QWidget* parent) {
    auto* row = new QHBoxLayout;
    // An empty text before the box adds no label, so the row starts with the widget itself. The
    // label after it is added even when empty.
    if (!before.isEmpty())
        row->addWidget(new QLabel(before, parent));
    row->addWidget(middle);
    row->addWidget(new QLabel(after, parent));
    row->addStretch(1);
    return row;
}

// Explanatory text under a setting; it wraps so that a long note does not force the column wide.
QLabel* hint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    return label;
}

}  // namespace

// The order matters: the prompter must be set before the maintenance page receives it by
// reference, the widgets must exist before display fills them, and the station list must be loaded
// before display looks a code up in it. The database, folder and session are held by reference and
// must outlive the dialog.
TFxtcssz::TFxtcssz(Database& db, ProgramFolder& folder, Session& session, Prompter* prompter,
                   std::function<void()> fingerprintHelp, QWidget* parent)
    : QDialog(parent), db_(db), folder_(folder), session_(session), fingerprintHelp_(std::move(fingerprintHelp)) {
    // An own prompter is made only when the caller gives none. One passed in stays the caller's
    // and must live as long as the dialog.
    if (!prompter)
        ownPrompter_ = std::make_unique<WidgetPrompter>(this);
    prompter_ = prompter ? prompter : ownPrompter_.get();

    setWindowTitle(QStringLiteral("系统参数设置"));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->addTab(buildCommonPage(), QStringLiteral("系统常用参数设置"));
    pages_->addTab(new DataMaintenancePage(db_, folder_, session_, *prompter_, {}, this), QStringLiteral("系统数据维护"));
    layout->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    auto* saveButton = new QPushButton(QStringLiteral("保存以上配置信息"), this);
    auto* quitButton = new QPushButton(QStringLiteral("退出"), this);
    // Push buttons in a QDialog are auto-default, so Enter in a text field could press one of
    // them. Switched off, saving and leaving take a deliberate press.
    saveButton->setAutoDefault(false);
    quitButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &TFxtcssz::save);
    connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(quitButton);
    layout->addLayout(buttons);

    // The name is shown and the code travels as item data; display searches by that code and
    // gather returns it.
    for (const StationChoice& s : ListStations(db_))
        station_->addItem(s.name, s.code);
    display(LoadSystemParameters(db_, folder_, session_));
}

// Defined here and not in the header, where Prompter is only declared: the unique_ptr needs the
// complete type to delete it.
TFxtcssz::~TFxtcssz() = default;

// Creates the input widgets that display, gather and the show methods use without a null check, so
// it must run before any of them. Qt parents own the widgets; the members are plain pointers to
// them.
QWidget* TFxtcssz::buildCommonPage() {
    auto* page = new QWidget(this);
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Station and checkout rounding.
    auto* checkout = new QGroupBox(page);
    auto* checkoutLayout = new QVBoxLayout(checkout);
    station_ = new QComboBox(checkout);
    checkoutLayout->addLayout(sentence(QStringLiteral("本机所在收银点"), station_, QString(), checkout));
    auto* roundingRow = new QHBoxLayout;
    // Tick boxes and not radio buttons, because no tick at all is a valid state: Rounding::None
    // here and Precision::Cents in the row below.
    halfUp_ = new QCheckBox(QStringLiteral("四舍五入"), checkout);
    cutOff_ = new QCheckBox(QStringLiteral("直接舍去"), checkout);
    roundUp_ = new QCheckBox(QStringLiteral("进一法"), checkout);
    for (QCheckBox* box : {halfUp_, cutOff_, roundUp_})
        roundingRow->addWidget(box);
    roundingRow->addStretch(1);
    checkoutLayout->addLayout(roundingRow);
    auto* precisionRow = new QHBoxLayout;
    toYuan_ = new QCheckBox(QStringLiteral("应收金额保留到元"), checkout);
    toJiao_ = new QCheckBox(QStringLiteral("应收金额保留到角"), checkout);
    precisionRow->addWidget(toYuan_);
    precisionRow->addWidget(toJiao_);
    precisionRow->addStretch(1);
    checkoutLayout->addLayout(precisionRow);
    left->addWidget(checkout);

    // A click passes the current state, the box and its new tick to TickRounding, which decides
    // the result; showRounding then redraws all three from it. With HalfUp set, ticking "直接舍去"
    // calls TickRounding(HalfUp, CutOff, true), and if that gives CutOff the first box loses its
    // tick. The boxes never decide among themselves. |which| is captured by value because the
    // handler outlives this call.
    auto tieRounding = [this](QCheckBox* box, Rounding which) {
        connect(box, &QCheckBox::toggled, this, [this, which](bool on) {
            rounding_ = TickRounding(rounding_, which, on);
            showRounding();
        });
    };
    tieRounding(halfUp_, Rounding::HalfUp);
    tieRounding(cutOff_, Rounding::CutOff);
    tieRounding(roundUp_, Rounding::Up);
    // Same scheme for the precision pair, with a state of its own: changing the precision leaves
    // the rounding alone.
    auto tiePrecision = [this](QCheckBox* box, Precision which) {
        connect(box, &QCheckBox::toggled, this, [this, which](bool on) {
            precision_ = TickPrecision(precision_, which, on);
            showPrecision();
        });
    };
    tiePrecision(toYuan_, Precision::Yuan);
    tiePrecision(toJiao_, Precision::Jiao);

    // Rooms.
    auto* rooms = new QGroupBox(page);
    auto* roomsLayout = new QVBoxLayout(rooms);
    returnLimit_ = spin(0, kMaxMinutes, rooms);
    roomsLayout->addLayout(sentence(QStringLiteral("客房开台后"), returnLimit_, QStringLiteral("分钟后不能退。"), rooms));
    roomsLayout->addWidget(hint(QStringLiteral("提示：设置为0，将不启用该功能。"), rooms));
    cleaning_ = spin(0, kMaxMinutes, rooms);
    roomsLayout->addLayout(sentence(QStringLiteral("结账后转为脏房"), cleaning_, QStringLiteral("分钟后转为空闲。"), rooms));
    left->addWidget(rooms);

    // Members and cards.
    auto* members = new QGroupBox(page);
    auto* membersLayout = new QVBoxLayout(members);
    maskCards_ = new QCheckBox(QStringLiteral("会员卡号以暗码形式显示"), members);
    membersLayout->addWidget(maskCards_);
    points_ = new QCheckBox(QStringLiteral("启用会员积分,且消费"), members);
    // Starts at 1 so that "N yuan for one point" can never be zero yuan. The box stays editable
    // with points switched off, and gather returns its number either way.
    yuanPerPoint_ = spin(1, kMaxYuanPerPoint, members);
    auto* pointsRow = new QHBoxLayout;
    pointsRow->addWidget(points_);
    pointsRow->addWidget(yuanPerPoint_);
    pointsRow->addWidget(new QLabel(QStringLiteral("元积一分。"), members));
    pointsRow->addStretch(1);
    membersLayout->addLayout(pointsRow);
    icCards_ = new QCheckBox(QStringLiteral("启用IC卡管理"), members);
    fingerprint_ = new QCheckBox(QStringLiteral("启用指纹管理"), members);
    openingAmount_ = new QCheckBox(QStringLiteral("发卡开户允许有开户金额"), members);
    openingPoints_ = new QCheckBox(QStringLiteral("发卡开户允许有开户积分"), members);
    for (QCheckBox* box : {icCards_, fingerprint_, openingAmount_, openingPoints_})
        membersLayout->addWidget(box);
    left->addWidget(members);

    // Staff and stock.
    auto* staff = new QGroupBox(page);
    auto* staffLayout = new QVBoxLayout(staff);
    typedCommission_ = new QCheckBox(QStringLiteral("自指定技师提成。"), staff);
    staffLayout->addWidget(typedCommission_);
    staffLayout->addWidget(hint(QStringLiteral("提示：适合无规律的提成,启用后后台设定的提成方案将参考。"), staff));
    rating_ = new QCheckBox(QStringLiteral("开启技师评价管理"), staff);
    stock_ = new QCheckBox(QStringLiteral("开启库存管理"), staff);
    staffLayout->addWidget(rating_);
    staffLayout->addWidget(stock_);
    left->addWidget(staff);
    left->addStretch(1);

    // SMS notices.
    auto* sms = new QGroupBox(page);
    auto* smsLayout = new QVBoxLayout(sms);
    // Only a stored switch: it does not disable the fields below, so signature, phone and channel
    // details are still gathered while messages are off.
    sms_ = new QCheckBox(QStringLiteral("启用短信群发"), sms);
    smsLayout->addWidget(sms_);
    auto* smsForm = new QFormLayout;
    signature_ = new QLineEdit(sms);
    // The limit applies to loaded text as well: QLineEdit cuts anything longer than 50 characters,
    // and gather would return the shortened text.
    signature_->setMaxLength(50);
    phone_ = new QLineEdit(sms);
    phone_->setMaxLength(50);
    smsForm->addRow(QStringLiteral("短信签名："), signature_);
    smsForm->addRow(QStringLiteral("交班数据接受手机："), phone_);
    smsLayout->addLayout(smsForm);
    auto* channelRow = new QHBoxLayout;
    viaModem_ = new QRadioButton(QStringLiteral("通过短信猫"), sms);
    viaPlatform_ = new QRadioButton(QStringLiteral("通过平台群发"), sms);
    channelRow->addWidget(viaModem_);
    channelRow->addWidget(viaPlatform_);
    channelRow->addStretch(1);
    smsLayout->addLayout(channelRow);
    // The explicit group is needed by display, which reaches it through viaModem_->group() to lift
    // the exclusivity for a moment.
    auto* channelGroup = new QButtonGroup(sms);
    channelGroup->addButton(viaModem_);
    channelGroup->addButton(viaPlatform_);
    // clicked and not toggled: it fires for the user's action but not for setChecked, so
    // showChannel can set the buttons without calling itself again.
    connect(viaModem_, &QRadioButton::clicked, this, [this] { showChannel(SmsChannel::Modem); });
    connect(viaPlatform_, &QRadioButton::clicked, this, [this] { showChannel(SmsChannel::Platform); });

    channelPages_ = new QStackedWidget(sms);
    auto* modemPage = new QWidget(channelPages_);
    auto* modemLayout = new QVBoxLayout(modemPage);
    modemPort_ = spin(0, 255, modemPage);
    modemLayout->addLayout(sentence(QStringLiteral("短信猫的端口号设置为"), modemPort_, QString(), modemPage));
    modemLayout->addWidget(hint(QStringLiteral("注：该功能需要有西门子芯片短信猫的支持；端口号说明：0为红外接口，1,2,3,...为串口；资费按照所使用的手机卡资费进行。"),
                                modemPage));
    modemLayout->addStretch(1);
    auto* platformPage = new QWidget(channelPages_);
    auto* platformLayout = new QVBoxLayout(platformPage);
    auto* platformForm = new QFormLayout;
    account_ = new QLineEdit(platformPage);
    password_ = new QLineEdit(platformPage);
    // Hides the characters on screen only; text() still returns the password as typed.
    password_->setEchoMode(QLineEdit::Password);
    platformForm->addRow(QStringLiteral("帐户名："), account_);
    platformForm->addRow(QStringLiteral("账户密码："), password_);
    platformLayout->addLayout(platformForm);
    platformLayout->addWidget(hint(QStringLiteral("注：该功能需有销售商分配的用户和密码发送,发送短信的电脑需连互联网;咨费请咨询销售商。"),
                                   platformPage));
    platformLayout->addStretch(1);
    // The order fixes the indexes showChannel uses: 0 for the modem, 1 for the platform.
    channelPages_->addWidget(modemPage);
    channelPages_->addWidget(platformPage);
    smsLayout->addWidget(channelPages_);
    right->addWidget(sms);
    right->addStretch(1);
    return page;
}

// Redraws the three boxes from rounding_, which is the truth; the ticks only mirror it. CutOff
// gives off, on, off; None matches no box and clears them all.
void TFxtcssz::showRounding() {
    const std::pair<QCheckBox*, Rounding> boxes[] = {
        {halfUp_, Rounding::HalfUp}, {cutOff_, Rounding::CutOff}, {roundUp_, Rounding::Up}};
    for (const auto& [box, which] : boxes) {
        // Without the blocker, setChecked would emit toggled and the handler would run
        // TickRounding again in the middle of the redraw, changing rounding_ while the loop
        // compares against it. It is released at the end of each pass.
        const QSignalBlocker quiet(box);
        box->setChecked(rounding_ == which);
    }
}

// Works like showRounding. Precision::Cents has no box, so it shows as both ticks off.
void TFxtcssz::showPrecision() {
    const std::pair<QCheckBox*, Precision> boxes[] = {{toYuan_, Precision::Yuan}, {toJiao_, Precision::Jiao}};
    for (const auto& [box, which] : boxes) {
        const QSignalBlocker quiet(box);
        box->setChecked(precision_ == which);
    }
}

// Keeps the channel in channel_ and brings buttons and page into line with it. For None the whole
// stack is hidden; its index goes to 0 but is not seen. Clearing both buttons works only while the
// group is not exclusive, which display sees to.
void TFxtcssz::showChannel(SmsChannel channel) {
    channel_ = channel;
    viaModem_->setChecked(channel == SmsChannel::Modem);
    viaPlatform_->setChecked(channel == SmsChannel::Platform);
    channelPages_->setVisible(channel != SmsChannel::None);
    channelPages_->setCurrentIndex(channel == SmsChannel::Platform ? 1 : 0);
}

void TFxtcssz::display(const SystemParameters& p) {
    // findData gives -1 for a code that is not in the list, and the box then shows no station.
    // gather handles that case.
    const int at = station_->findData(p.stationCode);
    station_->setCurrentIndex(at);
    // The states are set first because the two show methods read them, not |p|.
    rounding_ = p.rounding;
    precision_ = p.precision;
    showRounding();
    showPrecision();
    returnLimit_->setValue(p.returnLimitMinutes);
    maskCards_->setChecked(p.maskCardNumbers);
    cleaning_->setValue(p.cleaningMinutes);
    points_->setChecked(p.memberPoints);
    yuanPerPoint_->setValue(p.yuanPerPoint);
    icCards_->setChecked(p.icCards);
    fingerprint_->setChecked(p.fingerprint);
    typedCommission_->setChecked(p.typedCommission);
    openingAmount_->setChecked(p.openingAmount);
    openingPoints_->setChecked(p.openingPoints);
    stock_->setChecked(p.stockKeeping);
    sms_->setChecked(p.smsEnabled);
    signature_->setText(p.smsSignature);
    phone_->setText(p.handoverPhone);
    rating_->setChecked(p.technicianRating);
    modemPort_->setValue(p.modemPort);
    account_->setText(p.platformAccount);
    password_->setText(p.platformPassword);
    // Neither radio button may be on; the group must let go of the checked one first.
    viaModem_->group()->setExclusive(false);
    // With the group open, SmsChannel::None really clears both buttons; an exclusive group would
    // refuse to uncheck the one that is on.
    showChannel(p.smsChannel);
    // Exclusive again, so that the user's next click on one button releases the other.
    viaModem_->group()->setExclusive(true);
}

// The counterpart of display, reading the widgets without checking or changing anything. A new
// parameter has to be added to both: left out here, it would be handed to the save with its
// default value instead of the loaded one.
SystemParameters TFxtcssz::gather() const {
    SystemParameters p;
    // With no station selected the session's own code is kept, so an unknown stored code does not
    // turn into an empty one.
    p.stationCode = station_->currentIndex() >= 0 ? station_->currentData().toString() : session_.workstation.stationCode;
    // Rounding, precision and channel come from the members, since their "none" states have no
    // widget of their own.
    p.rounding = rounding_;
    p.precision = precision_;
    p.returnLimitMinutes = returnLimit_->value();
    p.maskCardNumbers = maskCards_->isChecked();
    p.cleaningMinutes = cleaning_->value();
    p.memberPoints = points_->isChecked();
    p.yuanPerPoint = yuanPerPoint_->value();
    p.icCards = icCards_->isChecked();
    p.fingerprint = fingerprint_->isChecked();
    p.typedCommission = typedCommission_->isChecked();
    p.openingAmount = openingAmount_->isChecked();
    p.openingPoints = openingPoints_->isChecked();
    p.stockKeeping = stock_->isChecked();
    p.smsEnabled = sms_->isChecked();
    p.smsSignature = signature_->text();
    p.handoverPhone = phone_->text();
    p.technicianRating = rating_->isChecked();
    p.smsChannel = channel_;
    p.modemPort = modemPort_->value();
    p.platformAccount = account_->text();
    p.platformPassword = password_->text();
    return p;
}

// Hands everything to SaveSystemParameters, which asks and reports through the prompter. The
// window acts only on the outcome: where to put the cursor and whether the program ends. Otherwise
// it stays open with the entries as they are.
void TFxtcssz::save() {
    const ParameterSaveOutcome outcome =
        SaveSystemParameters(db_, folder_, session_, gather(), *prompter_, fingerprintHelp_);
    if (outcome.focus == ParameterSaveOutcome::Focus::Account)
        account_->setFocus();
    else if (outcome.focus == ParameterSaveOutcome::Focus::Password)
        password_->setFocus();
    if (outcome.endProgram) {
        // Closes the dialog before asking the application to stop. exit only tells the event loop
        // to return, so code after this call still runs.
        accept();
        QCoreApplication::exit(0);
    }
}

}  // namespace qarvo
