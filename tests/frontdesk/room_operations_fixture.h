#pragma once
// Five open-able rooms of one area, rooms checked in and merged through the desk's own operations.

#include "billing/settlement_fixture.h"
#include "frontdesk/room_merge.h"
#include "support/group_invariants.h"

#include <initializer_list>

namespace qarvo::test {

class RoomOperationsTest : public SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_Status, BF_syd) VALUES "
                                 "('104', '104', '001', 0, '0000'), ('105', '105', '001', 0, '0000'), ('a6', 'a6', '001', 0, '0000')"));
        db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '普通间')"));
        for (const char* right : {"spgh", "sptd", "hbsp", "cfsp", "qt_rj"})
            session.permissions.grant(QString::fromLatin1(right));
    }

    // Checks the rooms in and merges them into one group headed by the first.
    void openGroup(std::initializer_list<const char*> rooms) {
        MergeTree tree;
        for (const char* room : rooms) {
            checkIn(QString::fromLatin1(room));
            ASSERT_TRUE(AddToMergeTree(db(), session, prompter, tree, QString::fromLatin1(room)).added);
        }
        if (rooms.size() > 1)
            ASSERT_TRUE(MergeRooms(db(), session, prompter, tree).done);
        ExpectGroupInvariants(db());
    }

    QString keyOf(const char* room) {
        return db().scalar(QStringLiteral("SELECT BF_zsp FROM BFH WHERE BF_bm = ?"), {QString::fromLatin1(room)}).toString().trimmed();
    }
    int stateOf(const char* room) {
        return db().scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {QString::fromLatin1(room)}).toInt();
    }
    // Group keys of the rooms' pending lines and occupation records, each distinct key once.
    QStringList lineKeys(const char* room) {
        QStringList keys;
        for (const Row& row : db().query(QStringLiteral("SELECT DISTINCT xfhb FROM Tlbxf WHERE fth = ?"), {QString::fromLatin1(room)}))
            keys << row.text(QStringLiteral("xfhb"));
        return keys;
    }
    QString recordKey(const char* room) {
        return db().scalar(QStringLiteral("SELECT Bfsph FROM TBFXf WHERE BFbm = ?"), {QString::fromLatin1(room)}).toString().trimmed();
    }
};

}  // namespace qarvo::test
