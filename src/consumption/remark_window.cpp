// 系统说明设置
#include "consumption/remark_window.h"

#include "admin/permission_check.h"
#include "consumption/items.h"
#include "data/prompter.h"
#include "ui/form_keys.h"
#include "ui/button_row.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

// Maintains the remark texts: the tree on the left picks a list, the grid on the right shows its
// texts, and the buttons add, modify or delete one. Both list and text ids travel in Qt::UserRole,
// from where currentList() and the actions read them back. Writing is left to SaveRemark and
// DeleteRemark, after which requery() reloads the grid from the database. TFbzsm edits a single
// text and reports each successful save through saved(), which its opener connects to requery().
// The lists themselves are read once, at construction.
TFxtsmsz::TFxtsmsz(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), lists_(LoadRemarkLists(db)) {
    setWindowTitle(QStringLiteral("常用备注设置"));
    resize(680, 440);
    listView_ = new QTreeWidget(this);
    listView_->setHeaderLabel(QStringLiteral("说明类别"));
    listView_->setRootIsDecorated(false);
    for (const RemarkList& list : lists_) {
        auto* node = new QTreeWidgetItem(listView_, {list.name});
        node->setData(0, Qt::UserRole, list.code);
    }
    model_ = new QStandardItemModel(this);
    view_ = MakeReadOnlyGrid(model_, this);
    view_->horizontalHeader()->setStretchLastSection(true);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(listView_);
    splitter->addWidget(view_);
    splitter->setSizes({200, 480});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::vector<std::pair<QString, void (TFxtsmsz::*)()>> actions = {
        {QStringLiteral("添加"), &TFxtsmsz::add}, {QStringLiteral("修改"), &TFxtsmsz::modify},
        {QStringLiteral("删除"), &TFxtsmsz::remove}};
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(caption, this);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    auto* quit = new QPushButton(QStringLiteral("关闭"), this);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    connect(listView_, &QTreeWidget::currentItemChanged, this, [this] { requery(); });
    connect(view_, &QTableView::doubleClicked, this, [this] { modify(); });
    // The signal is already connected, so selecting the first list also fills the grid. Without
    // lists no signal comes, and the direct requery() at least sets the column header.
    if (listView_->topLevelItemCount() > 0)
        listView_->setCurrentItem(listView_->topLevelItem(0));
    else
        requery();
}

int TFxtsmsz::exec() {
    if (OpResult right = RequirePermission(session_, kRemarkSetupRight); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

// Gives an empty code when no list is selected. requery() then looks for texts under that code,
// and TFbzsm opens without finding a matching list.
QString TFxtsmsz::currentList() const {
    const QTreeWidgetItem* node = listView_->currentItem();
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

void TFxtsmsz::requery(const QString& selectId) {
    // clear() drops the header labels together with the rows, so they have to be set again on
    // every reload.
    model_->clear();
    model_->setHorizontalHeaderLabels({QStringLiteral("说明内容")});
    for (const RemarkText& text : LoadRemarkTexts(db_, currentList())) {
        auto* cell = ReadOnlyCell(text.text);
        // The grid shows only the text. Its id is kept on the same cell because modify() needs it
        // to name the row in the database.
        cell->setData(text.id, Qt::UserRole);
        model_->appendRow(cell);
    }
    SelectRowByKey(view_, selectId.isEmpty() ? QVariant() : QVariant(selectId));
}

void TFxtsmsz::add() {
    // SaveRemark checks the right too, but only on confirming. Asking here spares the operator
    // from typing a text that would then be refused.
    if (OpResult right = RequirePermission(session_, kRemarkSetupRight); !right)
        return prompter_.info(right.message);
    TFbzsm form(db_, session_, prompter_, RemarkFormMode::Add, lists_, currentList(), {}, {}, this);
    // The form stays open after each added text, so this can run several times before exec()
    // returns. The grid keeps showing the selected list, even if the text was filed under another
    // one.
    connect(&form, &TFbzsm::saved, this, [this] { requery(); });
    form.exec();
}

void TFxtsmsz::modify() {
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    if (OpResult right = RequirePermission(session_, kRemarkSetupRight); !right)
        return prompter_.info(right.message);
    if (rows.isEmpty())
        return;
    const QString id = rows.first().data(Qt::UserRole).toString();
    TFbzsm form(db_, session_, prompter_, RemarkFormMode::Modify, lists_, currentList(), id, rows.first().data().toString(),
                this);
    // The id is captured by value for reselecting the edited row. A text moved to another list is
    // no longer among the reloaded rows.
    connect(&form, &TFbzsm::saved, this, [this, id] { requery(id); });
    form.exec();
}

void TFxtsmsz::remove() {
    const QVariant key = SelectedKey(view_);
    // A missing selection is passed on as nullopt, so DeleteRemark picks the message for it after
    // checking the right.
    const OpResult result =
        DeleteRemark(db_, session_, prompter_, key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt);
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    // Reloads only after a successful delete; a refusal leaves the grid and its selection as they
    // were.
    if (result)
        requery();
}

// 备注说明
TFbzsm::TFbzsm(Database& db, const Session& session, Prompter& prompter, RemarkFormMode mode,
               const std::vector<RemarkList>& lists, const QString& listCode, const QString& id, const QString& text,
               QWidget* parent)
    : DeskDialog(db, session, prompter, parent), mode_(mode), id_(id) {
    setWindowTitle(QStringLiteral("备注说明"));
    list_ = new QComboBox(this);
    for (const RemarkList& list : lists)
        list_->addItem(list.name, list.code);
    // An unknown or empty code makes findData() return -1, which leaves the box without a choice.
    // confirm() relies on that state to tell which field is missing.
    list_->setCurrentIndex(list_->findData(listCode));
    text_ = new QPlainTextEdit(text, this);
    text_->setMinimumSize(320, 120);
    // Tab moves on to the next field instead of being typed into the remark.
    text_->setTabChangesFocus(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("说明类别："), list_);
    form->addRow(QStringLiteral("说明内容："), text_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("确认[F2]"), [this] { confirm(); }},
                {QStringLiteral("关闭"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    text_->setFocus();
}

void TFbzsm::confirm() {
    const OpResult result =
        SaveRemark(db_, session_, mode_, id_, list_->currentData().toString(), text_->toPlainText());
    if (!result) {
        prompter_.info(result.message);
        (list_->currentIndex() < 0 ? static_cast<QWidget*>(list_) : static_cast<QWidget*>(text_))->setFocus();
        return;
    }
    // Emitted while the form is still open, so the window behind it is already reloaded when the
    // next text is typed.
    Q_EMIT saved(list_->currentData().toString());
    if (mode_ == RemarkFormMode::Modify) {
        accept();
        return;
    }
    // Add mode goes on with an empty text and the same list, so several remarks can be entered in
    // a row.
    text_->clear();
    text_->setFocus();
}

}  // namespace qarvo
