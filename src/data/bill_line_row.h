#pragma once
// One consumption line of a bill (lbxf or Tlbxf) as the bill queries list it: the problem bills,
// the sales detail and the grid they share.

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

}  // namespace qarvo
