#include "staff/area_window.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/plain_grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

// ---- TFbmgl ----

TFbmgl::TFbmgl(Database& db, Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("区域维护"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);

    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("区域名称"), QStringLiteral("负责人"),
                                       QStringLiteral("状态"), QStringLiteral("系统内置")});
    grid_ = MakePlainGrid(model_, this);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_);

    auto* note = new QLabel(kAreaNote, this);
    QPalette noteColours = note->palette();
    noteColours.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    note->setPalette(noteColours);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("修改"), [this] { editArea(); }},
                {QStringLiteral("添加"), [this] { addArea(); }},
                {QStringLiteral("刷新"), [this] { reload(currentCode()); }},
                {QStringLiteral("删除"), [this] { deleteArea(); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    layout->addLayout(buttons);

    connect(grid_, &QTableView::doubleClicked, this, &TFbmgl::editArea);
    reload();
}

// The right is checked here and not in the constructor, so the window must be opened through
// exec(); show() would pass this check by. A refusal looks to the caller like a cancelled dialog.
int TFbmgl::exec() {
    if (OpResult right = RequirePermission(session_, kAreaRight); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

// Rebuilds the whole grid and selects the row of |code|. An empty or vanished code falls back to
// the first row.
void TFbmgl::reload(const QString& code) {
    model_->removeRows(0, model_->rowCount());
    int select = 0;
    for (const Area& a : LoadAreas(db_)) {
        // The row count before the append is the index this area is about to get: with 01, 02, 03
        // and |code| 02, one row is present when 02 comes up, so row 1 is selected.
        if (a.code == code)
            select = model_->rowCount();
        model_->appendRow({new QStandardItem(a.code), new QStandardItem(a.name), new QStandardItem(a.head),
                           new QStandardItem(AreaStateText(a.state)),
                           new QStandardItem(a.builtIn ? QStringLiteral("是") : QStringLiteral("否"))});
    }
    grid_->resizeColumnsToContents();
    if (model_->rowCount() > 0)
        grid_->selectRow(select);
}

// Empty when the grid has no current row; the callers rely on that instead of checking the grid
// themselves.
QString TFbmgl::currentCode() const {
    const QModelIndex index = grid_->currentIndex();
    return index.isValid() ? model_->item(index.row(), 0)->text() : QString();
}

// The proposed code may be empty; the code field is open in Add mode, so the operator can type
// one.
void TFbmgl::addArea() {
    Area fresh;
    fresh.code = ProposeAreaCode(db_);
    TFbmxx dialog(db_, session_, prompter_, EntryMode::Add, fresh, this);
    // The dialog stays open after each added area, so this can run several times during one
    // exec().
    connect(&dialog, &TFbmxx::saved, this, [this](const QString& code) { reload(code); });
    dialog.exec();
}

void TFbmgl::editArea() {
    // Reads the record again by its code, so editing starts from the stored values and not from
    // grid text that may be out of date. A row deleted in the meantime gives the same message as
    // no selection.
    const std::optional<Area> area = currentCode().isEmpty() ? std::nullopt : FindArea(db_, currentCode());
    if (!area) {
        prompter_.info(kNoRowText);
        return;
    }
    TFbmxx dialog(db_, session_, prompter_, EntryMode::Edit, *area, this);
    connect(&dialog, &TFbmxx::saved, this, [this](const QString& code) { reload(code); });
    dialog.exec();
}

void TFbmgl::deleteArea() {
    const OpResult result = DeleteArea(db_, session_, currentCode(), prompter_);
    // A declined question comes back as a failure with an empty message: nothing is shown and the
    // grid keeps its selection.
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        reload();
}

// ---- TFbmxx ----

TFbmxx::TFbmxx(Database& db, Session& session, Prompter& prompter, EntryMode mode, const Area& area, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), mode_(mode) {
    setWindowTitle(QStringLiteral("区域维护设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    code_ = new QLineEdit(area.code, this);
    code_->setEnabled(mode == EntryMode::Add);
    name_ = new QLineEdit(area.name, this);
    head_ = new QLineEdit(area.head, this);
    state_ = new QComboBox(this);
    state_->addItems(AreaStates());
    state_->setCurrentIndex(area.state >= 0 && area.state < AreaStates().size() ? area.state : 1);
    state_->setEnabled(!area.builtIn);
    for (QLineEdit* field : {code_, name_, head_})
        field->setMinimumWidth(220);
    form->addRow(QStringLiteral("区域编号："), code_);
    form->addRow(QStringLiteral("区域名称："), name_);
    form->addRow(QStringLiteral("负 责 人："), head_);
    form->addRow(QStringLiteral("状    态："), state_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("确认[F2]"), [this] { confirm(); }},
                {QStringLiteral("退出[Esc]"), [this] { reject(); }}});
    layout->addLayout(buttons);
    new EnterOrder({code_, name_, head_, state_}, [this] { confirm(); }, this);
    setTabOrder(code_, name_);
    setTabOrder(name_, head_);
    setTabOrder(head_, state_);
    (mode == EntryMode::Add ? code_ : name_)->setFocus();
}

// Reached from the button, from F2 and from the EnterOrder callback. The built-in flag is not
// filled in, because SaveArea takes it from the stored row.
void TFbmxx::confirm() {
    Area area;
    area.code = code_->text();
    area.name = name_->text();
    area.head = head_->text();
    area.state = state_->currentIndex();
    const AreaSaved outcome = SaveArea(db_, session_, mode_, area);
    if (!outcome.result) {
        prompter_.info(outcome.result.message);
        if (outcome.field == AreaField::Code)
            code_->setFocus();
        else if (outcome.field == AreaField::Name)
            name_->setFocus();
        return;
    }
    // SaveArea stores the trimmed code, so the signal must carry it trimmed too: for " 03 " the
    // grid has to look for "03".
    Q_EMIT saved(area.code.trimmed());
    if (mode_ == EntryMode::Edit) {
        accept();
        return;
    }
    // Ready for the next area.
    code_->setText(ProposeAreaCode(db_));
    name_->clear();
    head_->clear();
    state_->setCurrentIndex(1);
    // The code is already proposed, so typing goes on at the name.
    name_->setFocus();
}

void TFbmxx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        confirm();
        return;
    }
    // The base class must get the other keys, as it closes the dialog on Esc.
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
