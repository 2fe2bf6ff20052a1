#pragma once
// TFbjqyxz: 本机所在区域选择 — which cashier area's rooms this workstation shows.

#include "frontdesk/workstation_area.h"

#include <QDialog>

class QComboBox;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;

class TFbjqyxz : public QDialog {
    Q_OBJECT
public:
    // Accepted once the choice is stored in System.ini and in |session|; the caller then shows
    // the new area name and rebuilds the room tiles.
    TFbjqyxz(Database& db, Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

private:
    void save();

    ProgramFolder& folder_;
    Session& session_;
    Prompter& prompter_;
    std::vector<AreaChoice> choices_;
    QComboBox* area_;
};

}  // namespace qarvo
