// 添加折扣权限
#include "admin/discount_rights_window.h"

#include "data/database.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qarvo {

// The name serves the heading alone; staffNo_ is what confirm() stores the rights under.
TFtjzkqx::TFtjzkqx(Database& db, const Session& session, const QString& staffNo, const QString& operatorName,
                   Prompter* prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), staffNo_(staffNo), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("添加折扣权限"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(DiscountRightsHeading(operatorName), this));

    // Row n of the grid is schemes_[n], and confirm() relies on that to turn ticks back into
    // schemes. Sorting the grid without reordering schemes_ would grant the wrong ones.
    schemes_ = GrantableSchemes(db_);
    grid_ = new QTableWidget(static_cast<int>(schemes_.size()), 3, this);
    grid_->setObjectName(QStringLiteral("schemes"));
    grid_->setHorizontalHeaderLabels({QString(), QStringLiteral("方案编码"), QStringLiteral("方案名称")});
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(schemes_.size()); ++row) {
        auto* tick = new QTableWidgetItem;
        // Without ItemIsEditable the cell takes a tick but no text; the code and name cells below
        // leave out the tick as well.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Rights the operator already holds are not read here; each box starts clear.
        tick->setCheckState(Qt::Unchecked);
        grid_->setItem(row, 0, tick);
        for (int column = 1; column < 3; ++column) {
            auto* item = new QTableWidgetItem(column == 1 ? schemes_[row].code : schemes_[row].name);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid_->setItem(row, column, item);
        }
    }
    grid_->resizeColumnToContents(0);
    layout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("confirm"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // A QPushButton in a QDialog is auto-default unless told otherwise, and Enter could then press
    // it.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFtjzkqx::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 360);
}

// Collects the ticked rows in grid order and hands them over as the complete new set, so no ticks
// at all means no rights. On failure the dialog stays open with the ticks kept.
void TFtjzkqx::confirm() {
    std::vector<GrantableScheme> chosen;
    for (int row = 0; row < grid_->rowCount(); ++row)
        if (grid_->item(row, 0)->checkState() == Qt::Checked)
            chosen.push_back(schemes_[row]);
    const OpResult result = SetDiscountRights(db_, session_, staffNo_, chosen);
    if (result) {
        accept();
        return;
    }
    prompter_.tip(result.message);
}

}  // namespace qarvo
