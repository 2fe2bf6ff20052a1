// 收银点设置
#include "devices/stations_window.h"

#include "admin/designer_code_window.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/report_template.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/report_job.h"
#include "data/settings_file.h"
#include "devices/local_station.h"
#include "devices/station_entry_window.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace qarvo {

namespace {

enum class FieldKind { Check, Line, Printer, Paper, Count };

struct FieldSpec {
    const char* column;
    QString caption;
    FieldKind kind;
};

std::vector<FieldSpec> pageFields(StationPage page) {
    using K = FieldKind;
    switch (page) {
    case StationPage::Common:
        return {{"sy_fp", QStringLiteral("该站点可发牌"), K::Check},
                {"sy_jb", QStringLiteral("该站点可交接班"), K::Check},
                {"sy_rj", QStringLiteral("该站点可进行日结"), K::Check},
                {"sy_csh", QStringLiteral("该站点可进行初始化"), K::Check},
                {"sy_bf", QStringLiteral("该站点可进行数据备份"), K::Check}};
    case StationPage::ReceiptPrinter:
        return {{"sy_dyj", QStringLiteral("启用打印机"), K::Check},
                {"sy_dyjmc", QStringLiteral("打印机选择："), K::Printer},
                {"sy_Paper", QStringLiteral("打印机幅面："), K::Paper},
                {"Sy_fs", QStringLiteral("打印份数："), K::Count},
                {"Sy_bt1", QStringLiteral("小票标题一："), K::Line},
                {"Sy_bt2", QStringLiteral("小票标题二："), K::Line},
                {"Sy_wz1", QStringLiteral("小票尾注一："), K::Line},
                {"Sy_wz2", QStringLiteral("小票尾注二："), K::Line},
                {"sy_Box", QStringLiteral("打印小票的同时打开钱箱"), K::Check},
                {"NoPrint", QStringLiteral("预览后打印账单"), K::Check}};
    case StationPage::ShoeTicket:
        return {{"Shoe_bt1", QStringLiteral("取鞋单标题一："), K::Line},
                {"Shoe_bt2", QStringLiteral("取鞋单标题二："), K::Line},
                {"Shoe_wz1", QStringLiteral("取鞋单尾注一："), K::Line},
                {"Shoe_wz2", QStringLiteral("取鞋单尾注二："), K::Line},
                {"NoShoe_Print", QStringLiteral("预览后打印"), K::Check}};
    case StationPage::FrontDesk:
        return {{"sy_xdh", QStringLiteral("必须输入下单号"), K::Check},
                {"sy_jsgh", QStringLiteral("必须输入技师工号"), K::Check},
                {"sy_fwgh", QStringLiteral("必须输入服务员工号"), K::Check},
                {"sy_fpqr", QStringLiteral("发牌不需要确认"), K::Check}};
    case StationPage::Rooms:
        break;
    }
    return {{"sy_Bfdh", QStringLiteral("开房必须输入单号"), K::Check},
            {"sy_Bfgh", QStringLiteral("开房必须输入服务员"), K::Check},
            {"sy_Bfkh", QStringLiteral("开房需要验证客户信息"), K::Check},
            {"KF_dyjmc", QStringLiteral("打印机选择："), K::Printer},
            {"KF_Paper", QStringLiteral("打印机幅面："), K::Paper},
            {"KF_fs", QStringLiteral("打印份数："), K::Count},
            {"KF_bt1", QStringLiteral("开房单标题一："), K::Line},
            {"KF_bt2", QStringLiteral("开房单标题二："), K::Line},
            {"KF_wz1", QStringLiteral("开房单尾注一："), K::Line},
            {"KF_wz2", QStringLiteral("开房单尾注二："), K::Line},
            {"BF_Print", QStringLiteral("预览后打印"), K::Check}};
}

const QString kMemberLinkColumn = QStringLiteral("Server_link");
const QString kMemberServerColumn = QStringLiteral("SerVer_Ip");
const QString kMemberDatabaseColumn = QStringLiteral("server_db");

}  // namespace

TFsydsz::TFsydsz(Database& db, Session& session, ProgramFolder& folder, const SecretStore& secrets, Prompter& prompter,
                 QStringList installedPrinters, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), secrets_(secrets), prompter_(prompter),
      printers_(std::move(installedPrinters)) {
    setWindowTitle(QStringLiteral("收银点设置"));
    resize(900, 560);
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    model_ = new QStandardItemModel(0, 4, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("收银点名称"), QStringLiteral("所在部门"),
                                       QStringLiteral("所在区域"), QStringLiteral("系统默认")});
    grid_ = MakeReadOnlyGrid(model_, this);
    grid_->setObjectName(QStringLiteral("stations"));
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    left->addWidget(grid_);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this,
               {{QStringLiteral("修改"), [this] { modifyStation(); }},
                {QStringLiteral("添加"), [this] { addStation(); }},
                {QStringLiteral("刷新"), [this] { reload(currentCode()); }},
                {QStringLiteral("删除"), [this] { deleteStation(); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    left->addLayout(buttons);
    layout->addLayout(left, 2);

    pages_ = new QTabWidget(this);
    for (StationPage page : kStationPages)
        pages_->addTab(buildPage(page), StationPageCaption(page));
    layout->addWidget(pages_, 3);

    connect(grid_, &QTableView::doubleClicked, this, &TFsydsz::modifyStation);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showSettings(); });
    reload(session_.workstation.stationCode);
    grid_->setFocus();
}

int TFsydsz::exec() {
    if (OpResult right = RequirePermission(session_, kStationRight); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

QWidget* TFsydsz::field(const QString& column) const {
    const auto it = fields_.find(column);
    return it == fields_.end() ? nullptr : it->second;
}

QWidget* TFsydsz::buildPage(StationPage page) {
    auto* widget = new QWidget(pages_);
    auto* layout = new QVBoxLayout(widget);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const FieldSpec& entry : pageFields(page)) {
        const QString column = QString::fromLatin1(entry.column);
        QWidget* input = nullptr;
        switch (entry.kind) {
        case FieldKind::Check: {
            auto* box = new QCheckBox(entry.caption, widget);
            form->addRow(box);
            input = box;
            break;
        }
        case FieldKind::Line: input = new QLineEdit(widget); break;
        case FieldKind::Printer: {
            auto* printers = new QComboBox(widget);
            printers->setEditable(true);  // a printer of another workstation may be named here
            printers->addItems(printers_);
            input = printers;
            break;
        }
        case FieldKind::Paper: {
            auto* paper = new QComboBox(widget);
            paper->addItems(PaperChoices());
            input = paper;
            break;
        }
        case FieldKind::Count: {
            auto* copies = new QSpinBox(widget);
            copies->setRange(1, 99);
            input = copies;
            break;
        }
        }
        input->setObjectName(column);
        if (entry.kind != FieldKind::Check)
            form->addRow(entry.caption, input);
        fields_[column] = input;
    }
    if (page == StationPage::Common)
        layout->addWidget(buildCommonPage());

    auto* links = new QHBoxLayout;
    auto paperOf = [this](const char* column) {
        return [this, column] {
            return static_cast<QComboBox*>(field(QString::fromLatin1(column)))->currentIndex();
        };
    };
    if (page == StationPage::ReceiptPrinter) {
        for (const auto& [caption, base] : {std::pair{QStringLiteral("结账单打印格式设计"), QStringLiteral("结帐单")},
                                            std::pair{QStringLiteral("未结单打印格式设计"), QStringLiteral("未结单")},
                                            std::pair{QStringLiteral("会员充值单"), QStringLiteral("会员充值单")}})
            links->addWidget(designLink(caption, [paper = paperOf("sy_Paper"), base] { return DesignTemplateName(base, paper()); }));
    } else if (page == StationPage::ShoeTicket) {
        links->addWidget(designLink(QStringLiteral("打印格式设计"), [] { return QStringLiteral("取鞋单"); }));
    } else if (page == StationPage::Rooms) {
        links->addWidget(designLink(QStringLiteral("打印格式设计"),
                                    [paper = paperOf("KF_Paper")] { return DesignTemplateName(QStringLiteral("开房单"), paper()); }));
    }
    links->addStretch();
    layout->addLayout(links);
    layout->addStretch();
    auto* save = new QHBoxLayout;
    save->addStretch();
    AddButtons(save, widget, {{QStringLiteral("保存以上配置参数"), [this, page] { savePage(page); }}});
    layout->addLayout(save);
    return widget;
}

QWidget* TFsydsz::buildCommonPage() {
    auto* box = new QWidget(pages_);
    auto* form = new QFormLayout(box);
    auto* link = new QCheckBox(QStringLiteral("服务器IP:"), box);
    link->setObjectName(kMemberLinkColumn);
    fields_[kMemberLinkColumn] = link;
    auto* server = new QLineEdit(box);
    server->setObjectName(kMemberServerColumn);
    fields_[kMemberServerColumn] = server;
    form->addRow(link, server);
    auto* database = new QLineEdit(box);
    database->setObjectName(kMemberDatabaseColumn);
    fields_[kMemberDatabaseColumn] = database;
    form->addRow(QStringLiteral("数据库:"), database);
    memberUser_ = new QLineEdit(box);
    memberUser_->setObjectName(QStringLiteral("memberUser"));
    form->addRow(QStringLiteral("用户:"), memberUser_);
    memberPassword_ = new QLineEdit(box);
    memberPassword_->setObjectName(QStringLiteral("memberPassword"));
    memberPassword_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("密码:"), memberPassword_);
    auto* test = new QPushButton(QStringLiteral("测试"), box);
    test->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, &TFsydsz::testMemberDatabase);
    testButton_ = test;
    form->addRow(QString(), test);
    connect(link, &QCheckBox::toggled, this, &TFsydsz::memberLinkToggled);
    return box;
}

QWidget* TFsydsz::designLink(const QString& caption, std::function<QString()> templateName) {
    auto* link = new QPushButton(caption, this);
    link->setFlat(true);
    link->setAutoDefault(false);
    link->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
    connect(link, &QPushButton::clicked, this, [this, templateName] { openDesign(templateName()); });
    return link;
}

void TFsydsz::openDesign(const QString& templateName) {
    TFxtyzm code(db_, session_, &prompter_, this);
    if (code.exec() != QDialog::Accepted)
        return;
    const DesignTemplate design = PrepareTemplateForDesign(folder_, ShippedReportFolder(), templateName);
    if (!design.result) {
        prompter_.info(design.result.message);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(design.path)))
        prompter_.info(QStringLiteral("没有找到可以打开") + design.path + QStringLiteral("的编辑器！"));
}

void TFsydsz::memberLinkToggled(bool on) {
    for (QWidget* w : {field(kMemberServerColumn), field(kMemberDatabaseColumn), static_cast<QWidget*>(memberUser_),
                       static_cast<QWidget*>(memberPassword_), testButton_})
        w->setEnabled(on);
}

void TFsydsz::reload(const QString& code) {
    model_->removeRows(0, model_->rowCount());
    for (const StationListRow& s : ListStationRows(db_)) {
        auto* name = ReadOnlyCell(s.name);
        name->setData(s.code, Qt::UserRole);
        auto* builtIn = ReadOnlyCell(CheckMarkText(s.builtIn));
        builtIn->setTextAlignment(Qt::AlignCenter);
        model_->appendRow({name, ReadOnlyCell(s.department), ReadOnlyCell(s.area), builtIn});
    }
    SelectRowByKey(grid_, code.isEmpty() ? QVariant() : QVariant(code));
    showSettings();
}

QString TFsydsz::currentCode() const { return SelectedKey(grid_).toString(); }

void TFsydsz::showSettings() {
    const std::optional<QVariantMap> values = currentCode().isEmpty() ? std::nullopt : LoadStationSettings(db_, currentCode());
    pages_->setEnabled(values.has_value());
    const QVariantMap shown = values.value_or(QVariantMap());
    for (const auto& [column, widget] : fields_) {
        const QVariant value = shown.value(column);
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            box->setChecked(value.toBool());
        else if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->setText(value.toString());
        else if (auto* spin = qobject_cast<QSpinBox*>(widget))
            spin->setValue(std::max(1, value.toInt()));
        else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (combo->isEditable()) {
                combo->setEditText(value.toString());
            } else {
                const qsizetype index = PaperChoices().indexOf(value.toString());
                combo->setCurrentIndex(index >= 0 ? int(index) : int(PaperChoices().size() - 1));
            }
        }
    }
    const MemberLoginForm login = LoadMemberLoginForm(folder_.system());
    memberUser_->setText(login.user);
    memberPassword_->clear();
    memberPassword_->setPlaceholderText(login.passwordStored ? QStringLiteral("已保存，不修改请留空") : QString());
    memberLinkToggled(shown.value(kMemberLinkColumn).toBool());
}

QVariantMap TFsydsz::pageValues(StationPage page) const {
    QVariantMap values;
    for (const QString& column : StationPageColumns(page)) {
        QWidget* widget = field(column);
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            values.insert(column, box->isChecked());
        else if (auto* line = qobject_cast<QLineEdit*>(widget))
            values.insert(column, line->text());
        else if (auto* spin = qobject_cast<QSpinBox*>(widget))
            values.insert(column, spin->value());
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            values.insert(column, combo->currentText());
    }
    return values;
}

void TFsydsz::savePage(StationPage page) {
    if (currentCode().isEmpty()) {
        prompter_.info(kNoRowText);
        return;
    }
    StationPageSaved saved;
    if (page == StationPage::Common) {
        MemberLogin login;
        login.user = memberUser_->text();
        login.password = memberPassword_->text();
        saved = SaveCommonStationPage(db_, session_, folder_.system(), secrets_, currentCode(), pageValues(page), login);
        memberPassword_->clear();
    } else {
        saved = SaveStationPage(db_, session_, currentCode(), page, pageValues(page));
    }
    prompter_.info(saved.result.message);
    if (saved.endProgram) {
        reject();
        Q_EMIT restartNeeded();
    }
}

void TFsydsz::testMemberDatabase() {
    MemberLogin login;
    login.user = memberUser_->text();
    login.password = memberPassword_->text();
    const auto* server = static_cast<QLineEdit*>(field(kMemberServerColumn));
    const auto* database = static_cast<QLineEdit*>(field(kMemberDatabaseColumn));
    prompter_.info(TestMemberDatabase(folder_.system(), secrets_, server->text(), database->text(), login).message);
}

void TFsydsz::addStation() {
    TFsydxx dialog(db_, session_, prompter_, true, ProposeStationCode(db_), QString(), this);
    connect(&dialog, &TFsydxx::saved, this, [this](const QString& code) { reload(code); });
    dialog.exec();
}

void TFsydsz::modifyStation() {
    if (currentCode().isEmpty()) {
        prompter_.info(kNoRowText);
        return;
    }
    const QString name = model_->item(grid_->currentIndex().row(), 0)->text();
    TFsydxx dialog(db_, session_, prompter_, false, currentCode(), name, this);
    connect(&dialog, &TFsydxx::saved, this, [this](const QString& code) { reload(code); });
    dialog.exec();
}

void TFsydsz::deleteStation() {
    const OpResult result = DeleteStation(db_, session_, prompter_, currentCode());
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        reload();
}

}  // namespace qarvo
