/*
 * Two modal dialogs maintain the names of one dictionary kind: a list with add and delete, and an
 * entry window opened from it. The database is the only source of the rows: the list is reread
 * after each stored name and after each delete attempt, and the grid is never edited on its own.
 * The entry window stays open after a save and announces the name through its added signal, so the
 * list behind it reloads while more names are typed.
 */
#include "admin/dictionary_window.h"

#include "admin/dictionary.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/plain_grid.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Scope guard for the wait cursor. Qt stacks override cursors, so each one set needs one restore;
// the destructor supplies it even when the database call throws.
class DictionaryWaitCursor {
public:
    DictionaryWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~DictionaryWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---- TFJkzdxx ----

TFJkzdxx::TFJkzdxx(Database& db, ProgramFolder& folder, Prompter& prompter, const QString& kind, QWidget* parent)
    : QDialog(parent), db_(db), folder_(folder), prompter_(prompter), kind_(kind) {
    setWindowTitle(QStringLiteral("字典信息"));
    ApplyCustomFont(this, folder.system());
    resize(360, 420);
    auto* layout = new QVBoxLayout(this);
    model_ = new QStandardItemModel(0, 2, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称")});
    grid_ = MakePlainGrid(model_, this);
    // The code stays in the model as the key that deleteCurrent reads; the user sees just the
    // names.
    grid_->setColumnHidden(0, true);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("增加"), [this] { addNames(); }},
                {QStringLiteral("删除"), [this] { deleteCurrent(); }},
                {QStringLiteral("关闭"), [this] { accept(); }}});
    layout->addLayout(buttons);
    reload();
}

// Refills the grid and selects the row whose name equals |name|. Without a match, as after a
// delete, the first row is selected.
void TFJkzdxx::reload(const QString& name) {
    model_->removeRows(0, model_->rowCount());
    int select = 0;
    for (const DictionaryEntry& e : DictionaryEntries(db_, kind_)) {
        // The row count before the append is the index this entry is about to get: with two rows
        // already in, a match selects row 2.
        if (e.name == name)
            select = model_->rowCount();
        model_->appendRow({new QStandardItem(e.code), new QStandardItem(e.name)});
    }
    if (model_->rowCount() > 0)
        grid_->selectRow(select);
}

void TFJkzdxx::addNames() {
    // exec() blocks until the window closes, so the entry window can live on the stack; the signal
    // still reaches reload during that time.
    TFjkzdxxsz entry(db_, folder_, prompter_, kind_, this);
    connect(&entry, &TFjkzdxxsz::added, this, [this](const QString& name) { reload(name); });
    entry.exec();
}

void TFJkzdxx::deleteCurrent() {
    const QModelIndex index = grid_->currentIndex();
    if (!index.isValid())
        return;  // an empty list: nothing to do
    OpResult result;
    {
        // The guard's block ends before the message, so the prompt appears with the normal cursor.
        DictionaryWaitCursor wait;
        result = DeleteDictionaryEntry(db_, model_->item(index.row(), 0)->text());
    }
    if (!result.message.isEmpty())
        prompter_.tip(result.message);
    // Runs after a failure too, which brings the list back in line with what the database now
    // holds.
    reload();
}

// ---- TFjkzdxxsz ----

TFjkzdxxsz::TFjkzdxxsz(Database& db, ProgramFolder& folder, Prompter& prompter, const QString& kind, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), kind_(kind) {
    setWindowTitle(QStringLiteral("字典信息设置"));
    ApplyCustomFont(this, folder.system());
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(220);
    row->addWidget(new QLabel(QStringLiteral("名称："), this));
    row->addWidget(name_);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("确定"), [this] { confirm(); }},
                {QStringLiteral("关闭[Esc]"), [this] { reject(); }}});
    layout->addLayout(buttons);
    new EnterOrder({name_}, [this] { confirm(); }, this);
    name_->setFocus();
}

void TFjkzdxxsz::confirm() {
    const QString typed = name_->text();
    OpResult result;
    {
        DictionaryWaitCursor wait;
        result = AddDictionaryEntry(db_, kind_, typed);
    }
    prompter_.info(result.message);
    // After a refusal the text stays in the field, ready to be corrected.
    if (result) {
        name_->clear();
        // reload compares names exactly, so surrounding blanks are cut first: " 大专 " is announced
        // as "大专".
        Q_EMIT added(typed.trimmed());
    }
    name_->setFocus();
}

}  // namespace qarvo
