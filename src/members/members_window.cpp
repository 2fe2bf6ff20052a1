// 会员/客户管理
#include "members/members_window.h"

#include "admin/session.h"

#include "members/card_analyses_window.h"
#include "members/card_issue_window.h"
#include "members/card_password_window.h"
#include "members/card_replacement_window.h"
#include "members/member_range_window.h"
#include "members/points_list_window.h"
#include "members/points_window.h"
#include "members/recharge_window.h"
#include "members/withdrawal_window.h"

#include "data/database.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "members/vip_levels.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Always entry 0 of the level box, paired with an empty code in levelCodes_, which SearchMembers
// takes as no level condition.
const QString kMemberAllLevels = QStringLiteral("所有等级");

// The empty code of the first entry means no type condition. The card type constants are inline
// variables defined earlier through the header, so they are initialized before this table copies
// them.
struct CardTypeChoice { const char* caption; QString code; };
const CardTypeChoice kMemberCardTypes[] = {
    {"所有类型", QString()}, {"储值卡", kStoredValueCard}, {"折扣卡", kDiscountCard}, {"浴资卡", kBathFeeCard}};

QString amount(Money value) { return value.toString(); }

// Delete in the grid deletes the member; Enter in the search field goes to the grid.
class KeyShortcuts : public QObject {
public:
    // The filter belongs to |parent| and is destroyed with it, so whatever |action| captures must
    // live as long as the parent.
    KeyShortcuts(QObject* parent, int key, std::function<void()> action)
        : QObject(parent), key_(key), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_) {
            action_();
            // The key press ends here: the watched widget does not see it. Other keys and events
            // pass on unchanged.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int key_;
    std::function<void()> action_;
};

}  // namespace

// The order of construction matters. The menu must exist before buildButtons hangs it on its tool
// button, and the grid before buildSearchPanel connects to it. applyPermissions comes last because
// it touches the panel, the grid, the buttons and the menu. No member rows are read here; the
// first search waits for showEvent.
TFhygl::TFhygl(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, bool memberLinkOpen,
               QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter),
      server_(DescribeMemberServer(session.workstation, folder.system(), memberLinkOpen)) {
    setWindowTitle(QStringLiteral("会员/客户管理"));
    resize(1180, 680);
    auto* title = new QLabel(QStringLiteral("足疗管理系统"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);

    model_ = new QStandardItemModel(this);
    grid_ = MakeReadOnlyGrid(model_, this);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    popup_ = buildMenu();
    // The position arrives in viewport coordinates. Mapping it through the grid itself would open
    // the menu too high, by the height of the column header.
    connect(grid_, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
    // A double click follows the state of the modify button, so it does nothing without that
    // right. The button is looked up at click time, as the buttons do not exist yet when this
    // connection is made.
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (QPushButton* modify = button(QStringLiteral("会员修改")); modify && modify->isEnabled())
            modifyMember();
    });
    // No button state is asked here: the key relies on DeleteMember to check the right and to ask
    // for confirmation.
    grid_->installEventFilter(new KeyShortcuts(this, Qt::Key_Delete, [this] { deleteMember(); }));

    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(server_.serverText, this));
    auto* state = new QLabel(server_.stateText, this);
    state->setStyleSheet(QStringLiteral("color: #0000a0;"));
    status->addWidget(state);
    status->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(buildSearchPanel());
    layout->addWidget(grid_, 1);
    layout->addWidget(buildButtons());
    layout->addLayout(status);
    applyPermissions();
}

// Values are set first and signals connected at the end, so restoring the ticks and dates starts
// no search while the panel is half built.
QWidget* TFhygl::buildSearchPanel() {
    searchPanel_ = new QWidget(this);
    mode_ = new QComboBox(searchPanel_);
    mode_->addItems({QStringLiteral("卡号/姓名/电话"), QStringLiteral("联系地址")});
    search_ = new QLineEdit(searchPanel_);
    search_->setMinimumWidth(180);
    // Only the display is masked; text() still returns what was typed, so the search works the
    // same. The setting is read once, when the window is built.
    search_->setEchoMode(MaskCardNumbers(db_) ? QLineEdit::Password : QLineEdit::Normal);
    level_ = new QComboBox(searchPanel_);
    level_->setMinimumWidth(110);
    cardType_ = new QComboBox(searchPanel_);
    // The code travels as item data, so search() needs no second list for the card types.
    for (const CardTypeChoice& c : kMemberCardTypes)
        cardType_->addItem(QString::fromUtf8(c.caption), c.code);
    const MemberListSettings checks = ReadMemberListSettings(folder_.system());
    usableOnly_ = new QCheckBox(QStringLiteral("不显示停用会员"), searchPanel_);
    usableOnly_->setChecked(checks.usableOnly);
    fromChecked_ = new QCheckBox(QStringLiteral("建档日期从(含)"), searchPanel_);
    fromChecked_->setChecked(checks.fromChecked);
    toChecked_ = new QCheckBox(QStringLiteral("截止到(含)"), searchPanel_);
    toChecked_->setChecked(checks.toChecked);
    // The ticks are kept between sessions but the dates are not: with both boxes restored as
    // ticked, the window opens on the members created today.
    const QDate today = QDate::currentDate();
    from_ = new QDateEdit(today, searchPanel_);
    to_ = new QDateEdit(today, searchPanel_);
    for (QDateEdit* date : {from_, to_}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    auto* run = new QPushButton(QStringLiteral("统计"), searchPanel_);
    // In a dialog, Enter in a line edit also presses an auto-default button. Here Enter should
    // only move to the grid, so auto-default is switched off on this button and on those built in
    // buildButtons.
    run->setAutoDefault(false);

    auto* grid = new QGridLayout(searchPanel_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("查询方式："), searchPanel_), 0, 0);
    grid->addWidget(mode_, 0, 1);
    grid->addWidget(search_, 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("会员等级："), searchPanel_), 0, 4);
    grid->addWidget(level_, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("卡类型："), searchPanel_), 0, 6);
    grid->addWidget(cardType_, 0, 7);
    grid->addWidget(run, 0, 8);
    grid->addWidget(usableOnly_, 1, 1);
    grid->addWidget(fromChecked_, 1, 2);
    grid->addWidget(from_, 1, 3);
    grid->addWidget(toChecked_, 1, 4);
    grid->addWidget(to_, 1, 5);
    grid->setColumnStretch(9, 1);

    connect(run, &QPushButton::clicked, this, &TFhygl::search);
    // Each change of the text runs a full query; there is no delay between keystrokes.
    connect(search_, &QLineEdit::textChanged, this, &TFhygl::search);
    connect(search_, &QLineEdit::returnPressed, grid_, [this] { grid_->setFocus(); });
    for (QComboBox* combo : {mode_, level_, cardType_})
        connect(combo, &QComboBox::currentIndexChanged, this, &TFhygl::search);
    for (QDateEdit* date : {from_, to_})
        connect(date, &QDateEdit::dateChanged, this, &TFhygl::search);
    // The clicked signal fires for the user's own clicks but not for setChecked(), so only a real
    // choice is written to System.ini. Saving comes before the search, so the choice is kept even
    // when the query fails.
    for (QCheckBox* check : {usableOnly_, fromChecked_, toChecked_})
        connect(check, &QCheckBox::clicked, this, [this] {
            saveChecks();
            search();
        });
    return searchPanel_;
}

// The captions double as keys: button() finds a button by its text, so a caption changed here must
// also be changed in applyPermissions and in the double-click handler.
QWidget* TFhygl::buildButtons() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const std::vector<std::pair<QString, std::function<void()>>> actions = {
        {QStringLiteral("会员发卡"), [this] { openCardIssue(); }},
        {QStringLiteral("会员修改"), [this] { modifyMember(); }},
        {QStringLiteral("会员删除"), [this] { deleteMember(); }},
        {QStringLiteral("会员充值"), [this] { openRecharge(); }},
        {QStringLiteral("会员换卡"), [this] { openModal<TFhykgh>(); }},
        {QStringLiteral("积分明细"), [this] { openPointsList(); }},
        {QStringLiteral("充值单查询"), [this] { openRechargeQuery(); }},
        {QStringLiteral("卡金额动态分析"), [this] { openAnalysis<TFkjefx>(); }},
        {QStringLiteral("充值消费分摊表"), [this] { openAnalysis<TFkjeft>(); }},
        {QStringLiteral("导出"), [this] { ExportGridInteractive(grid_, 0, prompter_); }},
    };
    for (const auto& [caption, action] : actions) {
        auto* b = new QPushButton(caption, panel);
        b->setAutoDefault(false);
        // The connection stores its own copy of |action|, so the local list may go when this
        // method returns.
        connect(b, &QPushButton::clicked, this, action);
        buttons_.push_back(b);
        row->addWidget(b);
    }
    // This button and the exit button are not put in buttons_, so button() cannot find them and no
    // right applies to them.
    auto* more = new QToolButton(panel);
    more->setText(QStringLiteral("更多功能"));
    more->setPopupMode(QToolButton::InstantPopup);
    more->setMenu(popup_);
    row->addWidget(more);
    row->addStretch();
    auto* quit = new QPushButton(QStringLiteral("退出"), panel);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(quit);
    return panel;
}

// Builds the menu used both by the right click in the grid and by the tool button. Each action
// carries its right as data for applyPermissions to read later; an empty right leaves the entry
// open to everyone.
QMenu* TFhygl::buildMenu() {
    auto* menu = new QMenu(this);
    // Makes a handler for a function that is not installed. The entry below captures it by value,
    // because this local is gone by the time the menu is used.
    const auto notice = [this](const QString& function) { return [this, function] { notInstalled(function); }; };
    struct Entry { QString caption; QString right; std::function<void()> action; };
    const std::vector<Entry> entries = {
        {QStringLiteral("显示全部会员"), kMemberQueryRight, [this] { showAll(); }},
        {QStringLiteral("按照积分过滤"), kMemberQueryRight, [this] { openRangeFilter<TFzdjf>(); }},
        {QStringLiteral("按照余额过滤"), kMemberQueryRight, [this] { openRangeFilter<TFzdye>(); }},
        {},
        {QStringLiteral("会员发卡"), QStringLiteral("hy_fk"), [this] { openCardIssue(); }},
        {QStringLiteral("会员充值"), QStringLiteral("hy_cz"), [this] { openRecharge(); }},
        {QStringLiteral("会员换卡"), QStringLiteral("hy_hk"), [this] { openModal<TFhykgh>(); }},
        {QStringLiteral("储值卡取现"), QStringLiteral("hy_qx"), [this] { openWithdrawal(); }},
        {QStringLiteral("加/减积分"), QStringLiteral("jfcj"), [this] { openModal<TFcjjf>(); }},
        {QStringLiteral("积分明细统计"), QStringLiteral("jfmx"), [this] { openPointsList(); }},
        {QStringLiteral("卡密码更改"), QString(), [this] { openModal<TFhykmm>(); }},
        {QStringLiteral("充值单查询"), QStringLiteral("hy_czd"), [this] { openRechargeQuery(); }},
        {},
        {QStringLiteral("协议客户管理"), QString(),
         [this, notice] {
             // Tested when the entry is chosen, not when the menu is built, so a handler set after
             // construction still takes effect.
             if (openAgreements_)
                 openAgreements_();
             else
                 notice(QStringLiteral("协议客户管理"))();
         }},
    };
    for (const Entry& e : entries) {
        // An entry written as {} has no caption and stands for a separator. It gets no data, so
        // the permission pass leaves it alone.
        if (e.caption.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(e.caption, this, e.action);
        a->setData(e.right);
    }
    return menu;
}

// Compares the whole caption and returns null when none matches.
QPushButton* TFhygl::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Read when the window opens, so a change of rights takes effect at the next login.
void TFhygl::applyPermissions() {
    const Permissions& p = session_.permissions;
    const std::pair<const char*, const char*> gated[] = {
        {"会员发卡", "hy_fk"},   {"会员修改", "hy_xgsc"},  {"会员删除", "schy"},          {"会员充值", "hy_cz"},
        {"会员换卡", "hy_hk"},   {"积分明细", "jfmx"},     {"充值单查询", "hy_czd"},      {"卡金额动态分析", "Dtfx"},
        {"充值消费分摊表", "DtfT"}};
    // The result of button() is used without a null test, so every caption in the table must exist
    // in buildButtons.
    for (const auto& [caption, right] : gated)
        button(QString::fromUtf8(caption))->setEnabled(p.has(QString::fromLatin1(right)));
    // Visibility is separate from the right: at a station linked to a member server both analyses
    // disappear even for an operator who holds their rights.
    button(QStringLiteral("卡金额动态分析"))->setVisible(server_.showAnalyses);
    button(QStringLiteral("充值消费分摊表"))->setVisible(server_.showAnalyses);
    const bool mayQuery = p.has(kMemberQueryRight);
    searchPanel_->setVisible(mayQuery);
    grid_->setVisible(mayQuery);
    // Entries that need the query right vanish together with the grid they would fill; other
    // entries with a right stay visible but grey.
    for (QAction* a : popup_->actions()) {
        const QString right = a->data().toString();
        if (right == kMemberQueryRight)
            a->setVisible(mayQuery);
        else if (!right.isEmpty())
            a->setEnabled(p.has(right));
    }
}

// A window can be shown more than once. Only the first time loads the levels and the list, so a
// later show keeps the operator's search and selected row.
void TFhygl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // Must come before search(), which turns the index of the level box into a code through
    // levelCodes_.
    fillLevels();
    mode_->setCurrentIndex(0);
    search();
    search_->setFocus();
}

// The box and levelCodes_ run in parallel: entry 2 of the box has its code at position 2. Each
// addition must go to both.
void TFhygl::fillLevels() {
    // Clearing and refilling changes the current index, which would otherwise start searches while
    // the two lists are out of step.
    const QSignalBlocker block(level_);
    level_->clear();
    levelCodes_.clear();
    level_->addItem(kMemberAllLevels);
    levelCodes_ << QString();
    try {
        for (const DiscountHeader& h : LoadDiscountHeaders(MemberDatabase(db_, session_), DiscountKind::Vip)) {
            level_->addItem(h.name);
            levelCodes_ << h.code;
        }
    } catch (const DbError&) {
        // When loading fails, the entry for all levels is already in place, so searching still
        // works without a level condition.
        say(kOperationFailedText);
    }
}

// Takes all conditions afresh from the panel, which lets the other methods simply call it after a
// change. The new list starts again at its first row.
void TFhygl::search() {
    MemberFilter filter;
    filter.text = search_->text();
    filter.mode = mode_->currentIndex() == 1 ? MemberSearchMode::Address : MemberSearchMode::CardNamePhone;
    if (fromChecked_->isChecked())
        filter.createdFrom = from_->date();
    if (toChecked_->isChecked())
        filter.createdTo = to_->date();
    // value() gives an empty string for an index outside the list, such as -1 when nothing is
    // selected, and that means all levels.
    filter.levelCode = levelCodes_.value(level_->currentIndex());
    filter.cardType = cardType_->currentData().toString();
    filter.usableOnly = usableOnly_->isChecked();
    try {
        // The database for members is asked for at every call and not kept in the window.
        fill(SearchMembers(MemberDatabase(db_, session_), filter));
    } catch (const DbError&) {
        // The old rows are dropped on failure, so current() returns nothing and no action can
        // reach a member from an outdated list.
        fill({});
        say(kOperationFailedText);
    }
}

// Leaves the panel as it is, so its conditions apply again at the next search(), for example after
// a dialog is closed.
void TFhygl::showAll() {
    try {
        fill(SearchMembers(MemberDatabase(db_, session_), MemberFilter{}));
    } catch (const DbError&) {
        fill({});
        say(kOperationFailedText);
    }
}

// Keeps members_ and the grid rows in the same order; current() uses the row number as index into
// members_, so sorting the model alone would make it pick the wrong member.
void TFhygl::fill(const std::vector<Member>& members) {
    members_ = members;
    // clear() removes the headers as well, which is why they are set again on each fill.
    model_->clear();
    model_->setHorizontalHeaderLabels(
        {QStringLiteral("卡号"), QStringLiteral("卡自编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
         QStringLiteral("电话"), QStringLiteral("会员等级"), QStringLiteral("卡类型"), QStringLiteral("状态"),
         QStringLiteral("卡内余额"), QStringLiteral("当前积分"), QStringLiteral("消费总额"), QStringLiteral("消费次数"),
         QStringLiteral("建档日期"), QStringLiteral("有效期"), QStringLiteral("联系地址"), QStringLiteral("发卡人")});
    for (const Member& m : members_) {
        // The order of the cells must follow the header labels. Points are rounded to a whole
        // number for display, so 12.6 appears as 13 while members_ keeps the exact value.
        QList<QStandardItem*> row{ReadOnlyCell(m.cardNo), ReadOnlyCell(m.cardSerial), ReadOnlyCell(m.name),
                                  ReadOnlyCell(m.sex), ReadOnlyCell(m.phone), ReadOnlyCell(m.levelName),
                                  ReadOnlyCell(m.cardTypeName), ReadOnlyCell(m.statusName), ReadOnlyCell(amount(m.balance)),
                                  ReadOnlyCell(QString::number(m.points, 'f', 0)), ReadOnlyCell(amount(m.totalSpent)),
                                  ReadOnlyCell(QString::number(m.visits)),
                                  ReadOnlyCell(m.created.toString(QStringLiteral("yyyy-MM-dd"))), ReadOnlyCell(m.expiry),
                                  ReadOnlyCell(m.address), ReadOnlyCell(m.issuedBy)};
        // Balance, points, total spent and visits, counted from 0; a column inserted before them
        // shifts these numbers.
        for (int column : {8, 9, 10, 11})
            row[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(row);
    }
    grid_->resizeColumnsToContents();
    if (!members_.empty())
        grid_->selectRow(0);
}

// Returns a copy, so a dialog can go on using the member while a new search replaces members_.
std::optional<Member> TFhygl::current() const {
    const QModelIndex index = grid_->currentIndex();
    if (members_.empty())
        return std::nullopt;
    // Without a current cell the first row counts. The clamp keeps the index inside the list: row
    // 7 with five members gives 4.
    const int row = index.isValid() ? index.row() : 0;
    return members_.at(size_t(std::clamp(row, 0, int(members_.size()) - 1)));
}

// Searches again even after a refusal, which also removes a row that another station has deleted.
// A declined question brings an empty message, so say() shows nothing.
void TFhygl::deleteMember() {
    const OpResult result = DeleteMember(MemberDatabase(db_, session_), session_, prompter_, current());
    say(result.message);
    search();
}

void TFhygl::modifyMember() {
    // Success also guarantees that current() holds a member. Nothing changes the list before the
    // dialog is built, so the member checked is the one opened.
    const OpResult allowed = CheckModifyMember(session_, current());
    if (!allowed) {
        prompter_.tip(allowed.message);
        search_->setFocus();
        return;
    }
    TFhyfk window(db_, session_, folder_, prompter_, MemberEntryMode::Edit, current(), this);
    window.exec();
    search();
}

// The list is refreshed at each saved card while the dialog is still open, and once more after it
// closes.
void TFhygl::openCardIssue() {
    TFhyfk window(db_, session_, folder_, prompter_, MemberEntryMode::Add, std::nullopt, this);
    connect(&window, &TFhyfk::memberSaved, this, [this] { search(); });
    window.exec();
    search();
}

void TFhygl::saveChecks() {
    // Writes all three flags whichever box was clicked, so the stored set matches the panel.
    WriteMemberListSettings(folder_.system(), {usableOnly_->isChecked(), fromChecked_->isChecked(), toChecked_->isChecked()});
}

// The selected member is not handed over. The search afterwards brings changed balances into the
// grid.
void TFhygl::openRecharge() {
    TFhycz window(db_, session_, folder_, prompter_, this);
    window.exec();
    search();
}

void TFhygl::openWithdrawal() {
    TFhyqx window(db_, session_, folder_, prompter_, this);
    window.exec();
    search();
}

// Does nothing as long as no handler is set.
void TFhygl::openRechargeQuery() {
    if (openRechargeQuery_)
        openRechargeQuery_();
}

// This dialog gets the member database directly, where the ones above receive db_ and the session.
// The list is not searched again afterwards.
void TFhygl::openPointsList() {
    TFjfmxtj window(MemberDatabase(db_, session_), session_, prompter_, this);
    window.exec();
}

void TFhygl::notInstalled(const QString& function) { prompter_.info(NotInstalledText(function)); }

// An empty message means there is nothing to tell, so callers can pass on a result's text without
// testing it.
void TFhygl::say(const QString& message) {
    if (!message.isEmpty())
        prompter_.info(message);
}

}  // namespace qarvo
