/*
 * Fills a database with an invented shop year through bulk INSERT ... SELECT statements and keeps
 * the result for later runs, as a SQLite file or a PostgreSQL schema. The random draws are
 * computed from row number and seed, so one shape gives the same rows each time. Two temporary
 * tables carry the work: a list of numbers that supplies rows, and a plan with one row per bill.
 * Lines come from the plan, bill headers are summed from the lines, and payments are read from the
 * headers, so the writers must run in that order. The two opening functions generate only when no
 * finished year is stored under the shape's tag.
 */
#include "year_generator.h"

#include "data/archive_sums.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <cmath>

namespace qarvo::bench {

// The lower bounds keep tiny scales usable, and the member count is also a divisor in the draws,
// so it must not be 0. Scale 0.001 gives 300 bills, 10 members (not 1), 6 recharges and 2
// withdrawals (not 0).
int YearShape::bills() const { return std::max(1, static_cast<int>(std::lround(300000 * scale))); }
int YearShape::members() const { return std::max(10, static_cast<int>(std::lround(1000 * scale))); }
int YearShape::recharges() const { return std::max(5, static_cast<int>(std::lround(6000 * scale))); }
int YearShape::withdrawals() const { return std::max(2, static_cast<int>(std::lround(300 * scale))); }

namespace {

// SQL pieces that differ between the engines; arguments are SQL expressions of our own.
struct Pieces {
    Engine engine;

    // The number |expr| as text of |width| digits with leading zeros.
    QString pad(const QString& expr, int width) const {
        // The width must hold the largest number, because lpad cuts a longer one at the right
        // while substr below keeps its last digits. Modulo expressions passed in need the space
        // after the percent sign, or arg() would take "%40" for a place marker.
        if (engine == Engine::PostgreSQL)
            return QStringLiteral("lpad(CAST((%1) AS TEXT), %2, '0')").arg(expr).arg(width);
        // A negative start counts from the end: 42 at width 3 becomes '000000000042' and then
        // '042'. The ten zeros limit the padding, so widths stay at ten or less.
        return QStringLiteral("substr('0000000000' || (%1), -%2)").arg(expr).arg(width);
    }
    // The bound first day (one ?) moved on by whole days and seconds.
    QString at(const QString& days, const QString& seconds) const {
        // Each use puts one more ? into the statement, so the caller binds the first day once per
        // use, at the position where the expression lands in the finished text.
        if (engine == Engine::PostgreSQL)
            return QStringLiteral("(CAST(? AS TIMESTAMP) + (%1) * INTERVAL '1 day' + (%2) * INTERVAL '1 second')").arg(days, seconds);
        // The plus signs are fixed text, so days and seconds must not be negative. The smallest
        // seconds passed in are 32400, from secs - 3600 in writeLines.
        return QStringLiteral("datetime(?, '+' || (%1) || ' days', '+' || (%2) || ' seconds')").arg(days, seconds);
    }
    QString text(const QString& expr) const {
        // SQLite's || turns numbers into text by itself, so there the parentheses suffice; they
        // keep a CASE or a sum whole inside the concatenation.
        return engine == Engine::PostgreSQL ? QStringLiteral("CAST((%1) AS TEXT)").arg(expr) : QStringLiteral("(%1)").arg(expr);
    }
};

// A shift ends at 16:00 or 23:00 of its day; its mark is S + day number + 1 or 2.
const QString kShift = QStringLiteral("CASE WHEN secs < 57600 THEN 1 ELSE 2 END");
// Both expressions need a column named secs in the query around them. A time of 57599 belongs to
// shift 1 and 57600 to shift 2; the draws end at 79199 (21:59:59), so none falls after the day's
// last shift end.
const QString kShiftEnd = QStringLiteral("CASE WHEN secs < 57600 THEN 57600 ELSE 82800 END");

// Holds 1 to count, the row source for the other writers, which take what they need with i <= n. A
// count that is too small raises no error there; the rows are just missing. BIGINT matters, since
// the draws multiply i by 1103515245, which soon leaves 32 bits.
void fillNumbers(Database& db, int count) {
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE bench_n (i BIGINT PRIMARY KEY)"));
    db.exec(QStringLiteral("INSERT INTO bench_n (i) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) "
                           "SELECT i FROM c"),
            {count});
}

// One row per bill with its random draws, time, member, payment split, rooms and shift.
void planBills(Database& db, const Pieces& p, const YearShape& s) {
    // Settling time and shift end share this engine-specific type; both %1 markers below are
    // filled by the one arg() call.
    const QString time = db.dialect().columnType(ColumnType::DateTime);
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE bench_bill (i BIGINT, zdh TEXT, r1 BIGINT, d INTEGER, secs INTEGER, member INTEGER, "
                           "split INTEGER, rooms INTEGER, room TEXT, jzsj %1, jbsj %1, jbbc TEXT)")
                .arg(time));
    // Midnight, because secs counts from the start of the day.
    const QDateTime first(s.firstDay, QTime(0, 0));
    // Integer division spreads the bills evenly and in order over the days: with 10 bills in 5
    // days, bill 3 falls on day (2 * 5) / 10 = 1, counted from 0. The rest hangs on r1: 21 is
    // divisible by 3, so with 1,000 members it is member 1 + 3 = 4; 22 is no member's bill and has
    // two rooms. A split needs a last digit of 1 or 6 and a second room a 2, so no bill has both.
    // Values are bound in the order of the ? marks in the finished text, not of the arg() list.
    db.exec(QStringLiteral("INSERT INTO bench_bill SELECT i, 'Z' || %1, r1, d, secs, "
                           "CASE WHEN r1 % 3 = 0 THEN 1 + (r1 / 7) % ? ELSE 0 END, "
                           "CASE WHEN r1 % 3 <> 0 AND r1 % 5 = 1 THEN 1 ELSE 0 END, "
                           "CASE WHEN r1 % 10 = 2 THEN 2 ELSE 1 END, 'R' || %2, %3, %4, 'S' || %5 || %6 "
                           "FROM (SELECT i, r1, ((i - 1) * ?) / ? AS d, 36000 + r1 % 43200 AS secs "
                           "FROM (SELECT i, (i * 1103515245 + ?) % 2147483647 AS r1 FROM bench_n WHERE i <= ?) h) t")
                .arg(p.pad(QStringLiteral("i"), 7), p.pad(QStringLiteral("1 + i % 40"), 3), p.at(QStringLiteral("d"), QStringLiteral("secs")),
                     p.at(QStringLiteral("d"), kShiftEnd), p.pad(QStringLiteral("d + 1"), 3), p.text(kShift)),
            {s.members(), first, first, s.days, s.bills(), static_cast<qint64>(s.seed) * 12345, s.bills()});
    // For the join on the bill number in writePayments.
    db.exec(QStringLiteral("CREATE INDEX bench_bill_zdh ON bench_bill (zdh)"));
}

// Five lines a bill: items drawn from the bill's number, services (categories 01 and 02) with a
// technician, member bills at 88%, every seventh bill's fifth line complimentary.
void writeLines(Database& db, const Pieces& p, const YearShape& s) {
    // Category and price are worked out from the item number k by the same formulas as in
    // writeCatalogue; a change to one must be made in the other, or lines stop matching their
    // items.
    const QDateTime first(s.firstDay, QTime(0, 0));
    // The innermost query picks the item, the next its price, quantity and gift mark, the third
    // the price after discount. Since 7919 leaves 119 modulo 200, the five slots of a bill get
    // five different items. Item 3 costs 10 + 111 = 121; a member pays 106.48, so two come to
    // 212.96. A complimentary line keeps the full price, which writeBills relies on. The bill
    // number plus the slot makes Pkid unique.
    db.exec(QStringLiteral(
                "INSERT INTO lbxf (Pkid, fth, JZdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, dzbl, dqdj, xsdw, xssl, xfje, Users, xfsj, "
                "jsgh, khbh, khxm, xmjp, jbsj, jbbc, jzsj, xfzs, xfhb) "
                "SELECT zdh || %1, room, zdh, %2, '类别' || %3, 'I' || %4, '项目' || %5, 'XM' || %5, price, "
                "CASE WHEN member > 0 AND gift = 0 THEN 0.88 ELSE 1 END, dqdj, '次', qty, ROUND(qty * dqdj, 2), '001', %6, "
                "CASE WHEN cat <= 2 THEN 'T' || %7 END, "
                "CASE WHEN member > 0 THEN '24' || %8 ELSE '0000000000' END, "
                "CASE WHEN member > 0 THEN '会员' || %9 ELSE '普通宾客' END, "
                "CASE WHEN member > 0 THEN 'HY' || %9 ELSE 'PTBK' END, jbsj, jbbc, jzsj, "
                "CASE WHEN gift = 1 THEN '赠' ELSE '否' END, room "
                "FROM (SELECT x.*, CASE WHEN member > 0 AND gift = 0 THEN ROUND(price * 0.88, 2) ELSE price END AS dqdj FROM "
                "(SELECT b.*, 1 + (k - 1) % 10 AS cat, 10 + (k * 37) % 190 AS price, 1 + (r1 / 13 + slot) % 3 AS qty, "
                "CASE WHEN slot = 5 AND r1 % 7 = 0 THEN 1 ELSE 0 END AS gift FROM "
                "(SELECT b.*, n.i AS slot, 1 + (b.r1 / 11 + n.i * 7919) % 200 AS k FROM bench_bill b CROSS JOIN bench_n n WHERE n.i <= 5) b) x) y")
                .arg(p.text(QStringLiteral("slot")), p.pad(QStringLiteral("cat"), 2), p.text(QStringLiteral("cat")),
                     p.pad(QStringLiteral("k"), 3), p.text(QStringLiteral("k")), p.at(QStringLiteral("d"), QStringLiteral("secs - 3600")),
                     p.pad(QStringLiteral("1 + (r1 / 17 + slot) % 30"), 2), p.pad(QStringLiteral("member"), 8), p.text(QStringLiteral("member"))),
            {first});
}

// Headers from their lines, in whole cents: 消费总额 = 折扣 + 赠送 + 抹零 + 应收, 抹零 the cents.
void writeBills(Database& db) {
    // The grouped columns are the same on all lines of a bill; a line that differed in one would
    // give its bill a second header. Two of item 3 for a member: total 24200 cents, paid 21296, so
    // discount 2904, 96 dropped and 21200 due, which add up again. Each product is rounded before
    // the cast, as a floating-point value just under a whole cent would otherwise lose it.
    db.exec(QStringLiteral(
        "INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, zdfth, xfje, yhje, zsje, mlje, ysje, ssje, mdje, jzsj, Sybm, Users, jbsj, jbbc, zsp) "
        "SELECT JZdh, khbh, CASE WHEN khbh = '0000000000' THEN '无' ELSE khxm END, xmjp, fth, total_c / 100.0, disc_c / 100.0, "
        "gift_c / 100.0, (pay_c % 100) / 100.0, (pay_c - pay_c % 100) / 100.0, (pay_c - pay_c % 100) / 100.0, 0, jzsj, '0000', '001', "
        "jbsj, jbbc, fth FROM (SELECT JZdh, khbh, khxm, xmjp, fth, jzsj, jbsj, jbbc, "
        "CAST(SUM(ROUND(xssl * xsdj * 100)) AS BIGINT) AS total_c, "
        "CAST(SUM(CASE WHEN xfzs = '赠' THEN 0 ELSE ROUND(xssl * xsdj * 100) - ROUND(xfje * 100) END) AS BIGINT) AS disc_c, "
        "CAST(SUM(CASE WHEN xfzs = '赠' THEN ROUND(xfje * 100) ELSE 0 END) AS BIGINT) AS gift_c, "
        "CAST(SUM(CASE WHEN xfzs = '赠' THEN 0 ELSE ROUND(xfje * 100) END) AS BIGINT) AS pay_c "
        "FROM lbxf GROUP BY JZdh, khbh, khxm, xmjp, fth, jzsj, jbsj, jbbc) t"));
}

// Member bills pay by card, one bill in five of the rest half by bank card, the others cash.
void writePayments(Database& db) {
    // The join with the numbers gives one row, or two when split is 1. The first takes the whole
    // less the second's half, so the two always add up to the amount due: 10100 cents become 5050
    // and 5050. Only bills without a member are split, so slot 2 is never a card payment.
    db.exec(QStringLiteral(
        "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh, Fkkhxm, Created, Users, syd, jbsj, jbbc) "
        "SELECT zdh, CASE WHEN member > 0 THEN '02' WHEN slot = 2 THEN '05' ELSE '01' END, "
        "CASE WHEN member > 0 THEN '储值卡' WHEN slot = 2 THEN '银行卡' ELSE '现金' END, "
        "CASE WHEN split = 0 THEN ys_c / 100.0 WHEN slot = 1 THEN (ys_c - ys_c / 2) / 100.0 ELSE (ys_c / 2) / 100.0 END, "
        "zdkhbh, zdkhxm, jzsj, '001', '0000', jbsj, jbbc FROM (SELECT b.zdh, b.member, b.split, b.jzsj, b.jbsj, b.jbbc, z.zdkhbh, "
        "z.zdkhxm, n.i AS slot, CAST(ROUND(z.ysje * 100) AS BIGINT) AS ys_c FROM bench_bill b JOIN Jzzd z ON z.Zdh = b.zdh "
        "CROSS JOIN bench_n n WHERE n.i <= 1 + b.split) t"));
}

void writeRoomsAndCommissions(Database& db) {
    // A second room gets the first one's name with a b, as R005b beside R005; both rows carry the
    // first as BF_zsp.
    db.exec(QStringLiteral("INSERT INTO JzBFH (Bf_zdh, BF_bm, BF_Status, BF_zsp, Bf_jbbc) "
                           "SELECT b.zdh, CASE WHEN n.i = 1 THEN b.room ELSE b.room || 'b' END, 0, b.room, b.jbbc "
                           "FROM bench_bill b CROSS JOIN bench_n n WHERE n.i <= b.rooms"));
    // A tenth of the line's amount, rounded to cents: 212.96 gives ROUND(2129.6) / 100 = 21.30.
    // Lines without a technician are left out, complimentary ones are not.
    db.exec(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcxmbm, tcxmmc, tcxmjp, tcxmsl, tcxmdj, tcgh, tczl, tcje, tcjzsj, tcjbsj, Tcjbbc, tcczy, syd) "
                           "SELECT JZdh, xmbm, xmmc, jp, xssl, dqdj, jsgh, '技师', ROUND(xfje * 10) / 100.0, jzsj, jbsj, jbbc, '001', '0000' "
                           "FROM lbxf WHERE jsgh IS NOT NULL"));
}

void writeCatalogue(Database& db, const Pieces& p, const YearShape& s) {
    db.exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) SELECT %1, '类别' || %2, 'XMFL' FROM bench_n WHERE i <= ?")
                .arg(p.pad(QStringLiteral("i"), 2), p.text(QStringLiteral("i"))),
            {YearShape::kCategories});
    // The counterpart of the formulas in writeLines: item 3 is I003, in category 03, at 121. Lines
    // draw items 1 to 200, so kItems has to reach 200 for each to find its item.
    db.exec(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, xmlb, Xmdw, xmxsj, xmxs) SELECT 'I' || %1, '项目' || %2, 'XM' || %2, %3, "
                           "'次', 10 + (i * 37) % 190, TRUE FROM bench_n WHERE i <= ?")
                .arg(p.pad(QStringLiteral("i"), 3), p.text(QStringLiteral("i")), p.pad(QStringLiteral("1 + (i - 1) % 10"), 2)),
            {YearShape::kItems});
    // Lines draw technicians 1 to 30, so kTechnicians has to cover those numbers.
    db.exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw) SELECT 'T' || %1, '技师' || %2, 'JS' FROM bench_n WHERE i <= ?")
                .arg(p.pad(QStringLiteral("i"), 2), p.text(QStringLiteral("i"))),
            {YearShape::kTechnicians});
    const QDateTime first(s.firstDay, QTime(0, 0));
    // The Id is 24 and eight digits, just as writeLines and writeRecharges build it. Steps of
    // seven days scatter the joining dates: in a year of 366 days member 100 joins on day 700 %
    // 366 = 334, counted from 0, at noon, so the shift mark is S3351.
    db.exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyjp, hydj, hyfl, hyflms, Status, czje, Created, jbsj, jbbc, czy) "
                           "SELECT '24' || %1, 'C' || %2, 'C' || %2, '会员' || %3, 'HY' || %3, '0000', 'CZ', '储值卡', 'KY', 0, %4, %5, "
                           "'S' || %6 || '1', '001' FROM (SELECT i, (i * 7) % ? AS d, 43200 AS secs FROM bench_n WHERE i <= ?) m")
                .arg(p.pad(QStringLiteral("i"), 8), p.pad(QStringLiteral("i"), 6), p.text(QStringLiteral("i")),
                     p.at(QStringLiteral("d"), QStringLiteral("secs")), p.at(QStringLiteral("d"), QStringLiteral("57600")),
                     p.pad(QStringLiteral("d + 1"), 3)),
            {first, first, s.days, s.members()});
    // Two shifts per day, 0:00 to 16:00 and 16:00 to 23:00. The numbers start at 1 and day offsets
    // at 0, hence d.i - 1, while the mark keeps the 1-based day: S0012 is the first day's second
    // shift. Bills, members and recharges build the same mark.
    db.exec(QStringLiteral("INSERT INTO hbgl (Hbid, begtime, endtime, jbgh) SELECT 'S' || %1 || %2, %3, %4, '001' "
                           "FROM bench_n d CROSS JOIN bench_n n WHERE d.i <= ? AND n.i <= 2")
                .arg(p.pad(QStringLiteral("d.i"), 3), p.text(QStringLiteral("n.i")),
                     p.at(QStringLiteral("d.i - 1"), QStringLiteral("CASE WHEN n.i = 1 THEN 0 ELSE 57600 END")),
                     p.at(QStringLiteral("d.i - 1"), QStringLiteral("CASE WHEN n.i = 1 THEN 57600 ELSE 82800 END"))),
            {first, first, s.days});
}

// Recharges (a tenth more on the card) and cash withdrawals (negative, no method).
void writeRecharges(Database& db, const Pieces& p, const YearShape& s) {
    const QDateTime first(s.firstDay, QTime(0, 0));
    // The strings for cash, credit, method and remark are SQL expressions that may use r, not
    // values; a literal needs its own quotes. The salt gives recharges and withdrawals different
    // draws from the same row numbers.
    const auto write = [&](const char* prefix, int count, const QString& cash, const QString& credit, const QString& method,
                           const QString& remark, qint64 salt) {
        // The first arg() call fills the nine lowest markers, %1 to %9, and the second fills %10
        // and %11. The member count is bound first because its ? stands in the select list ahead
        // of both dates.
        db.exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CZfs, CZsyd, CzRemark, Czjbsj, Czjbbc) "
                               "SELECT '%1' || %2, '24' || %3, %4, %5, %6, '001', %7, '0000', %8, %9, 'S' || %10 || %11 "
                               "FROM (SELECT i, r, ((i - 1) * ?) / ? AS d, 36000 + r % 43200 AS secs "
                               "FROM (SELECT i, (i * 1103515245 + ?) % 2147483647 AS r FROM bench_n WHERE i <= ?) h) t")
                    .arg(QString::fromLatin1(prefix), p.pad(QStringLiteral("i"), 7), p.pad(QStringLiteral("1 + (r / 7) % ?"), 8),
                         cash, credit, p.at(QStringLiteral("d"), QStringLiteral("secs")), method, remark, p.at(QStringLiteral("d"), kShiftEnd))
                    .arg(p.pad(QStringLiteral("d + 1"), 3), p.text(kShift)),
                {s.members(), first, first, s.days, count, salt, count});
    };
    // An even r pays 500 and is credited 550, an odd one pays 1000 and is credited 1100.
    write("CZ", s.recharges(), QStringLiteral("500 * (1 + r % 2)"), QStringLiteral("550 * (1 + r % 2)"),
          QStringLiteral("CASE WHEN (r / 3) % 2 = 0 THEN '现金' ELSE '银行卡' END"), QStringLiteral("NULL"),
          static_cast<qint64>(s.seed) * 54321);
    // NULL is passed bare and the asterisk in quotes, as both go into the statement as they are.
    write("QX", s.withdrawals(), QStringLiteral("-100"), QStringLiteral("-100"), QStringLiteral("NULL"), QStringLiteral("'*'"),
          static_cast<qint64>(s.seed) * 98765);
}

// Whole millionths keep a decimal point out of file and schema names: 0.01 becomes 10000.
QString scaleTag(const YearShape& s) { return QString::number(std::lround(s.scale * 1000000)); }

// Seed and scale; a year that starts elsewhere or lasts otherwise than the default is its own.
QString cacheTag(const YearShape& s) {
    // The tag knows the shape but not the formulas above. After a change to what is generated, a
    // stored year under the same tag is still reused until it is deleted.
    QString tag = QStringLiteral("%1-%2").arg(s.seed).arg(scaleTag(s));
    const YearShape standard;
    // For example, 30 days from 1 March 2023 add -20230301-30.
    if (s.firstDay != standard.firstDay || s.days != standard.days)
        tag += QStringLiteral("-%1-%2").arg(s.firstDay.toString(QStringLiteral("yyyyMMdd"))).arg(s.days);
    return tag;
}

}  // namespace

void GenerateYear(Database& db, const YearShape& shape) {
    const Pieces p{db.engine()};
    Transaction transaction(db);
    // The list must reach the largest count asked of it; withdrawals need no entry, being fewer
    // than recharges at every scale.
    fillNumbers(db, std::max({shape.bills(), shape.members(), shape.recharges(), shape.days}));
    planBills(db, p, shape);
    // Loaded in bulk, then summed once: cheaper than the triggers row by row.
    DropArchiveSumTriggers(db);
    writeCatalogue(db, p, shape);
    writeLines(db, p, shape);
    writeBills(db);
    writePayments(db);
    writeRoomsAndCommissions(db);
    writeRecharges(db, p, shape);
    // Only after the last bulk insert, so that the rebuilt sums cover all rows.
    CreateArchiveSums(db);
    RebuildArchiveSums(db);
    // Temporary tables last as long as the connection; left in place, they would make a second run
    // on it fail at CREATE.
    db.exec(QStringLiteral("DROP TABLE bench_bill"));
    db.exec(QStringLiteral("DROP TABLE bench_n"));
    transaction.commit();
}

std::unique_ptr<Database> OpenCachedYear(const YearShape& shape) {
    const QString folder = QStringLiteral(QARVO_BENCH_CACHE);
    QDir().mkpath(folder);
    const QString file = QStringLiteral("%1/year-%2.dat").arg(folder, cacheTag(shape));
    ConnectionSettings settings;
    if (!QFile::exists(file)) {
        // Made aside and moved in whole, so a cut-off run leaves no half year behind.
        settings.sqliteFile = file + QStringLiteral(".part");
        // A part file left by a cut-off run would otherwise be opened with its old contents.
        QFile::remove(settings.sqliteFile);
        {
            // The inner block closes this connection before the file is renamed.
            const std::unique_ptr<Database> made = Database::open(settings);
            Schema::create(*made);
            GenerateYear(*made, shape);
        }
        QFile::rename(settings.sqliteFile, file);
    }
    settings.sqliteFile = file;
    std::unique_ptr<Database> db = Database::open(settings);
    Schema::createMissingOwnParts(*db);  // a year cached before a newer index gets it
    return db;
}

std::unique_ptr<Database> OpenCachedYearOnServer(const YearShape& shape) {
    // Words of the form key=value separated by spaces; when unset or blank the function returns
    // null, which callers have to check for.
    const QString words = QString::fromLocal8Bit(qgetenv("QARVO_BENCH_PG")).trimmed();
    if (words.isEmpty())
        return nullptr;
    QMap<QString, QString> parameters;
    // Words without an equals sign, or starting with one, are skipped. The split is at the first
    // sign, so a value may contain more; a repeated key keeps its last value.
    for (const QString& pair : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const qsizetype eq = pair.indexOf(QLatin1Char('=')); eq > 0)
            parameters.insert(pair.left(eq), pair.mid(eq + 1));
    ConnectionSettings settings;
    settings.engine = Engine::PostgreSQL;
    settings.host = parameters.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    settings.port = parameters.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    settings.databaseName = parameters.value(QStringLiteral("dbname"), QStringLiteral("qarvo_test"));
    settings.user = parameters.value(QStringLiteral("user"), QStringLiteral("postgres"));
    // A hyphen is not allowed in an unquoted PostgreSQL name, so tag 7-10000 becomes
    // bench_year_7_10000.
    const QString schema = QStringLiteral("bench_year_") + cacheTag(shape).replace(QLatin1Char('-'), QLatin1Char('_'));
    {
        const std::unique_ptr<Database> server = Database::open(settings);
        // The year is written in one transaction, so a schema with a version row is complete.
        if (!server->exists(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = ? AND table_name = 'ver'"), {schema})) {
            // Reached when the ver table is absent, so whatever stands under this name is
            // incomplete and goes first.
            server->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
            server->exec(QStringLiteral("CREATE SCHEMA %1").arg(schema));
            // Set before the second connection opens, so that its unqualified table names land in
            // the new schema.
            settings.searchPath = schema;
            const std::unique_ptr<Database> made = Database::open(settings);
            Transaction transaction(*made);
            Schema::create(*made);
            GenerateYear(*made, shape);
            transaction.commit();
        }
    }
    // Needed here too, since a schema that already existed skips the block that set it.
    settings.searchPath = schema;
    std::unique_ptr<Database> db = Database::open(settings);
    Schema::createMissingOwnParts(*db);
    return db;
}

}  // namespace qarvo::bench
