// 协议客户管理
#include "billing/agreements_window.h"

#include "admin/session.h"
#include "billing/agreement_dialogs_window.h"
#include "billing/agreements.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The one text serves as both the section and the key of the remembered time filter, so changing
// it would lose the saved choice.
const QString kSettingSection = QStringLiteral("Cus_Gz");

// Each column names the member it shows, so a new column needs a field in AgreementCustomer that
// customerOf fills.
QueryColumns<AgreementCustomer> customerColumns() {
    using C = AgreementCustomer;
    return Columns<C>({TextColumn("协议号", &C::code), TextColumn("客户名称", &C::name), MoneyColumn("挂账金额", &C::outstanding),
                       TextColumn("负责人", &C::manager), TextColumn("联系地址", &C::address), TextColumn("座机", &C::phone),
                       TextColumn("手机", &C::mobile), TextColumn("状态", &C::state), TextColumn("需要验证", &C::safe),
                       TextColumn("协议备注", &C::remark), TimeColumn("签订时间", &C::signedAt), TextColumn("签订人", &C::signedBy),
                       TimeColumn("最后修改时间", &C::changedAt), TextColumn("修改人", &C::changedBy)});
}

QueryColumns<LedgerLine> ledgerColumns() {
    using L = LedgerLine;
    return Columns<L>({TextColumn("协议客户", &L::code), MoneyColumn("挂单/付款", &L::credited), MoneyColumn("挂单/实收", &L::received),
                       TextColumn("交易方式", &L::way), TextColumn("交易类型", &L::kind), TimeColumn("操作时间", &L::at),
                       TextColumn("班次", &L::shift), TimeColumn("交班时间", &L::handedOver), TimeColumn("日结时间", &L::dailyClose),
                       TextColumn("操作员", &L::operatorNo), TextColumn("备注", &L::remark), TextColumn("账单号", &L::number)});
}

}  // namespace

TFxykhgl::TFxykhgl(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("协议客户管理"), {1100, 680}, {}}, parent), folder_(folder) {
    PeriodFields& period = this->period();
    const ReportPeriod today = period.period();
    // The window opens on the last thirty days: the start of the period is moved back and its end
    // is kept.
    period.setPeriod({today.from.addDays(-30), today.to});
    byTime_ = new QCheckBox(QStringLiteral("按照时间查询"), this);
    byTime_->setObjectName(QStringLiteral("byTime"));
    // The last choice comes from the settings, and the time filter is on when none has been saved
    // yet.
    byTime_->setChecked(folder_.system().flag(kSettingSection, kSettingSection, true));
    // The chosen text is handed to SearchAgreements as it stands and compared there with the
    // stored state, so the choices must be these same constants and not other wording.
    state_ = choiceField({kAllAgreementStates, kAgreementActive, kAgreementSuspended}, "state");
    keyword_ = textField("keyword");

    auto* filters = new QGridLayout;
    period.addAcross(filters, 0, 0, QStringLiteral("签订时间"), QStringLiteral("至"));
    filters->addWidget(byTime_, 0, 6);
    filters->addWidget(new QLabel(QStringLiteral("状态"), this), 1, 0);
    filters->addWidget(state_, 1, 1, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("关键字"), this), 1, 3);
    filters->addWidget(keyword_, 1, 4, 1, 3);
    filters->setColumnStretch(7, 1);

    customers_ = addTable(customerColumns(), {.name = "customers", .rowNumbers = false, .footer = true, .footerName = "customerFooter"});
    ledgerCaption_ = new QLabel(this);
    ledger_ = addTable(ledgerColumns(), {.name = "ledger", .rowNumbers = false, .footer = true, .footerName = "ledgerFooter"});

    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this,
               {searchButton(), exportButton(customers_->view()), {QStringLiteral("签订协议"), [this] { sign(); }},
                {QStringLiteral("协议修改"), [this] { change(); }}, {QStringLiteral("协议删除"), [this] { remove(); }},
                {QStringLiteral("验证密码更改"), [this] { changeCode(); }}, {QStringLiteral("我要付款"), [this] { pay(); }},
                closeButton(QStringLiteral("关闭"))});
    // The buttons are picked out by their captions, which must match the texts passed to
    // AddButtons exactly. A caption changed in one place only would leave its pointer unassigned
    // before setEnabled is called on it below.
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

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(customers_->view(), 1);
    topLayout->addWidget(customers_->footer());
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(ledgerCaption_);
    bottomLayout->addWidget(ledger_->view(), 1);
    bottomLayout->addWidget(ledger_->footer());
    // The two panels share a vertical splitter, so the operator can give more height to either the
    // customers or the ledger. Each footer sits in its table's panel and moves with it.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    KeepEnterForFields(this);

    // The filters are connected after they have received their starting values, so filling them
    // does not set off a search for each one. From here on any change to the period, state or
    // keyword searches again at once, without the search button.
    const auto again = [this] { search(); };
    period.onChange(this, again);
    connect(state_, &QComboBox::currentIndexChanged, this, again);
    connect(keyword_, &QLineEdit::textChanged, this, again);
    // The clicked signal comes from the operator and not from setChecked, so the stored setting
    // changes only when somebody really uses the box.
    connect(byTime_, &QCheckBox::clicked, this, [this](bool on) {
        folder_.system().setFlag(kSettingSection, kSettingSection, on);
        search();
    });
    QTableView* grid = customers_->view();
    // This connection belongs to the selection model the view has now. If the view were given
    // another model, Qt would create a new selection model and the ledger would no longer follow
    // the selected row.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLedger(); });
    connect(grid, &QTableView::doubleClicked, this, [this] { change(); });
    // The first search comes last because it uses both tables, the caption and all the filters.
    search();
}

// An empty key asks for no particular row to be selected after the reload.
void TFxykhgl::search() { search(QString()); }

void TFxykhgl::search(const QString& select) {
    AgreementFilter f;
    f.byTime = byTime_->isChecked();
    // The period is passed along even when the time filter is off, and SearchAgreements ignores it
    // then.
    const ReportPeriod period = searchPeriod();
    f.from = period.from;
    f.to = period.to;
    f.state = state_->currentText();
    f.keyword = keyword_->text();
    const std::vector<AgreementCustomer> found = SearchAgreements(db_, f);
    // The footer sums the rows just found, so count and total follow the filters: two customers
    // owing 100.00 and 50.00 show 2 and 150.00. The last argument gives each row its agreement
    // number as key, which is what SelectedKey hands back to the other methods.
    customers_->show(found,
                     QStringLiteral("协议%1条    挂账金额合计：%2").arg(found.size()).arg(SumOf(found, &AgreementCustomer::outstanding).toString()),
                     [](const AgreementCustomer& c) { return QVariant(c.code); });
    // Selecting comes after show, since the key can be found only among the rows now in the table.
    // A customer the filters hide, such as one just signed but outside the period, is not among
    // them.
    SelectRowByKey(customers_->view(), select);
    // The ledger is loaded explicitly because a reload does not have to change the current row,
    // for instance when nothing was found, and the old lines would then stay on screen.
    showLedger();
}

void TFxykhgl::showLedger() {
    // With no row selected the key is empty. The caption then shows "*", and AgreementLedger makes
    // the same replacement for its query.
    const QString code = SelectedKey(customers_->view()).toString();
    ledgerCaption_->setText(LedgerCaption(code.isEmpty() ? QStringLiteral("*") : code));
    const std::vector<LedgerLine> lines = AgreementLedger(db_, code);
    // Payments are stored negative, so the sums are net amounts: a charge of 100.00 and a payment
    // of 60.00 leave 40.00 in the first one.
    ledger_->show(lines, QStringLiteral("挂单/付款合计：%1    挂单/实收合计：%2")
                             .arg(SumOf(lines, &LedgerLine::credited).toString(), SumOf(lines, &LedgerLine::received).toString()));
}

std::optional<AgreementCustomer> TFxykhgl::current() {
    const QString code = SelectedKey(customers_->view()).toString();
    // The table may be older than the database, so the customer is read again by number. Dialogs
    // thus start with current values, and a customer deleted elsewhere leads to the same tip as an
    // empty selection.
    std::optional<AgreementCustomer> found = code.isEmpty() ? std::nullopt : FindAgreement(db_, code);
    if (!found)
        prompter_.tip(kNoAgreementText);
    return found;
}
void TFxykhgl::sign() {
    // Without a customer the dialog runs in add mode and can save several agreements before it
    // closes.
    TFxykhxx entry(db_, session_, prompter_, std::nullopt, this);
    entry.exec();
    // The list is reloaded only if something was saved, and then the last new agreement is the one
    // to select.
    if (!entry.savedCode().isEmpty())
        search(entry.savedCode());
}

void TFxykhgl::change() {
    const std::optional<AgreementCustomer> customer = current();
    if (!customer)
        return;
    TFxykhxx entry(db_, session_, prompter_, customer, this);
    entry.exec();
    // The search runs whether or not the dialog saved, which also brings in changes made
    // elsewhere. The number is still valid as the key because a change does not alter it.
    search(customer->code);
}

void TFxykhgl::remove() {
    // The number goes to DeleteAgreement without a call to current(), because that function looks
    // the customer up itself and answers an empty or unknown number with its own message.
    const QString code = SelectedKey(customers_->view()).toString();
    const OpResult removed = DeleteAgreement(db_, session_, prompter_, code);
    // A failure without a message means the operator answered No to the question, so there is
    // nothing to report.
    if (!removed.ok && !removed.message.isEmpty())
        prompter_.info(removed.message);
    if (removed.ok)
        search();
}

void TFxykhgl::changeCode() {
    // No reload follows, since ChangeAgreementCode updates CusPass alone in the customer row and
    // no column of the list shows it.
    if (const std::optional<AgreementCustomer> customer = current()) {
        TFxgyzm dialog(db_, session_, prompter_, *customer, this);
        dialog.exec();
    }
}

void TFxykhgl::pay() {
    const std::optional<AgreementCustomer> customer = current();
    if (!customer)
        return;
    // The dialog works on the customer as just read, including the outstanding amount, rather than
    // on the values in the table.
    TFwyfk dialog(db_, session_, prompter_, *customer, this);
    dialog.exec();
    // A payment changes the balance, the ledger lines and both footers, and this one call
    // refreshes them all while keeping the customer selected.
    search(customer->code);
}

}  // namespace qarvo
