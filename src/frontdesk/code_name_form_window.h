#pragma once
// The entry form of a code-and-name list of the room setup (room types, hand-tag areas): adding
// proposes the next code and stays open for the next entry; modifying keeps the code fixed.

#include "data/result.h"
#include "frontdesk/rooms.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

class QLineEdit;

namespace qarvo {

class Prompter;

class CodeNameForm : public QDialog {
    Q_OBJECT
Q_SIGNALS:
    void saved(const QString& code);

protected:
    struct SaveOutcome {
        OpResult outcome;
        bool focusName = false;  // the field the refusal is about: the name, else the code
    };
    using Row = std::pair<QString, QWidget*>;

    // Makes the code and name fields; the subclass makes its own fields, then calls finish().
    CodeNameForm(Prompter& prompter, RoomSetupMode mode, const QString& title, QWidget* parent);

    // Lays the rows out over the buttons. Modifying shows |code| and |name| and starts in the name
    // (selected with |selectName|); adding starts in the proposed code.
    void finish(const std::vector<Row>& rows, const QString& code, const QString& name, bool selectName);

    virtual SaveOutcome save() = 0;
    virtual QString proposeCode() = 0;

    void keyPressEvent(QKeyEvent* event) override;

    const RoomSetupMode mode_;
    QLineEdit* code_;
    QLineEdit* name_;

private:
    void confirm();
    void startNewEntry();

    Prompter& prompter_;
    QList<QWidget*> order_;
};

}  // namespace qarvo
