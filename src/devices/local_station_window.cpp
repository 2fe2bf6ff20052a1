// 本机所在收银点, 收费打印机选择
#include "devices/local_station_window.h"

#include "admin/parameters.h"
#include "data/prompter.h"
#include "devices/local_station.h"
#include "ui/button_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qarvo {

// Fills the list from the database, which is needed only here and so is not kept. The settings and
// prompter are held by reference and must outlive the window.
TFbjszsyd::TFbjszsyd(Database& db, SettingsFile& system, Prompter& prompter, QWidget* parent)
    : QDialog(parent), system_(system), prompter_(prompter) {
    setWindowTitle(QStringLiteral("本机所在收银点"));
    stations_ = new QComboBox(this);
    stations_->setMinimumWidth(220);
    const QString current = LocalStationCode(system);
    for (const StationChoice& s : ListStations(db)) {
        // The name is shown and the code travels as item data, which is what save() reads. If no
        // station has the stored code, the first one stays selected, since a combo box selects its
        // first item by itself.
        stations_->addItem(s.name, s.code);
        if (s.code == current)
            stations_->setCurrentIndex(stations_->count() - 1);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("本机所在收银点："), this));
    row->addWidget(stations_, 1);
    auto* hint = new QLabel(QStringLiteral("提示：设置后需要重新启动软件才能生效！"), this);
    hint->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("保存"), [this] { save(); }}, {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    stations_->setFocus();
}

// The message is shown for both outcomes. With no stations listed, the item data is empty,
// SaveLocalStation refuses it and the window stays open.
void TFbjszsyd::save() {
    const OpResult result = SaveLocalStation(system_, stations_->currentData().toString());
    prompter_.info(result.message);
    if (!result)
        return;
    // Closed before the signal, so a directly connected handler that ends the program runs with
    // this window already hidden.
    accept();
    Q_EMIT restartNeeded();
}

// The installed printers are passed in rather than looked up, so the list is as current as the
// caller made it.
TFsfdyjxz::TFsfdyjxz(SettingsFile& system, Prompter& prompter, const QStringList& installedPrinters, QWidget* parent)
    : QDialog(parent), system_(system), prompter_(prompter) {
    setWindowTitle(QStringLiteral("收费打印机选择"));
    printers_ = new QComboBox(this);
    printers_->setMinimumWidth(260);
    printers_->addItems(installedPrinters);
    const QString shown = ReceiptPrinterChoice(system, installedPrinters);
    // Reached only when no printer is installed: otherwise ReceiptPrinterChoice returns a name
    // from the list. The name must be added before setCurrentText, because a box that is not
    // editable ignores text it has no item for.
    if (printers_->findText(shown) < 0 && !shown.isEmpty())
        printers_->addItem(shown);  // stored, though not installed here now
    printers_->setCurrentText(shown);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("本机结账收费打印机："), this));
    row->addWidget(printers_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("保存并关闭"), [this] { save(); }}, {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    printers_->setFocus();
}

// Silent on success, unlike the station window: only a failure is reported, and it leaves the
// window open for another try. No restart is requested. An empty list saves an empty name.
void TFsfdyjxz::save() {
    const OpResult result = SaveReceiptPrinter(system_, printers_->currentText());
    if (!result) {
        prompter_.info(result.message);
        return;
    }
    accept();
}

}  // namespace qarvo
