/*
 * Joins open rooms into one checkout group and splits them apart again. A MergeTree collects the
 * rooms the operator picks; MergeRooms then locks them, compares the tree with the database and
 * moves the other groups under the root. ChooseSplitGroup finds the group to split, and SplitRooms
 * and SplitCheckoutRooms share split(). The operator's choice was read before any lock, so both
 * writes check the rooms again inside the transaction and throw if one has moved.
 */
#include "frontdesk/room_merge.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/write_transaction.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_groups.h"

#include <QSet>
#include <map>
#include <optional>
#include <stdexcept>

namespace qarvo {

namespace {

// A node no longer where the window showed it.
class StaleNode : public std::runtime_error {
public:
    StaleNode() : std::runtime_error("a room left the group it was shown in") {}
};

const QString kNothingToMergeText = QStringLiteral("没有要合并的房间！");
const QString kWholeGroupQuestion = QStringLiteral("该房间已合并,如继续该房间的组也将被合并？");

// An empty key counts as the room's own code, so such a room compares as its own head.
QString keyOf(const Row& row) {
    const QString key = row.text(QStringLiteral("BF_zsp"));
    return key.isEmpty() ? row.text(QStringLiteral("BF_bm")) : key;
}

// An unknown code, a room that is not occupied and a room of another area all give nullopt, so
// callers cannot tell them apart.
std::optional<Row> openRoom(Database& db, const Session& session, const QString& code) {
    return db.queryOne(QStringLiteral("SELECT BF_bm, BF_zsp FROM BFH WHERE BF_bm = ? AND BF_Status = ? AND BF_syd = ?"),
                       {code, kRoomOccupied, session.workstation.areaCode});
}

void addNode(MergeTree& tree, const GroupNode& node) {
    if (!tree.contains(node.room))
        tree.nodes.push_back(node);
}

// The head goes in first, without a query of its own, because GroupMembers leaves it out. addNode
// skips rooms already shown, so overlapping groups cause no duplicates.
void addGroup(Database& db, const Session& session, MergeTree& tree, const QString& group) {
    addNode(tree, {group, group});
    for (const GroupNode& member : GroupMembers(db, session, group))
        addNode(tree, member);
}

MergeOutcome failed(const QString& text) {
    MergeOutcome outcome;
    outcome.result = OpResult::failure(text);
    return outcome;
}

// The split of |rooms| off |group|, each heading itself again, after the operator agreed.
MergeOutcome split(Database& db, const Session& session, Prompter& prompter, const QString& group, const QStringList& rooms) {
    if (rooms.isEmpty())
        return failed(QStringLiteral("没有发现要拆分的房间！"));
    if (!prompter.question(QStringLiteral("确认需要拆分左边区域的房间吗？")))
        return {};
    // Duplicates must go because the number of rooms is compared with a row count below: 102 given
    // twice would find one row against two.
    const QStringList distinct(QSet<QString>(rooms.begin(), rooms.end()).values());
    try {
        RunWriteTransaction(db, [&] {
            LockRoomGroups(db, QStringList(distinct) << group, {group});
            PauseAfterLock("SplitRooms");
            Params params{kRoomOccupied, group, group, session.workstation.areaCode};
            const QString in = CodesIn(QStringLiteral("BF_bm"), distinct, params);
            // The rooms must still be occupied members of this group in this area. If 102 and 103
            // are asked for and 103 has been settled, the count is 1 against 2 and nothing is
            // written. The head fails the test too, as BF_bm <> group excludes it.
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_Status = ? AND BF_zsp = ? AND BF_bm <> ? AND BF_syd = ? AND ") + in,
                          params)
                    .toInt() != distinct.size())
                throw StaleNode();
            // Builds fresh parameters per statement, since each binds the codes alone. The three
            // updates together keep a room, its lines and its occupation record on the same key.
            const auto ownKey = [&](const char* update, const char* column) {
                Params codes;
                const QString where = CodesIn(QString::fromLatin1(column), distinct, codes);
                db.exec(QString::fromLatin1(update) + where, codes);
            };
            ownKey("UPDATE BFH SET BF_zsp = BF_bm WHERE ", "BF_bm");
            ownKey("UPDATE Tlbxf SET xfhb = fth WHERE ", "fth");
            ownKey("UPDATE TBFXf SET Bfsph = BFbm WHERE ", "BFbm");
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("SplitRooms"), error);
        return failed(kSplitFailedText);
    }
    MergeOutcome outcome;
    outcome.done = true;
    outcome.rooms = distinct;
    return outcome;
}

}  // namespace

bool MergeTree::contains(const QString& room) const {
    for (const GroupNode& node : nodes)
        if (node.room.compare(room.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString MergeTree::rootLine() const { return QStringLiteral("合并的主房间：") + root(); }

QString NodeText(const QString& room, bool root) { return room + (root ? QStringLiteral("(主)") : QStringLiteral("(次)")); }

std::vector<OpenRoom> MergeCandidates(Database& db, const Session& session, const QString& search) {
    std::vector<OpenRoom> rooms;
    for (const Row& row : db.query(QStringLiteral("SELECT BF_bm, Bf_Remark FROM BFH WHERE BF_Status = ? AND BF_syd = ? AND ") +
                                       db.dialect().likeNoCase(QStringLiteral("BF_bm")) + QStringLiteral(" ORDER BY BF_bm"),
                                   {kRoomOccupied, session.workstation.areaCode, Dialect::containsPattern(search)}))
        rooms.push_back({row.text(QStringLiteral("BF_bm")), row.text(QStringLiteral("Bf_Remark"))});
    return rooms;
}

// BF_zsp <> BF_bm leaves out the head, so an empty result marks a lone room; AddToMergeTree and
// ChooseSplitGroup rely on that.
std::vector<GroupNode> GroupMembers(Database& db, const Session& session, const QString& group) {
    std::vector<GroupNode> members;
    for (const Row& row : db.query(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_zsp = ? AND BF_zsp <> BF_bm AND BF_Status = ? "
                                                  "AND BF_syd = ? ORDER BY BF_bm"),
                                   {group, kRoomOccupied, session.workstation.areaCode}))
        members.push_back({row.text(QStringLiteral("BF_bm")), group});
    return members;
}

// The flag in the result tells whether the tree changed: a declined question is a success with
// false. An empty tree takes in the first room's group without asking. Later a lone room is added
// directly, and a room of a larger group only after the operator agrees to bring the whole group.
TreeChange AddToMergeTree(Database& db, const Session& session, Prompter& prompter, MergeTree& tree, const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return {OpResult::failure(kNothingToMergeText), false};
    if (tree.contains(code))
        return {OpResult::failure(QStringLiteral("该房间已经在合并区！")), false};
    const auto row = openRoom(db, session, code);
    if (!row)
        return {OpResult::failure(kNothingToMergeText), false};
    const QString group = keyOf(*row);
    if (tree.empty()) {
        addGroup(db, session, tree, group);
        return {OpResult::success(), true};
    }
    if (group == code && GroupMembers(db, session, group).empty()) {
        addNode(tree, {code, code});
        return {OpResult::success(), true};
    }
    if (!prompter.question(kWholeGroupQuestion))
        return {OpResult::success(), false};
    addGroup(db, session, tree, group);
    return {OpResult::success(), true};
}

// Works from a copy, since the tree is emptied first, and drops rooms no longer open in this area.
// If 102 has left 101 for 105, then 101 returns with its remaining members and 102 brings in the
// group of 105.
void RebuildMergeTree(Database& db, const Session& session, MergeTree& tree) {
    const std::vector<GroupNode> shown = tree.nodes;
    tree.nodes.clear();
    for (const GroupNode& node : shown) {
        if (tree.contains(node.room))
            continue;
        if (const auto row = openRoom(db, session, node.room))
            addGroup(db, session, tree, keyOf(*row));
    }
}

MergeOutcome MergeRooms(Database& db, const Session& session, Prompter& prompter, MergeTree& tree) {
    if (OpResult right = RequirePermission(session, kMergeRoomsRight); !right)
        return failed(right.message);
    MergeOutcome outcome;
    // A single node has nothing to join: this counts as done, with no question asked and no rooms
    // listed.
    if (tree.nodes.size() <= 1) {
        outcome.done = true;
        return outcome;
    }
    if (!prompter.question(QStringLiteral("真的要合并右边一组房间吗？")))
        return outcome;
    const QString root = tree.root();
    QStringList rooms;
    QStringList groups;
    for (const GroupNode& node : tree.nodes) {
        rooms << node.room;
        if (!groups.contains(node.group))
            groups << node.group;
    }
    try {
        RunWriteTransaction(db, [&] {
            LockRoomGroups(db, rooms, groups);
            PauseAfterLock("MergeRooms");
            Params params{kRoomOccupied, session.workstation.areaCode};
            const QString in = CodesIn(QStringLiteral("BF_bm"), rooms, params);
            std::map<QString, QString> now;
            for (const Row& row : db.query(QStringLiteral("SELECT BF_bm, BF_zsp FROM BFH WHERE BF_Status = ? AND BF_syd = ? AND ") + in,
                                           params))
                now[row.text(QStringLiteral("BF_bm"))] = keyOf(row);
            // A node must still be open under the group it was shown in, or the merge would differ
            // from what the operator agreed to.
            for (const GroupNode& node : tree.nodes) {
                const auto it = now.find(node.room);
                if (it == now.end() || it->second != node.group)
                    throw StaleNode();
            }
            // Checked here although MoveGroup tests its destination as well: its runtime_error
            // would end in the general handler, which does not rebuild the tree.
            if (now[root] != root)
                throw StaleNode();
            for (const QString& group : groups)
                if (group != root)
                    MoveGroup(db, group, root);
        });
    } catch (const StaleNode& error) {
        // This handler must precede the one for std::exception, which would catch StaleNode too.
        // The rebuilt tree gives the operator the current groups for another try.
        LogFailure(QStringLiteral("MergeRooms"), error);
        RebuildMergeTree(db, session, tree);
        return failed(kOperationFailedText);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("MergeRooms"), error);
        return failed(kOperationFailedText);
    }
    outcome.done = true;
    outcome.rooms = rooms;
    return outcome;
}

// A member leads to its head, and a head with members to itself: with 102 under 101, both codes
// give 101. A lone room is refused.
SplitChoice ChooseSplitGroup(Database& db, const Session& session, const QString& typed) {
    if (typed.trimmed().isEmpty())
        return {OpResult::failure(QStringLiteral("请输入要拆分的房间号！")), {}};
    const auto row = openRoom(db, session, StoredRoomCode(db, typed));
    if (!row)
        return {OpResult::failure(QStringLiteral("该号不存在或没有发出！")), {}};
    const QString code = row->text(QStringLiteral("BF_bm"));
    const QString group = keyOf(*row);
    if (group != code || !GroupMembers(db, session, code).empty())
        return {OpResult::success(), group};
    return {OpResult::failure(QStringLiteral("该房间号不需要拆分！")), {}};
}

MergeOutcome SplitRooms(Database& db, const Session& session, Prompter& prompter, const QString& group, const QStringList& rooms) {
    if (OpResult right = RequirePermission(session, kSplitRoomsRight); !right)
        return failed(right.message);
    return split(db, session, prompter, group, rooms);
}

// Runs the same split without asking for kSplitRoomsRight; the question and the check under the
// lock still apply.
MergeOutcome SplitCheckoutRooms(Database& db, const Session& session, Prompter& prompter, const QString& group,
                                const QStringList& rooms) {
    return split(db, session, prompter, group, rooms);
}

}  // namespace qarvo
