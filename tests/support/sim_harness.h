#pragma once
// Drives qarvo-sim child processes against one database: killed at random moments, or several
// at once as workstations of one shop; reads back what each one reported as done.

#include "data/database.h"

#include <QProcess>
#include <QStringList>
#include <memory>
#include <random>

namespace qarvo::test {

// What a workstation reported as committed: the consumption numbers it booked and the bills it
// settled (a line is printed only after its operation returned).
struct SimReport {
    QStringList bookedLines;
    QStringList settledBills;
    int operations = 0;
    int refusals = 0;
    QStringList errors;  // what escaped an operation instead of its message
};
SimReport ParseSimReport(const QByteArray& output);

// The reported lines that are neither pending nor archived, and the reported bills that are missing.
QStringList LostLines(Database& db, const SimReport& report);
QStringList LostBills(Database& db, const SimReport& report);

class SimProcess {
public:
    // qarvo-sim on |settings| with |arguments| after the database's own; the server password goes
    // through the environment, never the command line. With |fileSizeLimit| (bytes) no file of the
    // child grows beyond it and a write past it fails as on a full disk (SIGXFSZ ignored).
    SimProcess(const ConnectionSettings& settings, const QStringList& arguments, qint64 fileSizeLimit = 0);
    ~SimProcess();
    bool waitForFirstLine(int milliseconds);
    void kill();  // SIGKILL: no clean-up of any kind
    bool finish(int milliseconds);  // true when it ended by itself with exit code 0
    bool crashes(int milliseconds);  // true when it died by a signal within |milliseconds|
    QByteArray output();
    QByteArray errors();

private:
    std::unique_ptr<QProcess> process_;
    QByteArray output_;
};

// Runs `qarvo-sim --prepare` on the database; empty on success, else what it said.
QString PrepareShop(const ConnectionSettings& settings);

// Kill-and-check rounds of one workstation in --loop mode.
struct CrashTally {
    int kills = 0;
    int halfWrittenBills = 0;  // bills broken or missing after a kill
    int lostLines = 0;         // lines reported booked and found nowhere
    QStringList violations;    // every invariant broken, with the round that found it
};
// One round: starts the loop with |seed|, kills it after a random moment, reopens the database on
// a new connection and checks it.
void KillAndCheck(const ConnectionSettings& settings, quint32 seed, std::mt19937& random, CrashTally& tally);

// Kill-and-check rounds of a linked workstation whose members live in |members|: each round it kills
// itself at a random step of a write to both databases (or is killed at a random moment when it
// never gets there); then the resolver runs as the restarted program's would.
struct MemberCrashTally {
    int kills = 0;
    int twoPhaseKills = 0;     // rounds that died inside a write to both databases
    QStringList violations;    // bills without debit, debits without bill, prepared left, broken shop
};
// `qarvo-sim --prepare` of a shop linked to |members| (both made simulated shops).
QString PrepareLinkedShop(const ConnectionSettings& shop, const ConnectionSettings& members);
void KillLinkedAndCheck(const ConnectionSettings& shop, const ConnectionSettings& members, quint32 seed, std::mt19937& random,
                        MemberCrashTally& tally);

// Several workstations playing seeded days at once; then the checks.
struct StationsTally {
    int operations = 0;
    int failedProcesses = 0;
    int lostLines = 0;
    int lostBills = 0;
    QStringList escapedErrors;
    QStringList violations;
    double seconds = 0;
    QString errors;  // stderr of a failed workstation
};
// |operationsEach| operations per workstation, or for |seconds| when not 0.
StationsTally RunStations(const ConnectionSettings& settings, int stations, int operationsEach, quint32 seed, int seconds = 0);

}  // namespace qarvo::test
