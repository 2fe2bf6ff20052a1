#pragma once
// The position tree (Zwjb): categories of positions, whose leaves are what employees hold and
// what commission plans are set for. A code ends with the codes of all its ancestors, so a
// "like" search on a code finds its whole subtree.

#include "data/result.h"

#include <QString>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

inline const QString kPositionRootCode = QStringLiteral("ZWJB");
inline const QString kPositionRootName = QStringLiteral("员工职务级别");
inline const QString kNewPositionName = QStringLiteral("职务类别");

struct Position {
    QString code;      // kinid
    QString name;      // kindname
    QString parent;    // Parent
    bool builtIn = false;  // sign "0"
    int depth = 0;     // leve; the root is -1
    QString typeNo;    // Zwlx

    bool isRoot() const { return code == kPositionRootCode; }
};

Position RootPosition();

// Every row, oldest first (the tree is built from the parent codes).
std::vector<Position> LoadPositions(Database& db);

// The positions an employee can hold: nodes that are nobody's parent.
std::vector<Position> LeafPositions(Database& db);

// Four digits then the parent's code. The number is the highest id, raised above the number of
// every position code still named anywhere (positions, commission plans and lines, card-sale
// rules, employees), so a deleted position's plans never pass to a new one.
QString NextPositionCode(Database& db, const QString& parentCode);

struct PositionAdded {
    OpResult result;
    Position position;  // the new node when the result is ok
};

// "增加同级目录" (not on the root) or "增加子目录" of the node |selectedCode|; the new node is
// named "职务类别". A child is refused under a node that already has employees.
PositionAdded AddPosition(Database& db, const Session& session, const QString& selectedCode, bool asChild);

// Whether the node may be renamed at all (asked before the in-place editor opens).
OpResult CanRenamePosition(Database& db, const QString& code);

// An empty name changes nothing and says nothing.
OpResult RenamePosition(Database& db, const Session& session, const QString& code, const QString& name);

// Refused for built-in nodes and nodes with children or employees; asks first.
OpResult DeletePosition(Database& db, const Session& session, const QString& code, Prompter& prompter);

}  // namespace qarvo
