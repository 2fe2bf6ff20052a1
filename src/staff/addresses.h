#pragma once
// The address list (PP_Addres) offered by the address picker: a tree of place names; choosing a
// node gives the names from the top level down to it, joined without separators.

#include "data/result.h"

#include <QString>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
class SettingsFile;
struct Session;

inline const QString kAddressRootCode = QStringLiteral("0000000000");
inline const QString kAddressRootName = QStringLiteral("请选择以下地址列表");
inline const QString kNewAddressName = QStringLiteral("新地址");
inline const QString kChooseAddressText = QStringLiteral("请在下面选择要添加的地址！");

struct Address {
    QString code;      // pp_code
    QString name;      // pp_mc
    QString parent;    // PP_Parent; the top level has the root code
    QString initials;  // PP_jp
};

std::vector<Address> LoadAddresses(Database& db);

struct AddressAdded {
    OpResult result;
    Address address;
};

// "增加同级地址" (not on the root) or "增加子目录" of |selectedCode|: a node "新地址".
AddressAdded AddAddress(Database& db, const Session& session, const QString& selectedCode, bool asChild);

// In-place rename; the initials follow the name. An empty name changes nothing.
OpResult RenameAddress(Database& db, const Session& session, const QString& code, const QString& name);

// Refused for the root and for nodes with children; asks first.
OpResult DeleteAddress(Database& db, const Session& session, const QString& code, Prompter& prompter);

// The full text of a node: names from the top level down to it.
QString AddressText(Database& db, const QString& code);

struct AddressChoice {
    OpResult result;   // ok: close the picker with |address|
    QString address;
};

// "选择" or a double-click: on the root or without a node "请在下面选择要添加的地址！"; unless
// |withoutAsking|, asks "你确认要添加该地址 " + address + " 吗？".
AddressChoice ChooseAddress(Database& db, const QString& code, bool withoutAsking, Prompter& prompter);

// The first node, in tree order, whose name or initials contain |text|; empty when none.
QString FindAddress(const std::vector<Address>& addresses, const QString& text);

// "选择确定的同时不再进行提示": System.ini dzlbxz/dzlbxz.
bool PickWithoutAsking(const SettingsFile& system);
bool SetPickWithoutAsking(SettingsFile& system, bool on);

}  // namespace qarvo
