#pragma once
// TFzsqr: 赠送确认 — asks why a line is given free.

#include <QDialog>

class QComboBox;

namespace qarvo {

class Database;

class TFzsqr : public QDialog {
    Q_OBJECT
public:
    explicit TFzsqr(Database& db, QWidget* parent = nullptr);
    QString reason() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* reason_;
};

}  // namespace qarvo
