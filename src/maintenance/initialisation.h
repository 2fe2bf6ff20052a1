#pragma once
// 系统初始化: deletes whole groups of data, after an optional checked backup, in one transaction.

#include "data/result.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

struct InitialisationGroup {
    QString caption;
    QStringList boxes;
};

// The four groups of the window, boxes in their order on screen.
const std::vector<InitialisationGroup>& InitialisationGroups();

// The database backup run before clearing; true only for a checked copy.
using BackupRoutine = std::function<bool()>;

// "确认": needs the right xtcsh and a station allowed to initialise (sy_csh). Asks the three
// questions, backs up when asked to, then clears the ticked boxes in one transaction and logs
// what it cleared. Success: "初始化成功！"; failure: "初始化失败！", nothing cleared.
// A stop at a question is success with an empty message.
OpResult InitialiseSystem(Database& db, const Session& session, const QSet<QString>& ticked, Prompter& prompter,
                          const BackupRoutine& backup);

}  // namespace qarvo
