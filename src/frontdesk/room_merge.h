#pragma once
// Merging open rooms into one checkout group ("合并房间[\]"), splitting rooms off a group again
// ("拆分房间[~ ]") and the checkout's room view. The trees the windows show are built here.

#include "data/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

inline const QString kMergeRoomsRight = QStringLiteral("hbsp");
inline const QString kSplitRoomsRight = QStringLiteral("cfsp");

inline const QString kSplitFailedText = QStringLiteral("拆分房间失败！");
inline const QString kRootNotSplitText = QStringLiteral("主房间不能被拆分！");

// A room of a tree and the group key it was shown with, so a stale node is noticed.
struct GroupNode {
    QString room;
    QString group;
};

// The right side of the merge window: a main room (the root) and the rooms to merge into it.
struct MergeTree {
    std::vector<GroupNode> nodes;  // nodes[0] is the root
    bool empty() const { return nodes.empty(); }
    QString root() const { return nodes.empty() ? QString() : nodes.front().room; }
    bool contains(const QString& room) const;  // letters in any case
    // The red line above the tree: "合并的主房间：" + the root.
    QString rootLine() const;
};

// The text a tree node shows: code + "(主)" for the root, code + "(次)" for the others.
QString NodeText(const QString& room, bool root);

struct OpenRoom {
    QString code;
    QString remark;
};

// Occupied rooms of the workstation's area whose code contains |search| (any case).
std::vector<OpenRoom> MergeCandidates(Database& db, const Session& session, const QString& search);

// Occupied rooms of the area in group |group| other than its main room, in room-code order.
std::vector<GroupNode> GroupMembers(Database& db, const Session& session, const QString& group);

struct TreeChange {
    OpResult result;
    bool added = false;  // false also when the operator declined the question
};

// Adds the room |typed| (from the grid) to the tree: an empty tree takes the room's whole group
// with its main room as root; a later room brings its whole group when the operator agrees.
TreeChange AddToMergeTree(Database& db, const Session& session, Prompter& prompter, MergeTree& tree,
                          const QString& typed);

struct MergeOutcome {
    OpResult result;
    bool done = false;      // merged, or nothing to merge: the window closes
    QStringList rooms;      // the rooms whose group changed
};

// Needs the merge right. Asks "真的要合并右边一组房间吗？" and moves every group of the tree, as
// it is now, to the root. A node that is no longer occupied or no longer in the group it was
// shown with gives "操作失败！" and the tree is rebuilt from what is there now.
MergeOutcome MergeRooms(Database& db, const Session& session, Prompter& prompter, MergeTree& tree);

// Rebuilds the tree from the current groups of its rooms that are still open.
void RebuildMergeTree(Database& db, const Session& session, MergeTree& tree);

struct SplitChoice {
    OpResult result;
    QString group;  // the group the split window shows
};

// The split entry: the group of room |typed|, or its refusal.
SplitChoice ChooseSplitGroup(Database& db, const Session& session, const QString& typed);

// Needs the split right. Asks "确认需要拆分左边区域的房间吗？" and makes each of |rooms| head
// its own group again, with its pending lines and occupation record. A room no longer in |group|
// gives "拆分房间失败！".
MergeOutcome SplitRooms(Database& db, const Session& session, Prompter& prompter, const QString& group,
                        const QStringList& rooms);

// The checkout's room view: the same split, open to whoever may check out.
MergeOutcome SplitCheckoutRooms(Database& db, const Session& session, Prompter& prompter, const QString& group,
                                const QStringList& rooms);

}  // namespace qarvo
