#pragma once
// TFhygl: 会员/客户管理 — member search and list, deletion, export, and the doors to the other
// member operations.

#include "admin/session.h"
#include "members/members.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;

class TFhygl : public QDialog {
    Q_OBJECT
public:
    // |db| is the member database: the remote one of a linked station when it is open.
    TFhygl(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, bool memberLinkOpen,
           QWidget* parent = nullptr);

    void search();
    void showAll();
    void deleteMember();
    void modifyMember();
    int rowCount() const { return int(members_.size()); }
    QTableView* grid() const { return grid_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* button(const QString& caption) const;
    // "协议客户管理" opens on the main connection, which only the caller holds.
    void setAgreementOpener(std::function<void()> open) { openAgreements_ = std::move(open); }
    // "充值单查询" is a report window, which the caller knows.
    void setRechargeQueryOpener(std::function<void()> open) { openRechargeQuery_ = std::move(open); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSearchPanel();
    QWidget* buildButtons();
    QMenu* buildMenu();
    void applyPermissions();
    void fillLevels();
    void fill(const std::vector<Member>& members);
    void saveChecks();
    void notInstalled(const QString& function);
    void openRecharge();
    void openCardIssue();
    // A member-card window; it finds members in the session's member database and hands the shop's
    // database to the operations. The list is refreshed after it.
    template <typename Window>
    void openModal() {
        Window window(db_, session_, folder_, prompter_, this);
        window.exec();
        search();
    }
    void openWithdrawal();
    void openRechargeQuery();
    void openPointsList();
    // 按照积分过滤 / 按照余额过滤: the list shows what the filter found.
    template <typename Filter>
    void openRangeFilter() {
        Filter window(MemberDatabase(db_, session_), session_, prompter_, this);
        if (window.exec() == QDialog::Accepted)
            fill(window.members());
    }
    // The read-only card analyses; nothing to refresh afterwards.
    template <typename Window>
    void openAnalysis() {
        Window window(MemberDatabase(db_, session_), session_, prompter_, this);
        window.exec();
    }
    std::optional<Member> current() const;
    void say(const QString& message);

    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    std::function<void()> openAgreements_;
    std::function<void()> openRechargeQuery_;
    Prompter& prompter_;
    MemberServerView server_;
    bool shown_ = false;
    std::vector<Member> members_;
    QStringList levelCodes_;
    QWidget* searchPanel_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* level_ = nullptr;
    QComboBox* cardType_ = nullptr;
    QCheckBox* usableOnly_ = nullptr;
    QCheckBox* fromChecked_ = nullptr;
    QCheckBox* toChecked_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QMenu* popup_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

}  // namespace qarvo
