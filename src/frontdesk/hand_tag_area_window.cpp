// 手牌区域设置
#include "frontdesk/hand_tag_area_window.h"

#include "admin/permission_check.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "frontdesk/hand_tag_areas.h"
#include "ui/form_keys.h"
#include "ui/button_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

// Lists the hand tag areas and lets the operator add, change and delete them. The grid is only a
// view: each change goes through the functions of hand_tag_areas, after which requery() reloads
// the rows and selects one by its code. Adding and changing use a second dialog, which reports
// each save through its saved signal while it is still open, so the list behind it is refreshed at
// once. The option to hide closed areas is kept in the system settings and applies to every
// reload.
TFspqysz::TFspqysz(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("手牌区域设置"));
    resize(640, 420);
    model_ = new QStandardItemModel(this);
    view_ = MakeReadOnlyGrid(model_, this);
    hideClosed_ = new QCheckBox(QStringLiteral("不显示关闭的区域"), this);
    // Set before the signal is connected, so restoring the stored option neither writes it back
    // nor loads the list an extra time.
    hideClosed_->setChecked(ReadHideClosedAreas(folder.system()));
    connect(hideClosed_, &QCheckBox::toggled, this, [this](bool hide) {
        WriteHideClosedAreas(folder_.system(), hide);
        requery();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hideClosed_);
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("添加"), [this] { add(); }},
                {QStringLiteral("修改"), [this] { modify(); }},
                {QStringLiteral("删除"), [this] { remove(); }},
                {QStringLiteral("刷新"), [this] { requery(); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    connect(view_, &QTableView::doubleClicked, this, [this] { modify(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    // Has to come last: it reads the check box and fills the grid built above.
    requery();
}

// Checks the room setup right before the window appears. Without it the operator sees the reason,
// and the caller gets Rejected as if the window had been closed.
int TFspqysz::exec() {
    if (OpResult right = RequirePermission(session_, kRoomSetupRight); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

// Rebuilds the whole list. |selectCode| names the row to select afterwards; when it is empty, a
// null key is passed to SelectRowByKey.
void TFspqysz::requery(const QString& selectCode) {
    model_->clear();
    // clear() drops the headers together with the rows, so they are set again on each reload.
    model_->setHorizontalHeaderLabels({QStringLiteral("区域编号"), QStringLiteral("区域名称"), QStringLiteral("状态"),
                                       QStringLiteral("系统默认"), QStringLiteral("操作员"), QStringLiteral("创建时间")});
    for (const HandTagArea& a : LoadHandTagAreas(db_, hideClosed_->isChecked())) {
        auto* code = ReadOnlyCell(a.code);
        // The code is also stored as data on the first cell, apart from the text shown there.
        code->setData(a.code, Qt::UserRole);
        model_->appendRow({code, ReadOnlyCell(a.name), ReadOnlyCell(a.state), ReadOnlyCell(CheckMarkText(a.builtIn)), ReadOnlyCell(a.operatorNo),
                           ReadOnlyCell(a.created.isValid() ? a.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString())});
    }
    view_->resizeColumnsToContents();
    // Fitting to contents alone would leave the name column narrow for short names, so it gets at
    // least 160 pixels.
    view_->setColumnWidth(1, std::max(view_->columnWidth(1), 160));
    SelectRowByKey(view_, selectCode.isEmpty() ? QVariant() : QVariant(selectCode));
}

// The form stays open after a save so that several areas can be added in a row; each one reloads
// the list and selects the new code.
void TFspqysz::add() {
    TFspqyxx form(db_, session_, prompter_, RoomSetupMode::Add, {}, {}, true, this);
    connect(&form, &TFspqyxx::saved, this, [this](const QString& code) { requery(code); });
    form.exec();
}

void TFspqysz::modify() {
    const QVariant key = SelectedKey(view_);
    // No selected row is passed on as nullopt, so the check itself can answer that case with its
    // own message.
    const OpResult allowed =
        CheckModifyHandTagArea(db_, session_, key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt);
    if (!allowed)
        return prompter_.info(allowed.message);
    // first() needs a selected row, so this must stay behind the check above.
    const int row = view_->selectionModel()->selectedRows().first().row();
    // The form starts from the texts in the grid, without another query. Any state other than the
    // closed one opens it as open.
    TFspqyxx form(db_, session_, prompter_, RoomSetupMode::Modify, model_->item(row, 0)->text(),
                  model_->item(row, 1)->text(), model_->item(row, 2)->text() != kAreaClosed, this);
    connect(&form, &TFspqyxx::saved, this, [this](const QString& code) { requery(code); });
    form.exec();
}

// A message is shown whether or not the deletion succeeded, and an empty one stays silent. The
// list is reloaded only after a success.
void TFspqysz::remove() {
    const QVariant key = SelectedKey(view_);
    const OpResult result =
        DeleteHandTagArea(db_, session_, prompter_, key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt);
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        requery();
}

// 手牌区域信息
TFspqyxx::TFspqyxx(Database& db, const Session& session, Prompter& prompter, RoomSetupMode mode, const QString& code,
                   const QString& name, bool open, QWidget* parent)
    : CodeNameForm(prompter, mode, QStringLiteral("手牌区域信息"), parent), db_(db), session_(session) {
    state_ = new QComboBox(this);
    state_->addItems({kAreaOpen, kAreaClosed});
    state_->setCurrentIndex(open ? 0 : 1);
    finish({{QStringLiteral("区域编号："), code_}, {QStringLiteral("区域名称："), name_}, {QStringLiteral("当前状态："), state_}},
           code, name, false);
}

CodeNameForm::SaveOutcome TFspqyxx::save() {
    const HandTagAreaSaveResult result =
        SaveHandTagArea(db_, session_, mode_, code_->text(), name_->text(), state_->currentIndex() == 0);
    return {result.outcome, result.focus == HandTagAreaField::Name};
}

QString TFspqyxx::proposeCode() { return SuggestHandTagAreaCode(db_); }

}  // namespace qarvo
