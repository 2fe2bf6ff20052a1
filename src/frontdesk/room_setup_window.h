#pragma once
// TFkfsz: 客房设置 — the room register and the room types, two pages switched by F10.

#include <QDialog>
#include <optional>

class QCheckBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFkfsz : public QDialog {
    Q_OBJECT
public:
    TFkfsz(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    // Refuses at once (with the message) when the operator lacks the room-setup right.
    int exec() override;

    void requeryRooms(const QString& selectCode = {});
    void requeryTypes(const QString& selectCode = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildRoomPage();
    QWidget* buildTypePage();
    void addRoom();
    void batchAdd();
    void modifyRoom();
    void deleteRoom();
    void addType();
    void modifyType();
    void deleteType();
    std::optional<qint64> selectedRoomId() const;
    std::optional<QString> selectedTypeCode() const;
    void show(const QString& message);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QTabWidget* pages_;
    QStandardItemModel* rooms_;
    QStandardItemModel* types_;
    QTableView* roomView_;
    QTableView* typeView_;
};

}  // namespace qarvo
