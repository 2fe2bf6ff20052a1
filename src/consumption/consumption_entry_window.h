#pragma once
// TFzjxf: 消费加单 — the lines of one open room, and booking new ones on it.

#include "consumption/consumption_booking.h"

#include <QDialog>
#include <QSet>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class QTreeWidget;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFzjxf : public QDialog {
    Q_OBJECT
public:
    TFzjxf(Database& db, Session& session, Prompter& prompter, const QString& room, QWidget* parent = nullptr);

    QString room() const { return room_; }
    // Runs a search still waiting for the typing pause.
    void flushSearch();

Q_SIGNALS:
    // The board repaints these tiles and the other workstations hear "02" with them.
    void techniciansBooked(const QStringList& staffNos);
    // "结账[F6]": the checkout of this room opens; the window closes once it is done.
    void checkoutRequested(const QString& room);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildItemArea();
    QWidget* buildLineArea();
    QWidget* buildBottomRow();
    void loadTree();
    void requeryItems();
    void showItems();
    void requeryLines(const QVariant& rowKey = {}, const QString& number = {});
    bool command(int key);
    void searchEnter();
    void bookSelectedItem();
    void book(const SellableItem& item);
    void deleteLine();
    void transferLine();
    void returnLine();
    void modifyLine();
    void changeQuantity(int step);
    void makeComplimentary();
    void switchRoom();
    std::optional<qint64> selectedLine() const;
    void report(const QString& message);

    Database& db_;
    Session& session_;
    Prompter& prompter_;
    QString room_;
    QSet<QString> bookedHere_;  // numbers booked by this window, the only ones it may delete
    std::vector<SellableItem> shown_;
    QLabel* roomLabel_;
    QLineEdit* search_;
    QTimer* searchPause_;
    QTreeWidget* tree_;
    QStandardItemModel* items_;
    QTableView* itemView_;
    QStandardItemModel* lines_;
    QTableView* lineView_;
    QLineEdit* roomBox_;
    QPushButton* giftButton_;
};

}  // namespace qarvo
