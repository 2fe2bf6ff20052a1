// The benchmarks' year at a thousandth of its size: the settlement's own sums hold on every bill,
// every bill has its lines, rooms, commissions and shift stamps, and a seed always gives the same year.

#include "support/test_db.h"
#include "year_generator.h"

using namespace qarvo;

namespace {

class YearGeneratorTest : public test::EngineTest {
protected:
    // The SQL may contain Chinese values, hence fromUtf8. A NULL result reads as 0.
    int count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }
};

TEST_P(YearGeneratorTest, ASmallYearKeepsTheSettlementsInvariants) {
    bench::YearShape shape;
    shape.scale = 0.001;
    bench::GenerateYear(db(), shape);

    // The counts fit together: 300 bills with five lines each make the 1500 lines here and in the
    // day sums at the end.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Jzzd"), 300);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lbxf"), 1500);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Xfxm"), 200);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT lbbm) FROM lbxf"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ygzl WHERE ygzw = 'JS'"), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hy"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hycz WHERE Czssje > 0"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hycz WHERE Czssje < 0 AND CZfs IS NULL"), 2);
    // Two shifts for each day of a leap year; this number covers the whole calendar even at the
    // small scale.
    EXPECT_EQ(count("SELECT COUNT(*) FROM hbgl"), 2 * 366);
    // These three make sure the year contains rounding, gifts and bank-card payments at all;
    // without such rows the checks below could pass with nothing to test.
    EXPECT_GT(count("SELECT COUNT(*) FROM Jzzd WHERE mlje > 0"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM Jzzd WHERE zsje > 0"), 0);
    EXPECT_GT(count("SELECT COUNT(DISTINCT fkZdh) FROM Fkmx WHERE fkmc = '银行卡'"), 0);

    // Each query counts the rows that break a rule, so the right answer is always 0 and |what|
    // names the rule when it is not.
    struct Broken {
        const char* what;
        const char* sql;
    };
    // Sums are compared within 0.001, which allows for floating-point residue but not for a cent.
    // A bill without payments counts as paid 0 through COALESCE. The line sum has no such default:
    // a bill without lines gives NULL there and slips through, and the five-lines query catches
    // it. A shift includes its start but not its end, so a bill at the changeover belongs to the
    // next one.
    for (const Broken& b : std::vector<Broken>{
             {"payments differ from 应收",
              "SELECT COUNT(*) FROM Jzzd z WHERE ABS((SELECT COALESCE(SUM(fkje), 0) FROM Fkmx f WHERE f.fkZdh = z.Zdh) - z.ysje) > 0.001"},
             {"消费总额 is not 折扣 + 赠送 + 抹零 + 应收", "SELECT COUNT(*) FROM Jzzd WHERE ABS(xfje - yhje - zsje - mlje - ysje) > 0.001"},
             {"消费总额 is not the lines' list amount",
              "SELECT COUNT(*) FROM Jzzd z WHERE ABS((SELECT SUM(xssl * xsdj) FROM lbxf l WHERE l.JZdh = z.Zdh) - z.xfje) > 0.001"},
             {"bill without its five lines", "SELECT COUNT(*) FROM Jzzd z WHERE (SELECT COUNT(*) FROM lbxf l WHERE l.JZdh = z.Zdh) <> 5"},
             {"bill without a room", "SELECT COUNT(*) FROM Jzzd z WHERE NOT EXISTS (SELECT 1 FROM JzBFH r WHERE r.Bf_zdh = z.Zdh)"},
             {"service line without its commission",
              "SELECT COUNT(*) FROM lbxf l WHERE l.jsgh IS NOT NULL AND NOT EXISTS "
              "(SELECT 1 FROM Ygtcmx t WHERE t.tczdh = l.JZdh AND t.tcxmbm = l.xmbm AND t.tcgh = l.jsgh)"},
             {"bill outside its handed-over shift",
              "SELECT COUNT(*) FROM Jzzd z WHERE NOT EXISTS (SELECT 1 FROM hbgl h WHERE h.Hbid = z.jbbc AND h.endtime = z.jbsj "
              "AND z.jzsj >= h.begtime AND z.jzsj < h.endtime)"},
             {"line stamped apart from its bill",
              "SELECT COUNT(*) FROM lbxf l JOIN Jzzd z ON z.Zdh = l.JZdh WHERE l.jbbc <> z.jbbc OR l.jbsj <> z.jbsj OR l.jzsj <> z.jzsj"},
             {"payment stamped apart from its bill",
              "SELECT COUNT(*) FROM Fkmx f JOIN Jzzd z ON z.Zdh = f.fkZdh WHERE f.jbbc <> z.jbbc OR f.jbsj <> z.jbsj OR f.Created <> z.jzsj"},
             {"recharge outside a shift",
              "SELECT COUNT(*) FROM hycz c WHERE NOT EXISTS (SELECT 1 FROM hbgl h WHERE h.Hbid = c.Czjbbc AND h.endtime = c.Czjbsj)"},
         })
        EXPECT_EQ(count(b.sql), 0) << b.what;
    EXPECT_GT(count("SELECT COUNT(*) FROM Ygtcmx"), 0);
    // Comparing the two counts shows that no month row is left with zero lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lbxf_month_sums WHERE lines > 0"), count("SELECT COUNT(*) FROM lbxf_month_sums"));
    EXPECT_EQ(count("SELECT SUM(lines) FROM lbxf_day_sums"), 1500);

    // The same seed gives the same year.
    test::TestDatabase again(GetParam());
    // Generated into a second, fresh database, so that the first year's rows cannot mix with it.
    bench::GenerateYear(again.db(), shape);
    // Compares the count and sum for each payment method, not every row. The ORDER BY is needed
    // because the lists are compared position by position.
    const char* fingerprint = "SELECT fkmc, COUNT(*) AS n, SUM(fkje) AS je FROM Fkmx GROUP BY fkmc ORDER BY fkmc";
    const auto rows = [&](Database& d) {
        QStringList out;
        for (const Row& r : d.query(QString::fromUtf8(fingerprint)))
            out << r.text("fkmc") + QLatin1Char(' ') + r.text("n") + QLatin1Char(' ') + r.money("je").toString();
        return out;
    };
    EXPECT_EQ(rows(db()), rows(again.db()));
}

INSTANTIATE_ENGINES(YearGeneratorTest);

}  // namespace
