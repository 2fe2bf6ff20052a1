// Fuzz loop over the workstation's settings files: a System.ini damaged by hand, by a full disk or
// by another program is read by every reader of its settings without a crash or an exception, and
// each reader still gives a usable value.
#include "admin/input_method.h"
#include "admin/station_link.h"
#include "admin/workstation.h"
#include "data/connection_config.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "devices/customer_display.h"
#include "devices/local_station.h"
#include "devices/stations.h"
#include "members/card_reader.h"
#include "members/members.h"
#include "members/recharge.h"
#include "staff/staff_common.h"
#include "support/fuzz_input.h"
#include "support/test_db.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;
using namespace qarvo::test;

namespace {

constexpr int kFileInputs = 800;

// A well-formed file with a section for many of the readers, so that a small mutation still leaves
// keys they recognise. The doubled backslashes put the escape sequences into the file as text, not
// as raw bytes.
const QByteArray kSystemIni =
    "[Database]\nDriver=postgres\nHost=db.shop\nPort=5432\nName=QAr\nUser=desk\nPassword=c2VhbGVk\n"
    "[Network]\nBindAddress=192.168.1.23\n"
    "[sydbm]\nsydbm=0001\n[syqx]\nsyqx=0000\n[sydPrint]\nsydPrint=\\xe6\\x94\\xb6\\xe9\\x93\\xb6\n[KFD]\nKFD=true\n"
    "[ICLX]\nICLX=1\n[ICCOM]\nICCOM=3\n[ICbaut]\nICbaut=9600\n[ICReader]\nBackend=file\nFile=card.txt\n"
    "[CustomerDisplay]\nEnabled=true\nPort=ttyUSB0\n[MemberDatabase]\nUser=sa\nServer=10.0.0.9\nDatabase=hy\n"
    "[HYzt]\nHYzt=true\n[DXQF]\nDXQF=false\n[Font]\nSize=12\n";

// Truncation matters because the same names are written each round: a shorter input would
// otherwise keep the tail of the longer one before it.
void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

}  // namespace

TEST(SettingsFileFuzz, DamagedSettingsFilesAreReadByEveryReader) {
    // The database and the secret store are made once and serve every round; only the two settings
    // files are replaced.
    TestDatabase database(Engine::SQLite);
    QTemporaryDir dir;
    SecretStore secrets(dir.filePath(QStringLiteral("secret.key")));
    // One generator feeds all rounds, so an added or removed draw inside the loop changes the
    // inputs that follow it.
    FuzzInput input(1100);
    for (int i = 0; i < kFileInputs; ++i) {
        // Either plain random bytes or the good file damaged. The first tries the parsing itself,
        // the second gets past it to the values.
        const QByteArray content = input.chance(15) ? input.bytes(400) : input.mutated(kSystemIni, false);
        write(dir.filePath(QStringLiteral("System.ini")), content);
        write(dir.filePath(QStringLiteral("BillPrint.ini")), input.mutated(kSystemIni, false));
        // Made anew after both files are written, so that each round starts from this round's
        // content.
        ProgramFolder folder(dir.path());
        SettingsFile& system = folder.system();
        // Apart from the password and the link addresses, results are dropped: those readers only
        // have to return. The whole block is one macro argument, so a comma outside parentheses,
        // as in a declaration of two variables, would not compile.
        ASSERT_NO_THROW({
            const ConnectionSettings connection = LoadConnectionSettings(folder, secrets);
            EXPECT_TRUE(connection.password.isEmpty());  // nothing sealed with our key in there

            const StationLinkConfig link = StationLinkConfigFor(system);
            if (!link.ownAddress.isEmpty() && !link.bindAddress.isNull()) {
                // Checked only when both addresses are set; then they must be the same IPv4
                // address in its normal written form.
                EXPECT_EQ(link.bindAddress.protocol(), QAbstractSocket::IPv4Protocol) << i;
                EXPECT_EQ(link.ownAddress, link.bindAddress.toString()) << i;
            }

            ReadReaderSettings(system);
            ReadInputMethod(system, {QStringLiteral("fcitx")});
            LoadMemberLoginForm(system);
            LoadMemberLogin(system, secrets, QStringLiteral("10.0.0.9"), QStringLiteral("hy"));
            ReadMemberListSettings(system);
            CustomFontSize(system);
            AutoInputMethod(system);
            LocalStationCode(system);
            ReceiptPrinterName(system);
            RechargeOpensDrawer(folder.billPrint());
            LoadWorkstation(database.db(), system, QStringLiteral("127.0.0.1"));
        }) << "input " << i;
    }
}
