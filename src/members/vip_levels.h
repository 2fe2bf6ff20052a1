#pragma once
// VIP levels and non-card discount schemes: the headers in zkfs (djLb "VIP" / "NORMAL") and the
// per-item lines in zkmx that hang under them. Members refer to a level by its code (hy.hydj).

#include "admin/session.h"
#include "data/result.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;

inline const QString kDiscountSetupRight = QStringLiteral("zksz");

enum class DiscountKind { Vip, Normal };
QString DiscountKindCode(DiscountKind kind);  // "VIP" / "NORMAL"

struct DiscountHeader {
    DiscountKind kind = DiscountKind::Vip;
    QString code;               // zkfsbm
    QString name;               // zkfsmc
    double ratio = 1;           // zkbl: stored-value ratio of a level; 1 for a scheme
    bool forcesRatio = false;   // ZkUse "强制使用" (level)
    bool showAtCheckout = false;   // jzxz (scheme)
    bool checkoutDefault = false;  // jzmr (scheme)
    QDate validFrom;            // zkBeg (scheme); null when not set
    QDate validTo;              // zkend (scheme)
};

// The visible levels or schemes, by code.
std::vector<DiscountHeader> LoadDiscountHeaders(Database& db, DiscountKind kind);
std::optional<DiscountHeader> LoadDiscountHeader(Database& db, const QString& code);

// The tree caption: the name, and for a scheme with dates "[yy-MM-dd至yy-MM-dd]" after it.
QString DiscountTreeCaption(const DiscountHeader& header);

// What the tree has selected.
struct HeaderSelection {
    enum Pick { Nothing, Root, Header } pick = Nothing;
    QString code;
    QString name;
};

// One per-item line of a level or scheme, as the grid shows it.
struct DiscountLine {
    qint64 lineCode = 0;   // zkmxcode
    double rate = 0;       // xmbl
    double memberPrice = 0;  // xmhyj
    QString mode;          // xmdzzt: "折" rate or "价" price
    QString itemCode;      // Xmbm
    QString itemName;      // xmmc
    double salePrice = 0;  // xmxsj
    QString categoryName;  // kindname
};

// The lines of the selected header; with the root (or nothing) selected, the lines of every header
// of the kind.
std::vector<DiscountLine> LoadDiscountLines(Database& db, DiscountKind kind, const HeaderSelection& selection);

// The next header code ("0000" template); empty when it cannot be proposed.
QString SuggestDiscountCode(Database& db);

enum class HeaderEntryMode { Add, Edit };
enum class HeaderField { None, Code, Name, Ratio, ValidTo };

// What the entry dialog holds; the ratio is the text typed (levels only).
struct HeaderInput {
    QString code;
    QString name;
    QString ratioText = QStringLiteral("1");
    bool forcesRatio = false;
    bool showAtCheckout = false;
    bool checkoutDefault = false;
    QDate validFrom;
    QDate validTo;
};

struct HeaderSaveResult {
    OpResult outcome;
    HeaderField focus = HeaderField::None;
};

// Adds or updates a level or scheme. Levels are logged ("新增"/"更新为" + name + "比例" + ratio).
HeaderSaveResult SaveDiscountHeader(Database& db, const Session& session, DiscountKind kind, HeaderEntryMode mode,
                                    const HeaderInput& input);

// Whether the selection may be opened in the entry dialog for modification.
OpResult CheckModifyDiscountHeader(DiscountKind kind, const HeaderSelection& selection);

// Whether the per-item discount editor may be opened on the selection (|headerCount|: tree children).
OpResult CheckEditDiscountLines(DiscountKind kind, const HeaderSelection& selection, int headerCount);

// The in-place rename of a tree node. An empty name changes nothing and says nothing.
OpResult RenameDiscountHeader(Database& db, const Session& session, const HeaderSelection& selection,
                              const QString& newName);

// Deletes a level or scheme that has no lines and, for a level, no member, after the operator confirms.
OpResult DeleteDiscountHeader(Database& db, const Session& session, Prompter& prompter, DiscountKind kind,
                              const HeaderSelection& selection);

// Deletes one per-item line (nullopt: the grid is empty) after the operator confirms.
OpResult DeleteDiscountLine(Database& db, const Session& session, Prompter& prompter, std::optional<qint64> lineCode);

}  // namespace qarvo
