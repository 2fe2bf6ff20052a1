/*
 * Declares a dialog over a bill group's technicians; the list and the string-keyed ratings map
 * have the shapes that RateTechnicians takes.
 */
#pragma once
// TFjspjgl: 技师评价 — the guest rates each technician of the settled bill.

#include <QDialog>
#include <QStringList>
#include <map>

class QLabel;

namespace qarvo {

class Database;
class Prompter;

class TFjspjgl : public QDialog {
    Q_OBJECT
public:
    TFjspjgl(Database& db, Prompter& prompter, const QString& group, QWidget* parent = nullptr);

    const QStringList& technicians() const { return technicians_; }
    void rate(int slot, const QString& rating);
    void confirm();

private:
    QWidget* buildSlot(int slot);

    // Held by reference and not owned, so the database and the prompter must outlive the dialog.
    Database& db_;
    Prompter& prompter_;
    QString group_;
    QStringList technicians_;
    std::map<QString, QString> ratings_;
    std::vector<QLabel*> ratingLabels_;
};

}  // namespace qarvo
