#pragma once
// 系统初始化: ticks the groups of data to delete and runs the initialisation.

#include <QDialog>
#include <QMap>

class QCheckBox;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct Session;

class TFxtcsh : public QDialog {
    Q_OBJECT
public:
    TFxtcsh(Database& db, ProgramFolder& folder, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    QCheckBox* box(const QString& caption) const { return boxes_.value(caption); }
    QCheckBox* groupBox(const QString& caption) const { return groups_.value(caption); }
    void confirm();  // "确认"

private:
    Database& db_;
    ProgramFolder& folder_;
    const Session& session_;
    Prompter& prompter_;
    QMap<QString, QCheckBox*> boxes_;
    QMap<QString, QCheckBox*> groups_;
};

}  // namespace qarvo
