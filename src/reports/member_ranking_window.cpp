/*
 * Shows members ranked for a period and, below them, the bill lines of the member whose row is
 * current. search() reads the fields and runs the ranking on a worker, and showRanking() keeps the
 * result in ranking_ and fills the upper grid and its footer. Moving the current row calls
 * showLines(), which finds the member in ranking_ by row number and queries the lines directly on
 * the window's own connection. The grid must therefore keep the row order of ranking_.
 */
#include "reports/member_ranking_window.h"

#include "data/database.h"
#include "ui/bill_line_grid.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The six amounts stand in the same order as in the summary text that showRanking() builds, so
// change both together.
QueryColumns<MemberRanking> rankingColumns() {
    using M = MemberRanking;
    constexpr Qt::Alignment plain = {};
    return Columns<M>({TextColumn("客户编号", &M::memberKey), TextColumn("客户姓名", &M::name),
                       MoneyColumn("消费金额", &M::consumption, plain), MoneyColumn("优惠金额", &M::discount, plain),
                       MoneyColumn("应收金额", &M::due, plain), MoneyColumn("赠送金额", &M::given, plain),
                       MoneyColumn("免单金额", &M::free, plain), MoneyColumn("抹零金额", &M::rounding, plain)});
}

}  // namespace

TFhyxfph::TFhyxfph(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("会员消费排行"), {1000, 640}, OpenMemberRanking}, parent) {
    QGridLayout* fields = periodGrid();
    addFields(fields, {{1, 0, "时间类型：", timeKind_ = choiceField(RankingTimeKinds())},
                       {1, 2, "姓名/拼音码：", guest_ = textField()}});

    grid_ = addTable(rankingColumns(), {.titles = QueryGrid::Titles::WithRows, .footer = true,
                                        .failedSums = QueryGrid::FailedSums::Kept});
    caption_ = new QLabel(this);
    detail_ = addTable(BillLineColumns(), {.titles = QueryGrid::Titles::WithRows, .fitColumns = false});
    // This is tied to the selection model the view has now. A view that is given another model
    // gets a new selection model, and this connection would no longer follow the current row.
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });

    addRunner();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(grid_->view(), 2);
    layout->addWidget(grid_->footer());
    layout->addWidget(caption_);
    layout->addWidget(detail_->view(), 1);
    layout->addLayout(buttonRow({searchButton(), exportButton(grid_->view()), closeButton()}));
    KeepEnterForFields(this);
    new EnterOrder({guest_}, [this] { search(); }, this);
}

// A combo box with nothing chosen reports -1, which becomes 0, the first choice. The cast needs
// the texts of RankingTimeKinds() in the order of the enum values.
RankingTimeKind TFhyxfph::timeKind() const { return static_cast<RankingTimeKind>(std::max(0, timeKind_->currentIndex())); }

void TFhyxfph::search() {
    // The fields are read here, before the work starts, and captured by value together with the
    // session and the connection settings. The worker thus touches no widget and does not use db_.
    runOnWorker<MemberRankingResult>(
        [settings = db_.settings(), session = session_, period = searchPeriod(), kind = timeKind(),
         guest = guest_->text()](SearchControl& control, const SearchProgress&) {
            return SearchMemberRanking(settings, session, period, kind, guest, control);
        },
        [this](const MemberRankingResult& found) { showRanking(found); });
}

void TFhyxfph::showRanking(const MemberRankingResult& found) {
    ranking_ = found;
    // The old lines belong to a member of the previous ranking, so they and their caption go
    // before the new rows appear.
    detail_->clear();
    caption_->clear();
    const MemberRanking& s = ranking_.sums;
    showFound(grid_, ranking_, ranking_.rows,
              QStringLiteral("合计：消费 %1　优惠 %2　应收 %3　赠送 %4　免单 %5　抹零 %6")
                  .arg(s.consumption.toString(), s.discount.toString(), s.due.toString(), s.given.toString(), s.free.toString(),
                       s.rounding.toString()));
}

void TFhyxfph::showLines() {
    const QModelIndex current = grid_->view()->currentIndex();
    // The current index is invalid when no row is current, and ranking_ may already hold a shorter
    // result than the grid had. With row 40 current and 10 new rows, the size test stops the
    // access.
    if (!current.isValid() || static_cast<size_t>(current.row()) >= ranking_.rows.size())
        return;
    const MemberRanking& member = ranking_.rows[static_cast<size_t>(current.row())];
    const MemberLinesResult lines = QueryMemberLines(db_, session_, searchPeriod(), timeKind(), member.memberKey);
    caption_->setText(MemberLinesCaption(member.name));
    // A failed query shows an empty table, so the previous member's lines do not stay under the
    // new caption.
    detail_->show(lines.result ? lines.lines : std::vector<ProblemBillLine>{});
    tell(lines.result);
}

}  // namespace qarvo
