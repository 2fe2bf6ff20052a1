// 协议客户管理
#include "billing/agreements_window.h"

#include "admin/session.h"
#include "billing/agreement_dialogs_window.h"
#include "billing/agreements.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

const QString kSettingSection = QStringLiteral("Cus_Gz");

// An invalid QDateTime becomes an empty string, so an absent date leaves its cell blank in either
// grid.
QString timeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

// The cell comes back without an owner; the model takes it over once its row is appended.
QStandardItem* amountCell(Money amount) {
    QStandardItem* cell = ReadOnlyCell(amount.toString());
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

}  // namespace

// The widgets and their starting values come first, then the rights and the layout, then the
// signal connections, and the first search last. Because the filters are connected after they are
// filled, setting them up runs no query. The closing search writes to both models and all labels,
// so they must exist by then.
TFxykhgl::TFxykhgl(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("协议客户管理"));
    resize(1100, 680);
    // The period starts 30 days before the server's date and ends on that date: on 31 March it
    // runs from 1 March 00:00:00 to 31 March 23:59:59.
    const QDate today = ServerDate(db);
    fromDate_ = new QDateEdit(today.addDays(-30), this);
    fromTime_ = new QTimeEdit(QTime(0, 0, 0), this);
    toDate_ = new QDateEdit(today, this);
    toTime_ = new QTimeEdit(QTime(23, 59, 59), this);
    for (QDateEdit* date : {fromDate_, toDate_}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit* time : {fromTime_, toTime_})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    byTime_ = new QCheckBox(QStringLiteral("按照时间查询"), this);
    byTime_->setObjectName(QStringLiteral("byTime"));
    // The box opens as the user last left it, because a click on it writes this same flag back.
    // One string serves as both section and key.
    byTime_->setChecked(folder_.system().flag(kSettingSection, kSettingSection, true));
    state_ = new QComboBox(this);
    state_->setObjectName(QStringLiteral("state"));
    // A combo box filled from empty selects its first entry, so the window opens with agreements
    // in all states. Keep that entry first.
    state_->addItems({kAllAgreementStates, kAgreementActive, kAgreementSuspended});
    keyword_ = new QLineEdit(this);
    keyword_->setObjectName(QStringLiteral("keyword"));

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("签订时间"), this), 0, 0);
    filters->addWidget(fromDate_, 0, 1);
    filters->addWidget(fromTime_, 0, 2);
    filters->addWidget(new QLabel(QStringLiteral("至"), this), 0, 3);
    filters->addWidget(toDate_, 0, 4);
    filters->addWidget(toTime_, 0, 5);
    filters->addWidget(byTime_, 0, 6);
    filters->addWidget(new QLabel(QStringLiteral("状态"), this), 1, 0);
    filters->addWidget(state_, 1, 1, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("关键字"), this), 1, 3);
    filters->addWidget(keyword_, 1, 4, 1, 3);
    filters->setColumnStretch(7, 1);

    // The 14 headings follow the order of the cells that search() puts in a row; move or add a
    // column in both places.
    customers_ = new QStandardItemModel(0, 14, this);
    customers_->setHorizontalHeaderLabels({QStringLiteral("协议号"), QStringLiteral("客户名称"), QStringLiteral("挂账金额"),
                                           QStringLiteral("负责人"), QStringLiteral("联系地址"), QStringLiteral("座机"),
                                           QStringLiteral("手机"), QStringLiteral("状态"), QStringLiteral("需要验证"),
                                           QStringLiteral("协议备注"), QStringLiteral("签订时间"), QStringLiteral("签订人"),
                                           QStringLiteral("最后修改时间"), QStringLiteral("修改人")});
    customerGrid_ = MakeReadOnlyGrid(customers_, this);
    customerGrid_->setObjectName(QStringLiteral("customers"));
    customerGrid_->verticalHeader()->hide();
    customerFooter_ = new QLabel(this);
    customerFooter_->setObjectName(QStringLiteral("customerFooter"));
    ledgerCaption_ = new QLabel(this);
    // The 12 headings match the cells that showLedger() appends, position by position.
    ledger_ = new QStandardItemModel(0, 12, this);
    ledger_->setHorizontalHeaderLabels({QStringLiteral("协议客户"), QStringLiteral("挂单/付款"), QStringLiteral("挂单/实收"),
                                        QStringLiteral("交易方式"), QStringLiteral("交易类型"), QStringLiteral("操作时间"),
                                        QStringLiteral("班次"), QStringLiteral("交班时间"), QStringLiteral("日结时间"),
                                        QStringLiteral("操作员"), QStringLiteral("备注"), QStringLiteral("账单号")});
    ledgerGrid_ = MakeReadOnlyGrid(ledger_, this);
    ledgerGrid_->setObjectName(QStringLiteral("ledger"));
    ledgerGrid_->verticalHeader()->hide();
    ledgerFooter_ = new QLabel(this);
    ledgerFooter_->setObjectName(QStringLiteral("ledgerFooter"));

    auto* buttons = new QHBoxLayout;
    // The export takes the customer grid as currently filtered; the ledger has no export button
    // here.
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(customerGrid_, 0, prompter_); }},
                {QStringLiteral("签订协议"), [this] { sign(); }},
                {QStringLiteral("协议修改"), [this] { change(); }},
                {QStringLiteral("协议删除"), [this] { remove(); }},
                {QStringLiteral("验证密码更改"), [this] { changeCode(); }},
                {QStringLiteral("我要付款"), [this] { pay(); }},
                {QStringLiteral("关闭"), [this] { reject(); }}});
    // The buttons are found again by their captions. A caption changed in the list above must
    // change here too, or its pointer stays null and the setEnabled call below dereferences it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("签订协议")) signButton_ = b;
        else if (b->text() == QStringLiteral("协议修改")) changeButton_ = b;
        else if (b->text() == QStringLiteral("协议删除")) deleteButton_ = b;
        else if (b->text() == QStringLiteral("我要付款")) payButton_ = b;
    }
    // The visible half of the rights; the operations check them again.
    signButton_->setEnabled(session_.permissions.has(kSignAgreementRight));
    changeButton_->setEnabled(session_.permissions.has(kChangeAgreementRight));
    deleteButton_->setEnabled(session_.permissions.has(kDeleteAgreementRight));
    payButton_->setEnabled(session_.permissions.has(kAgreementPaymentRight));
    buttons->addStretch();

    // A splitter takes widgets, not layouts, so each grid is wrapped together with its labels in a
    // plain widget. The user can then shift height between customers and ledger while each footer
    // stays with its grid.
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(customerGrid_, 1);
    topLayout->addWidget(customerFooter_);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(ledgerCaption_);
    bottomLayout->addWidget(ledgerGrid_, 1);
    bottomLayout->addWidget(ledgerFooter_);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    KeepEnterForFields(this);

    // Each edit of a filter queries at once: typing a three-letter keyword runs three searches,
    // and moving both dates runs two.
    const auto again = [this] { search(); };
    for (QDateEdit* date : {fromDate_, toDate_})
        connect(date, &QDateEdit::dateChanged, this, again);
    for (QTimeEdit* time : {fromTime_, toTime_})
        connect(time, &QTimeEdit::timeChanged, this, again);
    connect(state_, &QComboBox::currentIndexChanged, this, again);
    connect(keyword_, &QLineEdit::textChanged, this, again);
    // clicked comes only from the user, unlike toggled, which setChecked would raise as well. The
    // setting is therefore written on a real choice only.
    connect(byTime_, &QCheckBox::clicked, this, [this](bool on) {
        folder_.system().setFlag(kSettingSection, kSettingSection, on);
        search();
    });
    // This selection model belongs to the model now set on the grid. Calling setModel later would
    // install a new one, and this connection would no longer follow the selection.
    connect(customerGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLedger(); });
    connect(customerGrid_, &QTableView::doubleClicked, this, [this] { change(); });
    search();
}

// Reads all filters afresh, refills the customer grid, then asks for the row whose key is |select|
// and reloads the ledger. The dialogs' callers pass an agreement code to return to that customer;
// the filter signals pass nothing, so the earlier row is not asked for again.
void TFxykhgl::search(const QString& select) {
    AgreementFilter f;
    f.byTime = byTime_->isChecked();
    // Both ends of the period are filled in even when the box is off; byTime tells
    // SearchAgreements whether the time filter is wanted.
    f.from = QDateTime(fromDate_->date(), fromTime_->time());
    f.to = QDateTime(toDate_->date(), toTime_->time());
    f.state = state_->currentText();
    f.keyword = keyword_->text();
    // Removing the rows keeps the headings, which clear() on the model would drop as well.
    customers_->removeRows(0, customers_->rowCount());
    Money owed;
    const std::vector<AgreementCustomer> found = SearchAgreements(db_, f);
    for (const AgreementCustomer& c : found) {
        QList<QStandardItem*> row{ReadOnlyCell(c.code),        ReadOnlyCell(c.name),       amountCell(c.outstanding),
                                  ReadOnlyCell(c.manager),     ReadOnlyCell(c.address),    ReadOnlyCell(c.phone),
                                  ReadOnlyCell(c.mobile),      ReadOnlyCell(c.state),      ReadOnlyCell(c.safe),
                                  ReadOnlyCell(c.remark),      ReadOnlyCell(timeText(c.signedAt)), ReadOnlyCell(c.signedBy),
                                  ReadOnlyCell(timeText(c.changedAt)), ReadOnlyCell(c.changedBy)};
        // The code is also stored as item data on the first cell, so the row's key does not depend
        // on how the cell is displayed.
        row.front()->setData(c.code, Qt::UserRole);
        customers_->appendRow(row);
        // The sum covers just the rows found, so the footer follows the filters: two matches owing
        // 120.00 and 80.00 show 200.00, whatever other customers owe.
        owed += c.outstanding;
    }
    customerFooter_->setText(QStringLiteral("协议%1条    挂账金额合计：%2").arg(found.size()).arg(owed.toString()));
    customerGrid_->resizeColumnsToContents();
    SelectRowByKey(customerGrid_, select);
    // The ledger is reloaded directly, because currentRowChanged comes only when the current row
    // changes. A first search without matches would otherwise leave the caption and the footer
    // unset.
    showLedger();
}

// Rebuilds the lower grid from the selected customer row. It runs on each change of row and at the
// end of each search.
void TFxykhgl::showLedger() {
    const QString code = SelectedKey(customerGrid_).toString();
    // Without a selected row the caption is built from "*", while the ledger query below still
    // receives the empty code.
    ledgerCaption_->setText(LedgerCaption(code.isEmpty() ? QStringLiteral("*") : code));
    ledger_->removeRows(0, ledger_->rowCount());
    Money credited, received;
    for (const LedgerLine& l : AgreementLedger(db_, code)) {
        ledger_->appendRow({ReadOnlyCell(l.code), amountCell(l.credited), amountCell(l.received), ReadOnlyCell(l.way),
                            ReadOnlyCell(l.kind), ReadOnlyCell(timeText(l.at)), ReadOnlyCell(l.shift),
                            ReadOnlyCell(timeText(l.handedOver)), ReadOnlyCell(timeText(l.dailyClose)), ReadOnlyCell(l.operatorNo),
                            ReadOnlyCell(l.remark), ReadOnlyCell(l.number)});
        // The two columns are added up separately and never set off against each other: lines of
        // 300.00 and 200.00 credited and 100.00 received give 500.00 and 100.00.
        credited += l.credited;
        received += l.received;
    }
    ledgerFooter_->setText(QStringLiteral("挂单/付款合计：%1    挂单/实收合计：%2").arg(credited.toString(), received.toString()));
    ledgerGrid_->resizeColumnsToContents();
}

// Looks the agreement up in the database by the selected code instead of reading the grid cells,
// which may be older than the stored record. With no selection or no record it shows the tip
// itself and returns nothing, so callers just stop without a second message.
std::optional<AgreementCustomer> TFxykhgl::current() {
    const QString code = SelectedKey(customerGrid_).toString();
    std::optional<AgreementCustomer> found = code.isEmpty() ? std::nullopt : FindAgreement(db_, code);
    if (!found)
        prompter_.tip(kNoAgreementText);
    return found;
}

// Opens the entry dialog with no customer, which is what separates signing from change(). An empty
// saved code means that nothing was stored, so the grid is left as it is.
void TFxykhgl::sign() {
    TFxykhxx entry(db_, session_, prompter_, std::nullopt, this);
    entry.exec();
    if (!entry.savedCode().isEmpty())
        search(entry.savedCode());
}

// Uses the same dialog as sign(), but hands it the record just loaded by current().
void TFxykhgl::change() {
    const std::optional<AgreementCustomer> customer = current();
    if (!customer)
        return;
    TFxykhxx entry(db_, session_, prompter_, customer, this);
    entry.exec();
    // The search runs however the dialog was closed, and asks for the same customer again. If the
    // filters no longer match the customer, the row is absent from the new list.
    search(customer->code);
}

// Passes the selected code on without going through current(), so DeleteAgreement also receives an
// empty code when no row is selected.
void TFxykhgl::remove() {
    const QString code = SelectedKey(customerGrid_).toString();
    const OpResult removed = DeleteAgreement(db_, session_, prompter_, code);
    // A failure with an empty message ends quietly; the grid is reloaded only after a successful
    // deletion.
    if (!removed.ok && !removed.message.isEmpty())
        prompter_.info(removed.message);
    if (removed.ok)
        search();
}

// The dialog works on a freshly loaded record, and the grid is not reloaded afterwards.
void TFxykhgl::changeCode() {
    if (const std::optional<AgreementCustomer> customer = current()) {
        TFxgyzm dialog(db_, session_, prompter_, *customer, this);
        dialog.exec();
    }
}

void TFxykhgl::pay() {
    const std::optional<AgreementCustomer> customer = current();
    if (!customer)
        return;
    TFwyfk dialog(db_, session_, prompter_, *customer, this);
    dialog.exec();
    // Reloads the amount owed and the ledger whatever the dialog returned, and asks for the paying
    // customer's row again.
    search(customer->code);
}

}  // namespace qarvo
