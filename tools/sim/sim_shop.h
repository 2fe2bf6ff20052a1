#pragma once
// The shop a simulated day plays in: the demo shop, plus two agreement customers to charge.

#include "data/result.h"

namespace qarvo {

class Database;

// Loads the demo shop into an empty database, marks it as a simulated shop (a parameter row of our
// own) and signs the customers "SIM01" and "SIM02" through the agreement form's own operation. A
// simulated shop prepared before is left alone; a shop with data of its own is refused.
OpResult PrepareSimShop(Database& db);

// Whether --prepare made this shop. The simulator settles rooms, debits cards and hands over
// shifts without a login, so it plays only in a shop made for it.
bool IsSimShop(Database& db);

inline const QString kNotASimShopText =
    QStringLiteral("这个数据库不是模拟店铺，模拟器不能在真实店铺中运行！请用 --prepare 在一个空数据库中建立模拟店铺。");

}  // namespace qarvo
