#pragma once
// The collapsible side panel of running service turns: searches, time window, automatic refresh,
// and the handle that blinks while the panel is closed and a turn is about to end.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class SettingsFile;

class RunningTurnsPanel : public QWidget {
    Q_OBJECT
public:
    RunningTurnsPanel(Database& db, SettingsFile& system, QWidget* parent = nullptr);

    bool isOpen() const;
    void setOpen(bool open);
    void refresh();                        // "手动刷新"
    void searchTechnician(const QString& staffNo);
    void autoRefreshTick();                // Timer2
    void checkAlert();                     // Timer3, technician part
    void blinkTick();                      // Timer4
    bool alert() const { return alert_; }
    int rowCount() const;

private:
    Database& db_;
    SettingsFile& system_;
    QPushButton* handle_;
    QWidget* body_;
    QLineEdit* technician_;
    QLineEdit* item_;
    QComboBox* window_;
    QCheckBox* autoRefresh_;
    QTableView* grid_;
    QStandardItemModel* model_;
    QLabel* footer_;
    bool alert_ = false;
    int blinkStep_ = 0;
};

}  // namespace qarvo
