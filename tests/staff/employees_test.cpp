/*
 * Checks how employees and their photos are added, changed, deleted, searched and loaded, on each
 * database engine the suite is instantiated for. Most tests start from the record built by
 * zhang(), store it through save(), and then read the tables ygzl and ygzl_pic directly, so a
 * fault in the reading functions cannot hide one in the saving. The employee row and the photo
 * live in separate tables, and several tests are about keeping them in step: they are saved
 * together or not at all, yet deleting an employee leaves the photo behind.
 */
#include "admin/dictionary.h"
#include "data/settings_file.h"
#include "staff/employees.h"
#include "staff_fixture.h"

#include <QFile>

using namespace qarvo;

namespace {

// Both constants share their leading bytes, which the JPEG check accepts, and differ in the text
// after them, so a comparison tells which one is stored.
const QByteArray kJpeg = QByteArray::fromHex("FFD8FFE000104A46494600") + QByteArray("picture one");
const QByteArray kOtherJpeg = QByteArray::fromHex("FFD8FFE000104A46494600") + QByteArray("picture two");

}  // namespace

class EmployeesTest : public test::StaffTest {
protected:
    // The blanks around the mobile number are there to show trimming. Initials, birth date and
    // state stay unset, so saving has to derive them, default them or leave them NULL.
    Employee zhang() {
        Employee e;
        e.staffNo = QStringLiteral("001");
        e.name = QStringLiteral("张三");
        e.position = QStringLiteral("JS");
        e.sex = QStringLiteral("男");
        e.mobile = QStringLiteral(" 13800000000 ");
        return e;
    }
    // Without a photo argument a default PhotoChange is passed, the case of an operator who did
    // not touch the picture.
    EmployeeSaved save(EntryMode mode, const Employee& e, const PhotoChange& photo = {}) {
        return SaveEmployee(db(), session, mode, e, photo);
    }
    QVariant photoOf(const QString& staffNo) {
        return db().scalar(QStringLiteral("SELECT Ghpic FROM ygzl_pic WHERE ghid = ?"), {staffNo});
    }
    // Dereferences the row unchecked, so the number has to exist.
    Row stored(const QString& staffNo) { return *db().queryOne(QStringLiteral("SELECT * FROM ygzl WHERE yggh = ?"), {staffNo}); }
};

TEST_P(EmployeesTest, AddStoresTheRecordWithPinyinAndDispatchDefaults) {
    // An empty table proposes 000; once 001 is stored the proposal moves on to 002.
    EXPECT_EQ(ProposeStaffNumber(db()), QStringLiteral("000"));
    ASSERT_TRUE(save(EntryMode::Add, zhang()).result.ok);
    EXPECT_EQ(ProposeStaffNumber(db()), QStringLiteral("002"));

    const Row r = stored(QStringLiteral("001"));
    // zhang() gives no initials, so ZS comes from the name 张三.
    EXPECT_EQ(r.text(QStringLiteral("ygjp")), QStringLiteral("ZS"));
    EXPECT_EQ(r.value(QStringLiteral("ygphone")).toString(), QStringLiteral("13800000000"));  // trimmed
    EXPECT_EQ(r.text(QStringLiteral("ygStatus")), QStringLiteral("闲"));
    EXPECT_EQ(r.integer(QStringLiteral("ygpxid")), 1);
    EXPECT_EQ(r.text(QStringLiteral("dqzt")), QStringLiteral("正常"));
    EXPECT_EQ(r.text(QStringLiteral("zjr")), QStringLiteral("超级用户"));
    // The creation stamp is the pinned database time, which is why it can be compared to the
    // second.
    EXPECT_EQ(r.dateTime(QStringLiteral("zjsj")), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    EXPECT_TRUE(r.isNull(QStringLiteral("ygsr")));

    // Initials typed by the operator are kept; a birth date is a whole day.
    Employee li = zhang();
    li.staffNo = QStringLiteral("002");
    li.name = QStringLiteral("李四");
    // Differs from LS, which the name alone would give, so a derived value overwriting the typed
    // one would show.
    li.initials = QStringLiteral("LS4");
    li.birth = QDate(1990, 7, 1);
    ASSERT_TRUE(save(EntryMode::Add, li).result.ok);
    const std::optional<EmployeeRow> found = FindEmployee(db(), QStringLiteral("002"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->initials, QStringLiteral("LS4"));
    EXPECT_EQ(found->birth, QDate(1990, 7, 1));
    // The record stores the code JS; the caption is looked up when the employee is read.
    EXPECT_EQ(found->positionName, QStringLiteral("技师"));
}

TEST_P(EmployeesTest, ModifyKeepsDispatchStateAndStampsTheChange) {
    ASSERT_TRUE(save(EntryMode::Add, zhang()).result.ok);
    // Sets values other than the defaults 闲 and 1, so an edit that wrote the defaults again would
    // be caught below.
    db().exec(QStringLiteral("UPDATE ygzl SET ygStatus = '忙', ygpxid = 5 WHERE yggh = '001'"));
    // Moves the clock to the next day, so the change stamp and the creation stamp cannot be
    // mistaken for each other.
    db().pinClock(QDateTime(QDate(2024, 3, 6), QTime(8, 0)));

    Employee e = zhang();
    e.name = QStringLiteral("张小三");
    // Empty initials ask for new ones, so the changed name has to give ZXS and not keep ZS.
    e.initials.clear();
    e.state = QStringLiteral("离职");
    ASSERT_TRUE(save(EntryMode::Edit, e).result.ok);
    const Row r = stored(QStringLiteral("001"));
    EXPECT_EQ(r.text(QStringLiteral("ygxm")), QStringLiteral("张小三"));
    EXPECT_EQ(r.text(QStringLiteral("ygjp")), QStringLiteral("ZXS"));
    EXPECT_EQ(r.text(QStringLiteral("dqzt")), QStringLiteral("离职"));
    EXPECT_EQ(r.text(QStringLiteral("ygStatus")), QStringLiteral("忙"));
    EXPECT_EQ(r.integer(QStringLiteral("ygpxid")), 5);
    EXPECT_EQ(r.text(QStringLiteral("xgr")), QStringLiteral("超级用户"));
    EXPECT_EQ(r.dateTime(QStringLiteral("xgsj")), QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
    // The creation time stays at the first save although the clock has moved on.
    EXPECT_EQ(r.dateTime(QStringLiteral("zjsj")), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
}

TEST_P(EmployeesTest, SaveRefusals) {
    ASSERT_TRUE(save(EntryMode::Add, zhang()).result.ok);
    struct Case {
        const char* label;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(Employee&);
        const char* message;
        EmployeeField field;
    };
    // The cases for a missing name and position switch to the free number 009, so that the number
    // already taken cannot be what refuses them. The "taken" case changes nothing and meets the
    // stored 001. Blanks count as an empty number, and a number of 49 characters is refused.
    const Case cases[] = {
        {"no staff number", [](Employee& e) { e.staffNo = QStringLiteral("  "); }, "工号不能为空！", EmployeeField::StaffNo},
        {"no name", [](Employee& e) { e.staffNo = QStringLiteral("009"); e.name.clear(); }, "姓名不能为空！", EmployeeField::Name},
        {"no position", [](Employee& e) { e.staffNo = QStringLiteral("009"); e.position.clear(); }, "职务级别不能为空！",
         EmployeeField::Position},
        {"staff number taken", [](Employee&) {}, "员工工号已存在！", EmployeeField::StaffNo},
        // Station messages would carry these changed, so the technician tiles could not follow them.
        {"list mark", [](Employee& e) { e.staffNo = QStringLiteral("0|9"); }, "工号不能为空！", EmployeeField::StaffNo},
        {"not in GBK", [](Employee& e) { e.staffNo = QStringLiteral("9") + QString::fromUtf8("\xF0\x9F\x98\x80"); },
         "工号不能为空！", EmployeeField::StaffNo},
        {"too long", [](Employee& e) { e.staffNo = QString(49, QLatin1Char('9')); }, "工号不能为空！", EmployeeField::StaffNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Employee e = zhang();
        // Another name than the stored one, so a refused save that still wrote to 001 would show
        // in the name check after the loop.
        e.name = QStringLiteral("王五");
        c.change(e);
        const EmployeeSaved saved = save(EntryMode::Add, e);
        EXPECT_FALSE(saved.result.ok);
        EXPECT_EQ(saved.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(saved.field, c.field);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ygzl")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("001")).text(QStringLiteral("ygxm")), QStringLiteral("张三"));

    // A session that never signed in holds no rights, and saving has to refuse it by itself.
    Session clerk;
    EXPECT_EQ(SaveEmployee(db(), clerk, EntryMode::Edit, zhang(), {}).result.message, kNoRightText);
    EXPECT_EQ(RequireEmployeeRow(QString()).message, kNoRowText);

    // Comes last because it empties the positions, without which no employee can be added.
    db().exec(QStringLiteral("DELETE FROM Zwjb"));
    EXPECT_EQ(CanAddEmployee(db()).message, QStringLiteral("请添加职务分类！"));
}

TEST_P(EmployeesTest, PhotoFollowsWhatTheOperatorDid) {
    ASSERT_TRUE(save(EntryMode::Add, zhang(), {PhotoChange::Replace, kJpeg}).result.ok);
    EXPECT_EQ(photoOf(QStringLiteral("001")).toByteArray(), kJpeg);

    // A stored photo the dialog could not show is kept when the operator did not touch it.
    const QByteArray undecodable("not a picture at all");
    // Written straight into the table, since these bytes are no picture. Keep must leave them
    // exactly as they are.
    db().exec(QStringLiteral("UPDATE ygzl_pic SET Ghpic = ? WHERE ghid = '001'"), {undecodable});
    ASSERT_TRUE(save(EntryMode::Edit, zhang(), {PhotoChange::Keep, {}}).result.ok);
    EXPECT_EQ(photoOf(QStringLiteral("001")).toByteArray(), undecodable);

    ASSERT_TRUE(save(EntryMode::Edit, zhang(), {PhotoChange::Replace, kOtherJpeg}).result.ok);
    EXPECT_EQ(photoOf(QStringLiteral("001")).toByteArray(), kOtherJpeg);
    // Replacing overwrites the employee's photo row; a second row would make this 2.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ygzl_pic")).toInt(), 1);

    ASSERT_TRUE(save(EntryMode::Edit, zhang(), {PhotoChange::Clear, {}}).result.ok);
    // Clear removes the row itself and does not leave an empty picture.
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM ygzl_pic WHERE ghid = '001'")));
}

TEST_P(EmployeesTest, DeleteAsksAndLeavesThePhotoWhichANewEmployeeDoesNotInherit) {
    ASSERT_TRUE(save(EntryMode::Add, zhang(), {PhotoChange::Replace, kJpeg}).result.ok);
    EXPECT_EQ(DeleteEmployee(db(), session, QString(), prompter).message, kNoRowText);

    // A refusal has to leave the employee in place, and the question has to warn that past bills
    // lose their employee.
    prompter.answer(false);
    EXPECT_FALSE(DeleteEmployee(db(), session, QStringLiteral("001"), prompter).ok);
    EXPECT_TRUE(prompter.last().startsWith(QStringLiteral("此操作将会造成户历史消费单子的不完整性")));
    EXPECT_TRUE(FindEmployee(db(), QStringLiteral("001")));

    prompter.answer(true);
    EXPECT_TRUE(DeleteEmployee(db(), session, QStringLiteral("001"), prompter).ok);
    EXPECT_FALSE(FindEmployee(db(), QStringLiteral("001")));
    // The photo outlives its employee on purpose of this check, so the following add meets a
    // leftover under the same number.
    EXPECT_EQ(photoOf(QStringLiteral("001")).toByteArray(), kJpeg);

    // Someone new under the same number starts without the old picture.
    ASSERT_TRUE(save(EntryMode::Add, zhang()).result.ok);
    // Adding without a picture has to remove that leftover row.
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM ygzl_pic WHERE ghid = '001'")));
}

TEST_P(EmployeesTest, AFailedSaveLeavesEmployeeAndPhotoAsTheyWere) {
    ASSERT_TRUE(save(EntryMode::Add, zhang(), {PhotoChange::Replace, kJpeg}).result.ok);
    // The photo step fails: the name change of the same save must not land either.
    db().exec(QStringLiteral("ALTER TABLE ygzl_pic RENAME TO ygzl_pic_away"));
    Employee e = zhang();
    e.name = QStringLiteral("张小三");
    const EmployeeSaved saved = save(EntryMode::Edit, e, {PhotoChange::Replace, kOtherJpeg});
    // Renamed back before the checks, because photoOf reads this table.
    db().exec(QStringLiteral("ALTER TABLE ygzl_pic_away RENAME TO ygzl_pic"));
    EXPECT_EQ(saved.result.message, QStringLiteral("操作失败！"));
    // The name is saved in another table than the photo, so finding the old one shows that the
    // whole save was undone.
    EXPECT_EQ(stored(QStringLiteral("001")).text(QStringLiteral("ygxm")), QStringLiteral("张三"));
    EXPECT_EQ(photoOf(QStringLiteral("001")).toByteArray(), kJpeg);
}

TEST_P(EmployeesTest, SearchMatchesNumberNameOrInitials) {
    ASSERT_TRUE(save(EntryMode::Add, zhang()).result.ok);
    Employee li = zhang();
    li.staffNo = QStringLiteral("102");
    li.name = QStringLiteral("李四");
    ASSERT_TRUE(save(EntryMode::Add, li).result.ok);
    struct Case {
        const char* text;
        QStringList expected;
    };
    // An empty text lists everybody in number order. "10" occurs in 102 but not in 001, and "zs"
    // finds the initials ZS in either case. As a pattern "1_2" would match 102 and "%" would match
    // both, so the empty results prove that they are taken literally.
    const Case cases[] = {
        {"", {"001", "102"}}, {"10", {"102"}}, {"张", {"001"}}, {"zs", {"001"}}, {"LS", {"102"}}, {"王", {}},
        {"%", {}}, {"_", {}}, {"1_2", {}},  // typed wildcards are plain characters
    };
    for (const Case& c : cases) {
        QStringList found;
        for (const EmployeeRow& r : SearchEmployees(db(), QString::fromUtf8(c.text)))
            found << r.staffNo;
        EXPECT_EQ(found, c.expected) << c.text;
    }
}

TEST_P(EmployeesTest, EducationListTakesDictionaryAndOldTexts) {
    db().exec(QStringLiteral("INSERT INTO Info_ZD (ZD_Kind, ZD_name) VALUES ('YGZLXL', '大专'), ('YGZLXL', '本科'), ('OTHER', '无关')"));
    ASSERT_TRUE(AddDictionaryEntry(db(), kEducationKind, QStringLiteral("本科")).ok);
    ASSERT_TRUE(AddDictionaryEntry(db(), kEducationKind, QStringLiteral("硕士")).ok);
    // Dictionary entries come first in the order they were added, followed by old texts not yet
    // listed. 本科 exists in both and appears once, and the row of kind OTHER stays out.
    EXPECT_EQ(EducationNames(db()), (QStringList{"本科", "硕士", "大专"}));
}

TEST_P(EmployeesTest, LoadingAPhotoLeavesItInTheProgramFolder) {
    ProgramFolder folder(testDatabase().folder());
    // Without a stored photo there is nothing to return.
    EXPECT_FALSE(LoadEmployeePhoto(db(), folder, QStringLiteral("001")));
    ASSERT_TRUE(save(EntryMode::Add, zhang(), {PhotoChange::Replace, kJpeg}).result.ok);
    // value_or turns a missing photo into empty bytes, so the comparison fails cleanly where a
    // dereference would be undefined.
    EXPECT_EQ(LoadEmployeePhoto(db(), folder, QStringLiteral("001")).value_or(QByteArray()), kJpeg);
    // Loading has a side effect: it also writes the picture to this fixed path under the program
    // folder.
    QFile file(folder.filePath(QStringLiteral("image/hy.jpg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kJpeg);

    // Picture files: JPEG only.
    QFile other(folder.filePath(QStringLiteral("note.jpg")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("plain text");
    // Closed first so that the text is on disk when the file is read; the .jpg name alone must not
    // be enough.
    other.close();
    EXPECT_FALSE(ReadJpegFile(other.fileName()));
    EXPECT_FALSE(ReadJpegFile(folder.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_EQ(ReadJpegFile(file.fileName()).value_or(QByteArray()), kJpeg);
}

// Runs the TEST_P cases above once for each engine it supplies.
INSTANTIATE_ENGINES(EmployeesTest);
