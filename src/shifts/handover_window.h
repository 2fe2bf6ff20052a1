#pragma once
// TFczyjb: 操作员交班 — the open shift's report, the cash count, and the handover.

#include "shifts/handover.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qarvo {

class Database;
class HandoverPreview;
class Prompter;
struct Session;

class TFczyjb : public QDialog {
    Q_OBJECT
public:
    TFczyjb(Database& db, const Session& session, Prompter& prompter, const QString& printerName, QWidget* parent = nullptr);
    // Refuses to open without the handover right; reads the period when it opens.
    int exec() override;
    bool start();  // what exec does before showing: the right, the period, the preview

    void refresh();       // preview and cash count for the typed 实交现金
    void confirm();       // "确认交班[F2]"
    void printPreview();  // "交班预打[F3]"
    void reprint();       // "交班补打[F4]"
    bool handedOver() const { return handedOver_; }
    QLineEdit* cashCountedField() const { return cashCounted_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    HandoverPrinter printer() const;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QString printerName_;
    ShiftPeriod period_;
    bool handedOver_ = false;
    HandoverPreview* preview_;
    QLabel* cashDue_;
    QLineEdit* cashCounted_;
    QLabel* difference_;
    QPushButton* confirmButton_;
    QPushButton* previewButton_;
    QPushButton* reprintButton_;
};

}  // namespace qarvo
