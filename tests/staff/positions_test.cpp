/*
 * Checks the tree of staff positions kept in the Zwjb table: how new codes are numbered, which
 * employees a node lists, and when an add, rename or delete is refused. The tests go through the
 * position and employee functions, then read the table back with plain SQL, so the stored rows are
 * checked as well as the returned results. Codes follow the highest id, so the order of the adds
 * within a test decides the codes it expects.
 */
#include "staff/employees.h"
#include "staff/positions.h"
#include "staff_fixture.h"
#include "support/field_list.h"

using namespace qarvo;

namespace {

// The staff numbers keep the order of the rows, so comparing them checks the sorting too.
QStringList codes(const std::vector<EmployeeRow>& rows) { return test::FieldList(rows, &EmployeeRow::staffNo); }

}  // namespace

class PositionsTest : public test::StaffTest {
protected:
    // With |asChild| the new position goes under |selected|, otherwise beside it under the same
    // parent. EXPECT is used because ASSERT cannot leave a function that returns a value; after a
    // failed add the test goes on.
    Position add(const QString& selected, bool asChild) {
        const PositionAdded added = AddPosition(db(), session, selected, asChild);
        EXPECT_TRUE(added.result.ok) << added.result.message.toStdString();
        return added.position;
    }
    // The ASSERT leaves only this helper, so a failed save is reported but the calling test
    // continues.
    void addEmployee(const QString& staffNo, const QString& position) {
        Employee e;
        e.staffNo = staffNo;
        e.name = QStringLiteral("员工") + staffNo;
        e.position = position;
        ASSERT_TRUE(SaveEmployee(db(), session, EntryMode::Add, e, {}).result.ok);
    }
    // The root has no row of its own, so an untouched table counts 3.
    int positionCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Zwjb")).toInt(); }
};

TEST_P(PositionsTest, NewCodesCarryTheHighestIdAndTheParentsCode) {
    // Built-in JS, FW, QT hold ids 1 to 3.
    const Position top = add(kPositionRootCode, true);
    // The highest id is 3, written as four digits in front of the parent's code. This row then
    // takes id 4, which gives its sibling 0004.
    EXPECT_EQ(top.code, QStringLiteral("0003ZWJB"));
    EXPECT_EQ(top.parent, kPositionRootCode);
    EXPECT_EQ(top.depth, 0);
    EXPECT_EQ(top.name, QStringLiteral("职务类别"));
    EXPECT_EQ(top.typeNo, QStringLiteral("0003"));  // after the built-in 0000-0002
    EXPECT_EQ(add(top.code, false).code, QStringLiteral("0004ZWJB"));
    add(top.code, false);
    add(top.code, false);  // highest id is now 7

    const Position child = add(top.code, true);
    // The parent's whole code is kept, so codes grow by four digits per level: 0007 + 0003ZWJB.
    EXPECT_EQ(child.code, QStringLiteral("00070003ZWJB"));
    EXPECT_EQ(child.depth, 1);
    // Type numbers run on across parents: the top position and its three siblings took 0003 to
    // 0006.
    EXPECT_EQ(child.typeNo, QStringLiteral("0007"));
    const auto stored = db().queryOne(QStringLiteral("SELECT * FROM Zwjb WHERE kinid = ?"), {child.code});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text(QStringLiteral("Parent")), top.code);
    EXPECT_EQ(stored->text(QStringLiteral("sign")), QStringLiteral("1"));
    EXPECT_EQ(stored->integer(QStringLiteral("leve")), 1);

    // Selecting a node lists its whole subtree; the root lists everybody.
    addEmployee(QStringLiteral("001"), top.code);
    // The child has to exist before 001 is put on its parent, since a position with employees
    // takes no new children.
    addEmployee(QStringLiteral("002"), child.code);
    addEmployee(QStringLiteral("003"), QStringLiteral("FW"));
    EXPECT_EQ(codes(EmployeesUnder(db(), top.code)), (QStringList{"001", "002"}));
    EXPECT_EQ(codes(EmployeesUnder(db(), child.code)), (QStringList{"002"}));
    EXPECT_EQ(codes(EmployeesUnder(db(), kPositionRootCode)), (QStringList{"001", "002", "003"}));

    // Only leaves can be held.
    QStringList leaves;
    for (const Position& p : LeafPositions(db()))
        leaves << p.code;
    EXPECT_FALSE(leaves.contains(top.code));
    EXPECT_TRUE(leaves.contains(child.code));
    EXPECT_TRUE(leaves.contains(QStringLiteral("JS")));
}

// A deleted position's code must not come back while anything still names it: the new position
// would silently take over its commission plans, card-sale rules or employees.
TEST_P(PositionsTest, ADeletedCodeStillNamedElsewhereIsNeverReused) {
    struct Case {
        const char* label;
        const char* sql;  // names the deleted code 0004JS, or a code under another parent
        // Expected both from asking for the next code and from really adding the position.
        const char* expected;
    };
    // After the delete the highest id is 4 again, so 0004JS would be next. A row naming it pushes
    // the number to 5, and 00120003ZWJB pushes it to 13, because the leading number counts
    // whatever parent follows it.
    const Case cases[] = {
        {"nothing names it", nullptr, "0004JS"},
        {"commission plan", "INSERT INTO Ygtcfa (tclbbm, tccode, TCKhLB) VALUES ('0004JS', '0001', '0000')", "0005JS"},
        {"card-sale rule", "INSERT INTO Card_Tcsz (Cardzw, Carddj, Cardsj, Cardlb) VALUES ('0004JS', '0000', 'x', 'y')", "0005JS"},
        {"employee", "INSERT INTO ygzl (yggh, ygxm, ygzw) VALUES ('900', 'a', '0004JS')", "0005JS"},
        {"commission line", "INSERT INTO Ygtcmx (tczdh, Tczwjb) VALUES ('2403050000', '0004JS')", "0005JS"},
        {"code under another parent", "INSERT INTO Ygtcfa (tclbbm, tccode, TCKhLB) VALUES ('00120003ZWJB', '1', '0')", "0013JS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Codes follow the ids, so every case starts from the built-in rows of a new database.
        test::TestDatabase fresh(GetParam());
        Database& d = fresh.db();
        // The fixture's add() writes to the fixture's own database, so the fresh one needs its own
        // helper. The codes asserted below also catch a failed add.
        auto addUnder = [&](const QString& selected, bool asChild) {
            return AddPosition(d, session, selected, asChild).position.code;
        };
        const QString first = addUnder(QStringLiteral("JS"), true);
        ASSERT_EQ(first, QStringLiteral("0003JS"));
        ASSERT_EQ(addUnder(first, false), QStringLiteral("0004JS"));
        if (c.sql)
            d.exec(QString::fromUtf8(c.sql));
        // Deleted by SQL because DeletePosition refuses a position that still has employees, which
        // the employee case needs.
        d.exec(QStringLiteral("DELETE FROM Zwjb WHERE kinid = '0004JS'"));

        // Asking does not use the code up: the add that follows must get the same one.
        EXPECT_EQ(NextPositionCode(d, QStringLiteral("JS")), QString::fromUtf8(c.expected));
        EXPECT_EQ(addUnder(first, false), QString::fromUtf8(c.expected));
    }
}

TEST_P(PositionsTest, TreeRefusals) {
    const Position staff = add(QStringLiteral("QT"), true);
    const Position cashier = add(staff.code, true);
    addEmployee(QStringLiteral("001"), cashier.code);
    const int before = positionCount();

    struct Case {
        const char* label;
        OpResult result;
        const char* message;
    };
    // All the calls run here, in the order listed, before the loop starts. The loop only compares
    // the kept results, and the checks after it cover the combined effect.
    const Case cases[] = {
        {"child under a node with employees", AddPosition(db(), session, cashier.code, true).result,
         "当前目录已经存在员工资料,不能再添加子目录！"},
        {"sibling of the root", AddPosition(db(), session, kPositionRootCode, false).result, ""},
        {"rename root", RenamePosition(db(), session, kPositionRootCode, QStringLiteral("x")), "系统默认的目录不能被修改！"},
        {"rename built-in", RenamePosition(db(), session, QStringLiteral("JS"), QStringLiteral("x")), "系统默认的目录不能被修改！"},
        {"delete root", DeletePosition(db(), session, kPositionRootCode, prompter), "系统默认的目录不能被删除！"},
        {"delete built-in", DeletePosition(db(), session, QStringLiteral("FW"), prompter), "系统默认的目录不能被删除！"},
        {"delete with children", DeletePosition(db(), session, staff.code, prompter), "请删除当前目录下的分类！"},
        {"delete with employees", DeletePosition(db(), session, cashier.code, prompter), "请删除列表的员工信息后再删除此目录！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(positionCount(), before);
    EXPECT_TRUE(prompter.shown.isEmpty());  // refused before any question
    // The row count cannot reveal a rename, so the built-in name is read back as well.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT kindname FROM Zwjb WHERE kinid = 'JS'")).toString(), QStringLiteral("技师"));
}

TEST_P(PositionsTest, RenameAndDelete) {
    const Position p = add(QStringLiteral("JS"), true);
    // The name is stored without its surrounding spaces, as the query below shows.
    EXPECT_TRUE(RenamePosition(db(), session, p.code, QStringLiteral("  足疗技师 ")).ok);
    EXPECT_FALSE(RenamePosition(db(), session, p.code, QStringLiteral("  ")).ok);  // empty edit is dropped
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT kindname FROM Zwjb WHERE kinid = ?"), {p.code}).toString(),
              QStringLiteral("足疗技师"));

    prompter.answer(false);
    EXPECT_FALSE(DeletePosition(db(), session, p.code, prompter).ok);
    // Only the code is passed in, so the question shows the stored new name, not the one still
    // held in |p|.
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除 足疗技师 吗？"));
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM Zwjb WHERE kinid = ?"), {p.code}));
    prompter.answer(true);
    EXPECT_TRUE(DeletePosition(db(), session, p.code, prompter).ok);
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM Zwjb WHERE kinid = ?"), {p.code}));
}

TEST_P(PositionsTest, WithoutTheEmployeeRightNothingChanges) {
    // Added with the fixture's session. It is not built-in and has no children or employees, so
    // only the missing right can stop the calls below.
    const Position p = add(QStringLiteral("JS"), true);
    Session clerk;
    clerk.operatorNo = QStringLiteral("007");
    // With yes as the fallback answer, a delete that got past the rights check would go through
    // and change the count.
    prompter.fallback = true;
    EXPECT_EQ(AddPosition(db(), clerk, QStringLiteral("JS"), true).result.message, kNoRightText);
    EXPECT_EQ(RenamePosition(db(), clerk, p.code, QStringLiteral("x")).message, kNoRightText);
    EXPECT_EQ(DeletePosition(db(), clerk, p.code, prompter).message, kNoRightText);
    // The three built-in positions plus |p|.
    EXPECT_EQ(positionCount(), 4);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT kindname FROM Zwjb WHERE kinid = ?"), {p.code}).toString(), kNewPositionName);
}

// TEST_P bodies run only for the parameters instantiated here; the code above hands that value to
// TestDatabase through GetParam().
INSTANTIATE_ENGINES(PositionsTest);
