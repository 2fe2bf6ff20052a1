#pragma once
// TFjsztgl: 技师状态管理 — sets a technician busy, idle or resting by hand from the board.

#include <QDialog>
#include <functional>
#include <optional>

namespace qarvo {

class Database;
class Prompter;

class TFjsztgl : public QDialog {
    Q_OBJECT
public:
    TFjsztgl(Database& db, Prompter& prompter, const QString& staffNo, const QString& state, QWidget* parent = nullptr);

    // How "转忙" asks for the room; the input box unless a test replaces it. nullopt: cancelled.
    void setRoomQuestion(std::function<std::optional<QString>()> ask) { askRoom_ = std::move(ask); }

    void makeBusy();
    void makeFree(const QString& state);

Q_SIGNALS:
    // Every technician board must be rebuilt ("02" with an empty list).
    void techniciansChanged();

private:
    Database& db_;
    Prompter& prompter_;
    QString staffNo_;
    std::function<std::optional<QString>()> askRoom_;
};

}  // namespace qarvo
