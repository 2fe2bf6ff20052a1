#pragma once
// TFdpdz: 单品打折 — a rate per bill line ("单品折[/]"); the rate column is edited in a box laid
// over the current row.

#include "billing/discount_authority.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QTableWidget;

namespace qarvo {

class Database;
class Prompter;

class TFdpdz : public QDialog {
    Q_OBJECT
public:
    // |rows|: the discountable lines of the working bill, as the checkout fills them. Takes the
    // logged-in operator's lowest per-item rate into |authority| first; F2 changes it.
    TFdpdz(Database& db, const Session& session, Prompter& prompter, DiscountAuthority& authority, const QString& room,
           std::vector<ItemRateRow> rows, QWidget* parent = nullptr);

    void confirm();
    void reject() override;  // "放弃" and Esc: the discount note is cleared
    // After acceptance: every row's item, rate and line key.
    const std::vector<ItemRate>& rates() const { return rates_; }
    const std::vector<ItemRateRow>& rows() const { return rows_; }
    QTableWidget* grid() const { return grid_; }
    QLineEdit* rateBox() const { return box_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRow(int row);
    void placeBox(int row);
    void commitBox();

    Prompter& prompter_;
    DiscountAuthority& authority_;
    std::vector<ItemRateRow> rows_;
    std::vector<ItemRate> rates_;
    QTableWidget* grid_ = nullptr;
    QLineEdit* box_ = nullptr;
    int boxRow_ = -1;
};

}  // namespace qarvo
