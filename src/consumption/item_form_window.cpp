// 项目信息设置
#include "consumption/item_form_window.h"

#include "consumption/item_categories.h"
#include "consumption/unit_window.h"
#include "consumption/units.h"
#include "data/pinyin.h"
#include "data/prompter.h"
#include "frontdesk/room_fields_window.h"
#include "ui/amount_field.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarvo {

Tfxfxmxx::Tfxfxmxx(Database& db, const Session& session, Prompter& prompter, ItemFormMode mode,
                   const std::optional<ItemRecord>& loaded, const QString& treeCategory, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), mode_(mode), loaded_(loaded.value_or(ItemRecord())) {
    setWindowTitle(QStringLiteral("项目信息设置"));
    const auto numberOnly = [this](QLineEdit* edit) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
        edit->setAlignment(Qt::AlignRight);
    };
    code_ = new QLineEdit(this);
    name_ = new QLineEdit(this);
    unit_ = new QComboBox(this);
    auto* more = new QPushButton(QStringLiteral("更多"), this);
    sale_ = new QLineEdit(QStringLiteral("0.00"), this);
    purchase_ = new QLineEdit(QStringLiteral("0.00"), this);
    cost_ = new QLineEdit(QStringLiteral("0.00"), this);
    category_ = new QComboBox(this);
    stock_ = new QLineEdit(QStringLiteral("0"), this);
    mnemonic_ = new QLineEdit(this);
    barcode_ = new QLineEdit(this);
    clockCode_ = new QLineEdit(this);
    clockCode_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), clockCode_));
    // The item's prices are doubles; the extra-turn price below is a decimal column.
    for (QLineEdit* edit : {sale_, purchase_, cost_})
        MakeAmountField(edit, kFloatAmountDigits);
    numberOnly(stock_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    CaptionedGrid fields(grid, this, 160);
    fields.place(0, 0, QStringLiteral("编    码："), code_);
    fields.place(0, 1, QStringLiteral("项目名称："), name_);
    auto* unitRow = new QWidget(this);
    auto* unitLayout = new QHBoxLayout(unitRow);
    unitLayout->setContentsMargins(0, 0, 0, 0);
    unitLayout->addWidget(unit_, 1);
    unitLayout->addWidget(more);
    fields.place(1, 0, QStringLiteral("计量单位："), unitRow);
    fields.place(1, 1, QStringLiteral("销售价格："), sale_);
    fields.place(2, 0, QStringLiteral("进货价格："), purchase_);
    fields.place(2, 1, QStringLiteral("参考成本："), cost_);
    fields.place(3, 0, QStringLiteral("项目类别："), category_);
    fields.place(3, 1, QStringLiteral("当前库存："), stock_);
    grid->addWidget(new QLabel(QStringLiteral("无库存项目填写0即可"), this), 4, 3);
    fields.place(5, 0, QStringLiteral("助 记 码："), mnemonic_);
    fields.place(5, 1, QStringLiteral("条形编码："), barcode_);
    fields.place(6, 0, QStringLiteral("报钟编码："), clockCode_);

    auto* flags = new QGroupBox(QStringLiteral("项目属性"), this);
    auto* flagLayout = new QGridLayout(flags);
    stopped_ = new QCheckBox(QStringLiteral("停止消费"), flags);
    frontSale_ = new QCheckBox(QStringLiteral("前台可销售"), flags);
    stockKept_ = new QCheckBox(QStringLiteral("支持库存"), flags);
    mayGift_ = new QCheckBox(QStringLiteral("可赠送"), flags);
    marketPrice_ = new QCheckBox(QStringLiteral("时价商品"), flags);
    discount_ = new QCheckBox(QStringLiteral("参与折扣"), flags);
    const QList<QCheckBox*> boxes{stopped_, frontSale_, stockKept_, mayGift_, marketPrice_, discount_};
    for (int i = 0; i < boxes.size(); ++i)
        flagLayout->addWidget(boxes[i], i / 3, i % 3);

    auto* service = new QGroupBox(QStringLiteral("技师项目"), this);
    auto* serviceLayout = new QGridLayout(service);
    technician_ = new QCheckBox(QStringLiteral("是技师项目"), service);
    firstTurn_ = new QCheckBox(QStringLiteral("是头钟项目"), service);
    duration_ = new QSpinBox(service);
    duration_->setRange(0, 100000);
    duration_->setSuffix(QStringLiteral(" 分钟"));
    extraTurn_ = new QCheckBox(QStringLiteral("是加钟项目"), service);
    extraPrice_ = new QLineEdit(QStringLiteral("0"), service);
    MakeAmountField(extraPrice_);
    rotation_ = new QCheckBox(QStringLiteral("参与技师轮钟"), service);
    serviceLayout->addWidget(technician_, 0, 0);
    serviceLayout->addWidget(firstTurn_, 0, 1);
    serviceLayout->addWidget(rotation_, 0, 2);
    serviceLayout->addWidget(new QLabel(QStringLiteral("服务时长："), service), 1, 0, Qt::AlignRight);
    serviceLayout->addWidget(duration_, 1, 1);
    serviceLayout->addWidget(extraTurn_, 2, 0);
    serviceLayout->addWidget(new QLabel(QStringLiteral("加钟价格："), service), 2, 1, Qt::AlignRight);
    serviceLayout->addWidget(extraPrice_, 2, 2);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(flags);
    layout->addWidget(service);
    layout->addLayout(buttons);
    KeepEnterForFields(this);

    connect(ok, &QPushButton::clicked, this, &Tfxfxmxx::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(more, &QPushButton::clicked, this, &Tfxfxmxx::openUnits);
    connect(technician_, &QCheckBox::toggled, this, &Tfxfxmxx::technicianToggled);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& name) { mnemonic_->setText(PinyinSearchKey(name)); });
    connect(code_, &QLineEdit::textChanged, this, [this](const QString& code) { clockCode_->setText(code.trimmed()); });

    const std::vector<ItemCategory> leaves = LoadLeafCategories(db);
    for (const ItemCategory& c : leaves)
        category_->addItem(c.name, c.code);

    const ItemRecord& r = loaded_;
    if (mode == ItemFormMode::Modify && loaded) {
        code_->setText(r.code);  // sets the clock-report code first; the stored one follows
        code_->setReadOnly(true);
        name_->setText(r.name);
        loadUnits(r.unit);
        sale_->setText(r.salePrice);
        purchase_->setText(r.purchasePrice);
        cost_->setText(r.cost);
        category_->setCurrentIndex(PreselectCategory(leaves, r.category));
        stock_->setText(r.stock);
        stock_->setReadOnly(true);
        mnemonic_->setText(r.mnemonic);
        if (!r.clockCode.isEmpty())
            clockCode_->setText(r.clockCode);
        extraPrice_->setText(r.extraPrice);
        duration_->setValue(r.duration);
    } else {
        loadUnits({});
        category_->setCurrentIndex(PreselectCategory(leaves, treeCategory));
        suggestCode();
    }
    stopped_->setChecked(r.stopped);
    frontSale_->setChecked(r.frontSale);
    stockKept_->setChecked(r.stockKept);
    mayGift_->setChecked(r.mayGift);
    marketPrice_->setChecked(r.marketPrice);
    discount_->setChecked(r.discount);
    technician_->setChecked(r.technician);
    firstTurn_->setChecked(r.firstTurn);
    extraTurn_->setChecked(r.extraTurn);
    rotation_->setChecked(r.rotation);
    technicianToggled(r.technician);

    if (mode == ItemFormMode::Modify)
        order_ = {name_, unit_, sale_, purchase_, cost_, category_, barcode_, clockCode_};
    else
        order_ = {code_, name_, unit_, sale_, purchase_, cost_, category_, stock_, mnemonic_, barcode_, clockCode_};
    ChainTabOrder(order_);
    (mode == ItemFormMode::Modify ? name_ : code_)->setFocus();
}

void Tfxfxmxx::suggestCode() {
    code_->setText(SuggestItemCode(db_));
    // Selected as a whole so that typing a different code replaces the suggestion.
    code_->selectAll();
}

// Refills the list and selects |select| if it is still there. Otherwise the first unit stays
// chosen, since a combo box makes the first entry added to an empty list current.
void Tfxfxmxx::loadUnits(const QString& select) {
    unit_->clear();
    for (const ItemUnit& u : LoadUnits(db_))
        unit_->addItem(u.name);
    const int at = unit_->findText(select);
    if (at >= 0)
        unit_->setCurrentIndex(at);
}

void Tfxfxmxx::openUnits() {
    // Remembered before the unit window opens, because loadUnits clears the list. The list is
    // reloaded however that window was closed, and the earlier choice is put back if the unit
    // still exists.
    const QString current = unit_->currentText();
    TFjldw units(db_, session_, prompter_, this);
    units.exec();
    loadUnits(current);
}

void Tfxfxmxx::technicianToggled(bool on) {
    for (QWidget* field : std::initializer_list<QWidget*>{firstTurn_, duration_, extraTurn_, extraPrice_, rotation_})
        field->setEnabled(on);
    // Duration and extra-turn price are disabled but keep their values, so entered() still returns
    // them. Only the three flags are reset.
    if (!on) {
        firstTurn_->setChecked(false);
        extraTurn_->setChecked(false);
        rotation_->setChecked(false);
    }
}

// Collects the form into a record for SaveItem. Text fields go out as they stand, without
// trimming, and the category is the code stored as item data, not the visible name.
ItemRecord Tfxfxmxx::entered() const {
    ItemRecord r = loaded_;  // keeps what the form does not show
    r.code = code_->text();
    r.name = name_->text();
    r.unit = unit_->currentText();
    r.salePrice = sale_->text();
    r.purchasePrice = purchase_->text();
    r.cost = cost_->text();
    r.category = category_->currentData().toString();
    r.stock = stock_->text();
    r.mnemonic = mnemonic_->text();
    r.clockCode = clockCode_->text();
    r.stopped = stopped_->isChecked();
    r.frontSale = frontSale_->isChecked();
    r.stockKept = stockKept_->isChecked();
    r.mayGift = mayGift_->isChecked();
    r.marketPrice = marketPrice_->isChecked();
    r.discount = discount_->isChecked();
    r.technician = technician_->isChecked();
    r.firstTurn = firstTurn_->isChecked();
    r.duration = duration_->value();
    r.extraTurn = extraTurn_->isChecked();
    r.extraPrice = extraPrice_->text();
    r.rotation = rotation_->isChecked();
    return r;
}

// Saves through SaveItem and acts on its answer: on failure the cursor goes to the field it names
// and the form stays open; on success a modified item closes the form, while adding goes on with
// the next item.
void Tfxfxmxx::confirm() {
    const ItemSaveResult result = SaveItem(db_, session_, mode_, entered());
    // The message is separate from the outcome, so a successful save may show one too, and a
    // failure with an empty message stays silent.
    if (!result.outcome.message.isEmpty())
        prompter_.info(result.outcome.message);
    if (!result.outcome) {
        QWidget* field = nullptr;
        switch (result.focus) {
        case ItemField::Code: field = code_; break;
        case ItemField::Name: field = name_; break;
        case ItemField::Unit: field = unit_; break;
        case ItemField::SalePrice: field = sale_; break;
        case ItemField::PurchasePrice: field = purchase_; break;
        case ItemField::Cost: field = cost_; break;
        case ItemField::Category: field = category_; break;
        case ItemField::Stock: field = stock_; break;
        case ItemField::ExtraPrice: field = extraPrice_; break;
        case ItemField::ClockCode: field = clockCode_; break;
        case ItemField::None: break;
        }
        if (field)
            field->setFocus();
        return;
    }
    // Emitted before the fields are reset, because suggestCode replaces the code that was just
    // saved.
    Q_EMIT saved(code_->text().trimmed());
    if (mode_ == ItemFormMode::Modify) {
        accept();
        return;
    }
    // Unit, prices, category and flags stay as they are for the next item. The new code also
    // renews the clock code through textChanged.
    suggestCode();
    name_->clear();
    // Clearing the name emits no textEdited, so the mnemonic does not follow by itself.
    mnemonic_->clear();
    stock_->setText(QStringLiteral("0"));
    code_->setFocus();
}

void Tfxfxmxx::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves along order_ and saves once there is no next field. Returning here keeps the
        // key from QDialog, which would otherwise press its default button; other keys, such as
        // Escape, still go there.
        if (!FocusNextField(order_))
            confirm();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace qarvo
