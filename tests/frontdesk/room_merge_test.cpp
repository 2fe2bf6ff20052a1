/*
 * Covers joining occupied rooms into one group and splitting them off again. A MergeTree is filled
 * room by room, its first node being the future main room, and MergeRooms then writes that room's
 * key into the rooms, lines and occupation records of the others. The tree is a copy of what the
 * database said when a room was added, so both directions are also tried with data that has
 * changed since. Refusals and failures are proved by equal snapshots.
 */
#include "data/messages.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_merge.h"
#include "frontdesk/room_operations_fixture.h"
#include "support/db_snapshot.h"
#include "support/refused_writes.h"

using namespace qarvo;

namespace {

class RoomMergeTest : public test::RoomOperationsTest {
protected:
    // Flattens the tree in node order; the node at index 0 is the root and gets the 主 mark, the
    // others 次.
    QStringList texts(const MergeTree& tree) {
        QStringList out;
        for (size_t i = 0; i < tree.nodes.size(); ++i)
            out << NodeText(tree.nodes[i].room, i == 0);
        return out;
    }
    TreeChange add(MergeTree& tree, const char* room) {
        return AddToMergeTree(db(), session, prompter, tree, QString::fromLatin1(room));
    }
};

// The steps share one tree, so each expected list builds on the one before. The group question
// comes up only for 105, which would bring 104 along; a room that stands alone, such as a6 or 103,
// is added without asking.
TEST_P(RoomMergeTest, TheTreeTakesWholeGroupsAndEachRoomOnce) {
    openGroup({"101", "102"});
    openGroup({"104", "105"});
    checkIn(QStringLiteral("103"));
    checkIn(QStringLiteral("a6"));
    struct Step {
        const char* room;
        std::optional<bool> answer;  // the group question, when it is asked
        QString message;
        QStringList tree;
    };
    const Step steps[] = {
        // A member first: its main room becomes the root, the chosen room among the members.
        {"102", std::nullopt, {}, {"101(主)", "102(次)"}},
        {"a6", std::nullopt, {}, {"101(主)", "102(次)", "a6(次)"}},
        {" A6 ", std::nullopt, QStringLiteral("该房间已经在合并区！"), {"101(主)", "102(次)", "a6(次)"}},
        {"105", false, {}, {"101(主)", "102(次)", "a6(次)"}},
        {"105", true, {}, {"101(主)", "102(次)", "a6(次)", "104(次)", "105(次)"}},
        {"103", std::nullopt, {}, {"101(主)", "102(次)", "a6(次)", "104(次)", "105(次)", "103(次)"}},
        {"", std::nullopt, QStringLiteral("没有要合并的房间！"), {"101(主)", "102(次)", "a6(次)", "104(次)", "105(次)", "103(次)"}},
    };
    MergeTree tree;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.room) + (s.answer ? (*s.answer ? " yes" : " no") : ""));
        // Cleared before each step so that the size checked below counts the questions of this
        // step alone.
        prompter.shown.clear();
        // Queued before the call, because the question is asked and answered inside
        // AddToMergeTree.
        if (s.answer)
            prompter.answer(*s.answer);
        // " A6 " is recognised as a6, so blanks and case are ignored when looking for a duplicate.
        // Answering no to the group question is not an error: the message stays empty and the tree
        // keeps its rooms.
        const TreeChange change = add(tree, s.room);
        EXPECT_EQ(change.result.message, s.message);
        EXPECT_EQ(texts(tree), s.tree);
        EXPECT_EQ(prompter.shown.size(), s.answer ? 1 : 0);
    }
    EXPECT_EQ(tree.rootLine(), QStringLiteral("合并的主房间：101"));

    const MergeOutcome merged = MergeRooms(db(), session, prompter, tree);
    ASSERT_TRUE(merged.done) << merged.result.message.toStdString();
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要合并右边一组房间吗？"));
    test::ExpectGroupInvariants(db());
    // The former head 104 must give up its key as well, and 105 must not stay behind with the old
    // one.
    for (const char* room : {"101", "102", "103", "104", "105", "a6"})
        EXPECT_EQ(keyOf(room), QStringLiteral("101")) << room;
}

TEST_P(RoomMergeTest, MergeMovesLinesAndRecordsAndAStaleNodeRebuildsTheTree) {
    openGroup({"101", "102"});
    openGroup({"104", "105"});
    book(QStringLiteral("102"), QStringLiteral("TEA"));
    book(QStringLiteral("105"), QStringLiteral("CIG"));
    MergeTree tree;
    add(tree, "101");
    add(tree, "104");
    // Keeps the tree as first shown, since MergeRooms may rebuild the one it is given; the copy
    // must still have its four nodes at the end.
    const MergeTree shown = tree;

    // Another workstation splits 105 off after the tree was shown.
    ASSERT_TRUE(SplitRooms(db(), session, prompter, QStringLiteral("104"), {QStringLiteral("105")}).done);
    // Taken after the split, so that it shows whether the stale attempt wrote anything.
    const QStringList before = test::DatabaseSnapshot(db());
    // The tree still has 105 under the key 104, while the database now has it as its own head. The
    // merge is refused and the tree is loaded again in place.
    const MergeOutcome stale = MergeRooms(db(), session, prompter, tree);
    EXPECT_FALSE(stale.done);
    EXPECT_EQ(stale.result.message, kOperationFailedText);
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    EXPECT_EQ(texts(tree), (QStringList{"101(主)", "102(次)", "104(次)", "105(次)"}));
    // The displayed texts are the same before and after the rebuild; only the group stored in the
    // node reveals that it was refreshed.
    EXPECT_EQ(tree.nodes.back().group, QStringLiteral("105"));

    // The same tree object is used again without adding anything, so the rebuilt content must be
    // enough for the merge to succeed.
    const MergeOutcome merged = MergeRooms(db(), session, prompter, tree);
    ASSERT_TRUE(merged.done) << merged.result.message.toStdString();
    test::ExpectGroupInvariants(db());
    EXPECT_EQ(lineKeys("105"), QStringList{QStringLiteral("101")});
    EXPECT_EQ(recordKey("104"), QStringLiteral("101"));
    EXPECT_EQ(shown.nodes.size(), 4u);
}

// The attempts fail at three successive stages: the missing right, the operator's no, and a
// database that rejects the write.
TEST_P(RoomMergeTest, RefusedOrFailedMergesChangeNothing) {
    openGroup({"101", "102"});
    checkIn(QStringLiteral("103"));
    // Without a line in 103 the merge would have no Tlbxf row to change for that room, and the
    // refusal set up below would not be hit.
    book(QStringLiteral("103"), QStringLiteral("TEA"));
    MergeTree tree;
    add(tree, "101");
    add(tree, "103");
    test::RefuseChanges(db(), QStringLiteral("Tlbxf"), QStringLiteral("fth"));
    test::Refuse(db(), QStringLiteral("103"));
    const QStringList before = test::DatabaseSnapshot(db());

    session.permissions.clear();
    EXPECT_EQ(MergeRooms(db(), session, prompter, tree).result.message, kNoRightText);
    session.permissions.grant(kMergeRoomsRight);
    // Answers the first call only. The second one gets past the question and fails in the
    // database, as its message shows.
    prompter.answer(false);
    EXPECT_FALSE(MergeRooms(db(), session, prompter, tree).done);
    const MergeOutcome failed = MergeRooms(db(), session, prompter, tree);
    EXPECT_FALSE(failed.done);
    EXPECT_EQ(failed.result.message, kOperationFailedText);
    // Rooms, lines and records are written in several steps, so equality here means that a failure
    // in one of them undoes the others.
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    EXPECT_EQ(tree.nodes.size(), 3u);
    test::AllowChanges(db(), QStringLiteral("Tlbxf"));

    MergeTree single;
    add(single, "103");
    EXPECT_TRUE(MergeRooms(db(), session, prompter, single).done);  // nothing to merge: the window closes
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);
}

TEST_P(RoomMergeTest, TheSplitEntryFindsTheGroup) {
    openGroup({"101", "102"});
    checkIn(QStringLiteral("103"));
    struct Case {
        const char* typed;
        QString message;
        QString group;
    };
    // A free room and an unknown one get the same message, while 103 is in use but has no partner
    // to be split from. A member and the main room both lead to the key of the main room.
    const Case cases[] = {
        {" ", QStringLiteral("请输入要拆分的房间号！"), {}},
        {"104", QStringLiteral("该号不存在或没有发出！"), {}},
        {"999", QStringLiteral("该号不存在或没有发出！"), {}},
        {"103", QStringLiteral("该房间号不需要拆分！"), {}},
        {"102", {}, QStringLiteral("101")},
        {"101", {}, QStringLiteral("101")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const SplitChoice choice = ChooseSplitGroup(db(), session, QString::fromLatin1(c.typed));
        EXPECT_EQ(choice.result.message, c.message);
        EXPECT_EQ(choice.group, c.group);
    }
    const std::vector<GroupNode> members = GroupMembers(db(), session, QStringLiteral("101"));
    // The main room is left out of the members, so a group of two yields one node.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].room, QStringLiteral("102"));
}

TEST_P(RoomMergeTest, SplitRoomsHeadThemselvesWithTheirLinesAndRecords) {
    openGroup({"101", "102", "103"});
    book(QStringLiteral("102"), QStringLiteral("TEA"));
    using Split = MergeOutcome (*)(Database&, const Session&, Prompter&, const QString&, const QStringList&);
    // Both entry points have the same signature and must leave the same result; they differ in the
    // right they require.
    const std::pair<const char*, Split> ways[] = {{"split", &SplitRooms}, {"room view", &SplitCheckoutRooms}};
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        session.permissions.clear();  // the room view needs no right
        // Compared as std::string, because == on two const char* would compare addresses.
        if (std::string(name) == "split")
            session.permissions.grant(kSplitRoomsRight);
        const MergeOutcome outcome = way(db(), session, prompter, QStringLiteral("101"), {QStringLiteral("102")});
        ASSERT_TRUE(outcome.done) << outcome.result.message.toStdString();
        EXPECT_EQ(prompter.last(), QStringLiteral("确认需要拆分左边区域的房间吗？"));
        test::ExpectGroupInvariants(db());
        EXPECT_EQ(keyOf("102"), QStringLiteral("102"));
        EXPECT_EQ(lineKeys("102"), QStringList{QStringLiteral("102")});
        EXPECT_EQ(recordKey("102"), QStringLiteral("102"));
        // Splitting one member must leave the rest of the group under its old head.
        EXPECT_EQ(keyOf("103"), QStringLiteral("101"));
        // Puts 102 back so that the second way starts from the same group of three. The right is
        // granted again because the loop cleared all of them.
        session.permissions.grant(kMergeRoomsRight);
        MergeTree tree;
        add(tree, "101");
        add(tree, "102");
        ASSERT_TRUE(MergeRooms(db(), session, prompter, tree).done);
    }
}

TEST_P(RoomMergeTest, RefusedStaleOrFailedSplitsChangeNothing) {
    openGroup({"101", "102", "103"});
    checkIn(QStringLiteral("104"));
    // Makes the database reject a change to the occupation record of 103, which only the last case
    // touches.
    test::RefuseChanges(db(), QStringLiteral("TBFXf"), QStringLiteral("BFbm"));
    test::Refuse(db(), QStringLiteral("103"));
    const QStringList before = test::DatabaseSnapshot(db());
    struct Case {
        const char* name;
        QStringList rooms;
        bool right;
        QString message;
    };
    // The last case lists 102 before 103, so a split that had already written 102 when 103 fails
    // must take it back. Room 104 is occupied but not in this group, as if it had left since the
    // list was shown.
    const Case cases[] = {
        {"no right", {"102"}, false, kNoRightText},
        {"nothing listed", {}, true, QStringLiteral("没有发现要拆分的房间！")},
        {"the main room", {"101"}, true, kSplitFailedText},
        {"left the group", {"104"}, true, kSplitFailedText},
        {"database refuses", {"102", "103"}, true, kSplitFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.permissions.clear();
        if (c.right)
            session.permissions.grant(kSplitRoomsRight);
        const MergeOutcome outcome = SplitRooms(db(), session, prompter, QStringLiteral("101"), c.rooms);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.result.message, c.message);
        EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    }
    test::AllowChanges(db(), QStringLiteral("TBFXf"));
    // Finds rooms by part of their code, and only those in use: 105 also contains a 0 but is not
    // checked in, so 101 to 104 make four. For "04" only 104 is left.
    EXPECT_EQ(MergeCandidates(db(), session, QStringLiteral("0")).size(), 4u);
    EXPECT_EQ(MergeCandidates(db(), session, QStringLiteral("04")).size(), 1u);
}

INSTANTIATE_ENGINES(RoomMergeTest);

}  // namespace
