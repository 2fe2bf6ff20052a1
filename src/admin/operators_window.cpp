// 操作员设置
#include "admin/operators_window.h"

#include "admin/operator_entry_window.h"
#include "admin/discount_rights_window.h"
#include "admin/passwords.h"
#include "admin/permission_catalog.h"
#include "data/database.h"
#include "ui/db_error_shown.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Builds a grid that selects one whole row at a time, which lets the window treat the current row
// as the chosen record.
QTableWidget* readOnlyGrid(const QStringList& headings, QWidget* parent) {
    auto* grid = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    grid->setHorizontalHeaderLabels(headings);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Auto-default is off so that Enter does not press whichever button the dialog would otherwise
// pick.
QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Builds the list on the left and the two pages on the right, connects the signals and fills
// everything through reload() as the last step, since reload() needs the grids, boxes and heading
// to exist.
TFczysz::TFczysz(Database& db, Session& session, Prompter* prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), external_(prompter), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("操作员设置"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;

    grid_ = readOnlyGrid({QStringLiteral("操作员编号"), QStringLiteral("操作员姓名")}, this);
    grid_->setObjectName(QStringLiteral("operators"));
    grid_->setMinimumWidth(220);
    body->addWidget(grid_);

    auto* pages = new QTabWidget(this);
    // The rights scroll inside their page, so the window keeps to a 768-line screen.
    auto* rightsScroll = new QScrollArea(pages);
    rightsScroll->setWidgetResizable(true);
    rightsScroll->setFrameShape(QFrame::NoFrame);
    auto* rightsPage = new QWidget(rightsScroll);
    auto* rightsLayout = new QVBoxLayout(rightsPage);
    constexpr int kColumns = 4;
    for (const QString& group : PermissionGroups()) {
        auto* box = new QGroupBox(group, rightsPage);
        auto* boxGrid = new QGridLayout(box);
        int placed = 0;
        for (const PermissionDef& p : PermissionCatalog()) {
            // Only visible permissions get a box here. The entry window also keeps boxes for
            // hidden ones, because it has to write them back.
            if (p.group != group || p.box != PermissionBox::Shown)
                continue;
            auto* check = new QCheckBox(p.caption, box);
            // Shown, not edited: changes go through the entry window.
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            check->setFocusPolicy(Qt::NoFocus);
            // The key is the column name, the same one that ListOperators uses in the flags;
            // showCurrent() matches the two by it.
            boxes_.insert(QString::fromUtf8(p.column), check);
            // Boxes fill rows of four: the fifth has placed = 4 and starts row 1 at column 0.
            boxGrid->addWidget(check, placed / kColumns, placed % kColumns);
            ++placed;
        }
        rightsLayout->addWidget(box);
    }
    rightsScroll->setWidget(rightsPage);
    pages->addTab(rightsScroll, QStringLiteral("操作员权限"));

    auto* discountPage = new QWidget(pages);
    auto* discountLayout = new QVBoxLayout(discountPage);
    rightsHeading_ = new QLabel(discountPage);
    discountLayout->addWidget(rightsHeading_);
    rights_ = readOnlyGrid({QStringLiteral("操作员工号"), QStringLiteral("折扣方案编码"), QStringLiteral("折扣方案名称")},
                           discountPage);
    rights_->setObjectName(QStringLiteral("discountRights"));
    discountLayout->addWidget(rights_);
    auto* discountButtons = new QHBoxLayout;
    auto* addRights = button(QStringLiteral("添加折扣权限"), discountPage);
    auto* removeRights = button(QStringLiteral("删除折扣权限"), discountPage);
    discountButtons->addStretch();
    discountButtons->addWidget(addRights);
    discountButtons->addWidget(removeRights);
    discountLayout->addLayout(discountButtons);
    pages->addTab(discountPage, QStringLiteral("折扣权限"));
    body->addWidget(pages, 1);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    auto* addButton = button(QStringLiteral("添加"), this);
    auto* modifyButton = button(QStringLiteral("修改"), this);
    auto* deleteButton = button(QStringLiteral("删除"), this);
    auto* codesButton = button(QStringLiteral("今日验证码"), this);
    auto* keyButton = button(QStringLiteral("更换密钥"), this);
    // This button and the one for the codes depend on the same check, made once when the window is
    // built.
    keyButton->setVisible(MayReadInstallationCodes(session_));
    auto* closeButton = button(QStringLiteral("退出"), this);
    codesButton->setVisible(MayReadInstallationCodes(session_));
    buttons->addWidget(addButton);
    buttons->addWidget(modifyButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(codesButton);
    buttons->addWidget(keyButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
    // A double click takes the same path as the modify button, including the refusal for the
    // built-in operator.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { modify(); });
    connect(addButton, &QPushButton::clicked, this, &TFczysz::add);
    connect(modifyButton, &QPushButton::clicked, this, &TFczysz::modify);
    connect(deleteButton, &QPushButton::clicked, this, &TFczysz::remove);
    connect(addRights, &QPushButton::clicked, this, &TFczysz::addDiscountRights);
    connect(removeRights, &QPushButton::clicked, this, &TFczysz::removeDiscountRights);
    connect(codesButton, &QPushButton::clicked, this, &TFczysz::showCodes);
    // Nothing is rotated without a yes to the warning; after it, the message of the result is
    // shown whether the rotation worked or not.
    connect(keyButton, &QPushButton::clicked, this, [this] {
        if (prompter_.question(QStringLiteral("更换密钥后，已经告诉操作员的验证码全部作废，是否继续？")))
            prompter_.info(RotateInstallationKey(db_, session_).message);
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 600);
    reload();
}

// Reads the operators again and rebuilds the list, then selects the one whose staff number is
// |keep|, or the first row when he is not found. The assignment to operators_ ends the life of
// every record pointer taken from current(), and of references into those records, so |keep| must
// not refer to one of them.
void TFczysz::reload(const QString& keep) {
    operators_ = ListOperators(db_);
    // Filling the grid and moving the current cell would otherwise fire currentCellChanged and run
    // showCurrent() in between; it is called once at the end instead.
    const QSignalBlocker block(grid_);
    grid_->setRowCount(static_cast<int>(operators_.size()));
    // With no operators the row is -1, which leaves the grid without a current cell and makes
    // current() return null.
    int select = operators_.empty() ? -1 : 0;
    for (int row = 0; row < static_cast<int>(operators_.size()); ++row) {
        grid_->setItem(row, 0, new QTableWidgetItem(operators_[row].staffNo));
        grid_->setItem(row, 1, new QTableWidgetItem(operators_[row].name));
        if (operators_[row].staffNo == keep)
            select = row;
    }
    grid_->setCurrentCell(select, 0);
    showCurrent();
}

// Grid row and index in operators_ are the same number, so the grid must not be sorted or filtered
// on its own. The pointer is valid only until the next reload(); null means that no row is
// selected.
const OperatorRecord* TFczysz::current() const {
    const int row = grid_->currentRow();
    return row >= 0 && row < static_cast<int>(operators_.size()) ? &operators_[row] : nullptr;
}

// Brings both pages in line with the selected operator. Without one, every box is cleared and the
// discount page is emptied.
void TFczysz::showCurrent() {
    const OperatorRecord* record = current();
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
        it.value()->setChecked(record && record->flags.value(it.key(), false));
    // The old rows go first, so the early return below cannot leave another operator's rights on
    // view.
    rights_->setRowCount(0);
    if (!record) {
        rightsHeading_->clear();
        return;
    }
    rightsHeading_->setText(QStringLiteral("操作员") + record->name + QStringLiteral("拥有的折扣方案列表"));
    // Discount rights are queried at each change of selection, unlike the permission flags, which
    // come from the list already loaded.
    const auto rights = ListDiscountRights(db_, record->staffNo);
    rights_->setRowCount(static_cast<int>(rights.size()));
    for (int row = 0; row < static_cast<int>(rights.size()); ++row) {
        rights_->setItem(row, 0, new QTableWidgetItem(rights[row].staffNo));
        rights_->setItem(row, 1, new QTableWidgetItem(rights[row].schemeCode));
        rights_->setItem(row, 2, new QTableWidgetItem(rights[row].schemeName));
    }
}

void TFczysz::add() {
    // The child gets external_, not prompter_: when no prompter was passed in it receives null and
    // uses one that belongs to itself rather than to this window.
    TFczyxx window(db_, session_, nullptr, external_, this);
    if (window.exec() == QDialog::Accepted)
        reload();
}

void TFczysz::modify() {
    const OperatorRecord* record = current();
    if (!record)
        return;
    // Asked before the window opens, so the operator does not fill in a form that SaveOperator
    // would refuse.
    const OpResult allowed = MayModifyOperator(record->staffNo);
    if (!allowed) {
        prompter_.tip(allowed.message);
        return;
    }
    // The copy outlives the list: reload() replaces operators_ and then still compares against
    // this staff number.
    const OperatorRecord copy = *record;
    TFczyxx window(db_, session_, &copy, external_, this);
    if (window.exec() == QDialog::Accepted)
        reload(copy.staffNo);
}

void TFczysz::remove() {
    const OperatorRecord* record = current();
    if (!record)
        return;
    // The record may be passed by reference here because operators_ is not touched until the
    // reload below, which takes no staff number.
    const OpResult result = DeleteOperator(db_, session_, prompter_, record->staffNo);
    // A declined question comes back as a failure without text, so neither the tip nor the reload
    // happens.
    if (!result.message.isEmpty())
        prompter_.tip(result.message);
    if (result)
        reload();
}

void TFczysz::addDiscountRights() {
    const OperatorRecord* record = current();
    if (!record)
        return;
    // Copied because the staff number is needed again after operators_ has been replaced.
    const OperatorRecord copy = *record;
    TFtjzkqx window(db_, session_, copy.staffNo, copy.name, external_, this);
    if (window.exec() == QDialog::Accepted)
        reload(copy.staffNo);
}

void TFczysz::removeDiscountRights() {
    const OperatorRecord* record = current();
    if (!record)
        return;
    // Taken by value for the reload that follows, which selects the same operator again and so
    // shows his emptied list.
    const QString staffNo = record->staffNo;
    const OpResult result = DeleteDiscountRights(db_, session_, prompter_, staffNo);
    if (!result.message.isEmpty())
        prompter_.tip(result.message);
    if (result)
        reload(staffNo);
}

// The reset code shown is the one of the highlighted operator only.
void TFczysz::showCodes() {
    const OperatorRecord* record = current();
    const QString staffNo = record ? record->staffNo : QString();
    const std::optional<InstallationCodes> ran = RunShowingDbError(prompter_, [&] { return CodesForSuperUser(db_, session_, staffNo, QDate::currentDate()); });
    if (!ran)
        return;
    const InstallationCodes& codes = *ran;
    if (!codes.result) {
        prompter_.info(codes.result.message);
        return;
    }
    QString text;
    if (!codes.resetCode.isEmpty())
        text = QStringLiteral("操作员") + staffNo + QStringLiteral("的密码初始化验证码：") + codes.resetCode + QLatin1Char('\n');
    prompter_.info(text + QStringLiteral("设计器安全码：") + codes.designerCode);
}

}  // namespace qarvo
