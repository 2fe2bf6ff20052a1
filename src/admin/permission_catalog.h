#pragma once
// The permission columns of UserQx as the operator windows show them: caption, group and
// whether the column has a check box. Column names and types come from the schema.

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

enum class PermissionBox {
    Shown,   // an ordinary check box
    Hidden,  // a check box that is never shown; its value is still saved
    None,    // no check box: saving an operator leaves the column at its default
};

struct PermissionDef {
    const char* column;  // UserQx column, spelled as in the schema
    QString caption;     // empty when there is no check box
    QString group;
    PermissionBox box = PermissionBox::Shown;

    bool saved() const { return box != PermissionBox::None; }
};

// In the order of the permission table; groups follow each other in that order.
const std::vector<PermissionDef>& PermissionCatalog();

// The group captions, in order.
QStringList PermissionGroups();

// The columns an operator's save writes from the check boxes (Shown and Hidden).
QStringList SavedPermissionColumns();

// UserQx columns that are not permission switches: the discount authority of an operator,
// kept in the same row but edited by no operator window.
QStringList DiscountAuthorityColumns();

}  // namespace qarvo
