#pragma once
// The report windows behind the main menu's "查询报表" items and the toolbar's query hub.

namespace qarvo {

class Database;
class ProgramFolder;
class TFmain;
struct Session;

void RegisterReportActions(TFmain& window, Database& db, const Session& session, const ProgramFolder& folder);

}  // namespace qarvo
