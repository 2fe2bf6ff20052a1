// 计量单位设置
#include "consumption/unit_window.h"

#include "consumption/units.h"
#include "data/prompter.h"
#include "ui/form_keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

TFjldw::TFjldw(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("计量单位设置"));
    resize(340, 400);
    // The dialog is the model's parent and deletes it; requery() refills this one model instead of
    // making a new one.
    model_ = new QStandardItemModel(this);
    view_ = MakeReadOnlyGrid(model_, this);
    view_->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("新增"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    connect(add, &QPushButton::clicked, this, &TFjldw::add);
    connect(remove, &QPushButton::clicked, this, &TFjldw::remove);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    // Loads the list during construction, so a database error in LoadUnits leaves the constructor
    // as an exception.
    requery();
}

void TFjldw::requery() {
    // clear() removes the header labels together with the rows, so the labels must be set again
    // after it.
    model_->clear();
    model_->setHorizontalHeaderLabels({QStringLiteral("计量名称")});
    for (const ItemUnit& unit : LoadUnits(db_)) {
        auto* name = ReadOnlyCell(unit.name);
        // The unit's code travels unseen in the cell's user role; the name is all the operator
        // sees, but deletion works by code.
        name->setData(unit.code, Qt::UserRole);
        model_->appendRow(name);
    }
    SelectRowByKey(view_, {});
}

void TFjldw::add() {
    TFjldwxx form(db_, session_, prompter_, this);
    // The form stays open after each unit it stores, so the list behind it is refreshed by the
    // signal and not after exec() returns.
    connect(&form, &TFjldwxx::added, this, &TFjldw::requery);
    form.exec();
}

void TFjldw::remove() {
    const QVariant key = SelectedKey(view_);
    // An invalid key means no selected row and becomes nullopt, which DeleteUnit answers with its
    // own message.
    const OpResult result =
        DeleteUnit(db_, session_, prompter_, key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt);
    // A failure with an empty message means the operator declined the question: nothing is shown
    // and the list is not reloaded.
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        requery();
}

// 计量单位设置 (entry)
TFjldwxx::TFjldwxx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("计量单位设置"));
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(180);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral(" 计量名称："), this));
    row->addWidget(name_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    connect(ok, &QPushButton::clicked, this, &TFjldwxx::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    name_->setFocus();
}

void TFjldwxx::confirm() {
    // The text is passed as typed; AddUnit trims it and refuses an empty name.
    const OpResult result = AddUnit(db_, session_, name_->text());
    // The entered text is kept on failure, so it can be corrected instead of typed again.
    if (!result) {
        prompter_.info(result.message);
        name_->setFocus();
        return;
    }
    // The form is not closed on success. Clearing the field and setting the focus makes it ready
    // for the next unit.
    Q_EMIT added();
    name_->clear();
    name_->setFocus();
}

void TFjldwxx::keyPressEvent(QKeyEvent* event) {
    // Takes Return and the keypad's Enter before QDialog can use them to press a default button.
    // Other keys go to the base class, which keeps Esc closing the form.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
