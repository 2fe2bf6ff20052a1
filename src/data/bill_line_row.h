#pragma once
// The rows of a bill as the bill queries list them: a consumption line (lbxf or Tlbxf) and a
// payment line (Fkmx), read by the queries and shown by the grids they share.

#include "data/money.h"

#include <QDateTime>
#include <QString>

namespace qarvo {

class Row;

struct ProblemBillLine {
    QString room, bill, ticket, category, item;  // fth, JZdh, sjdh, lbmc, xmmc
    Money listPrice;                             // xsdj
    double rate = 1;                             // dzbl
    Money price;                                 // dqdj
    QString unit;                                // xsdw
    double quantity = 0;                         // xssl
    Money amount;                                // xfje
    QString operatorNo;                          // Users
    QDateTime bookedAt;                          // xfsj
    bool extraTurn = false;                      // xfjb
    bool requested = false;                      // xfdz
    QString technicians;                         // jsgh
    QString complimentary;                       // xfzs
    bool givenItem = false;                      // xmzs
    QString guest;                               // khxm
    QString attendant;                           // fwygh
    QString transferTag;                         // zdsp
    QDateTime handedOverAt;                      // jbsj
    QString shift;                               // jbbc
    QDateTime settledAt;                         // jzsj
    QDateTime closedAt;                          // rjxf
};

// Reads one line row of lbxf or Tlbxf; the sales detail lists the same columns.
ProblemBillLine ProblemBillLineFrom(const Row& row);

struct PaymentLine {
    QString method;       // fkmc
    Money amount;         // fkje
    QDateTime paidAt;     // Created
    QString operatorNo;   // Users
    QString station;      // syd
    QDateTime handedOverAt;  // jbsj
    QString shift;        // jbbc
    QDateTime closedAt;   // fkrj
};

// Reads one Fkmx row.
PaymentLine PaymentLineFrom(const Row& row);

}  // namespace qarvo
