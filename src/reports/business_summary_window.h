#pragma once
// TFyyzhtj: 营业综合统计 — one printed summary of a period's sales, payments, cards and recharges.

#include "reports/business_summary.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QPushButton;

namespace qarvo {

class Database;
class PeriodFields;
class ProgramFolder;
class Prompter;
class SearchRunner;
struct Session;

class TFyyzhtj : public QDialog {
    Q_OBJECT
public:
    TFyyzhtj(Database& db, const Session& session, const ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);
    ~TFyyzhtj() override;
    // Refuses to open without the right "营业综合统计".
    int exec() override;

    // "查询": on a worker with its own connection; the preview opens when it is done.
    void query();
    bool searching() const;
    QPushButton* cancelButton() const;
    PeriodFields& period() { return *period_; }

private:
    Database& db_;
    const Session& session_;
    const ProgramFolder& folder_;
    Prompter& prompter_;
    std::unique_ptr<PeriodFields> period_;
    QComboBox* timeKind_;
    SearchRunner* runner_;
};

}  // namespace qarvo
