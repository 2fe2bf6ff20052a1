#pragma once
// The shop a simulated day plays in: the demo shop, plus two agreement customers to charge.

#include "data/result.h"

namespace qarvo {

class Database;

// Loads the demo shop into an empty database and signs the customers "SIM01" and "SIM02"
// through the agreement form's own operation; a shop that has them already is left alone.
OpResult PrepareSimShop(Database& db);

}  // namespace qarvo
