#pragma once
// A headless workstation: plays a front-desk day through the same logic operations the windows
// call, chosen by a seeded random generator, and prints one line per operation.

#include "admin/session.h"
#include "data/prompter.h"

#include <QString>
#include <QTextStream>
#include <random>

namespace qarvo {

class Database;

// The operator of simulated workstation |station| and the rights the desk's day needs.
Session SimSession(int station);

// The desk answers yes to every question, as a cashier in a hurry does.
class YesPrompter : public Prompter {
public:
    void info(const QString&) override {}
    bool question(const QString&) override { return true; }
    void tip(const QString&) override {}
    bool confirm(const QString&) override { return true; }
};

class Workday {
public:
    // |memberDb|: the member database shared with other shops; null keeps members in |db|.
    Workday(Database& db, int station, quint32 seed, QTextStream& out, Database* memberDb = nullptr);

    // |operations| random desk operations (or as many as |seconds| allow, when not 0), then the
    // shift handover.
    void runDay(int operations, int seconds = 0);
    // Rooms checked in, booked and settled, with the other operations mixed in, until killed.
    void runLoop();

    // One recharge of the card |cardNo| with |cash| in cash, as the member window's does it.
    bool rechargeCard(const QString& cardNo, const QString& cash);

    int operations() const { return operations_; }

private:
    void randomOperation(bool settleMostly);
    void checkIn();
    void book();
    void merge();
    void changeRoom();
    void settle();
    void recharge();
    void cancelBill();
    void payAgreement();
    void handOver();

    QString pick(const QStringList& choices);
    QStringList rooms(int state);
    void report(const QString& operation, const QString& detail, bool ok, const QString& message);

    Database& db_;
    Session session_;
    std::mt19937 random_;
    QTextStream& out_;
    YesPrompter yes_;
    int operations_ = 0;
};

}  // namespace qarvo
