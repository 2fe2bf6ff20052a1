#pragma once
// The member a money window works on: the card number (typed, read from the reader or replaced by
// a matched finger), the member's fields the window declares, shown read-only, and what a lookup
// does to them. The lookups themselves stay in each window's logic; a window hands their answer in.
// The header places its widgets in the window's own grid or form, so they line up with the
// window's other rows.

#include "data/result.h"
#include "members/fingerprint_line_window.h"
#include "members/members.h"
#include "ui/button_row.h"

#include <QDialog>
#include <QStringList>
#include <optional>
#include <vector>

class QBoxLayout;
class QFormLayout;
class QGridLayout;
class QLineEdit;

namespace qarvo {

class Database;
struct MemberLookup;
class Prompter;
class ProgramFolder;
struct Session;

// The shown fields, top to bottom, by their captions as labelled ("会员姓名：").
struct MemberHeaderFields {
    QStringList captions;
    bool lines = false;    // read-only lines in place of plain labels
    int minimumWidth = 0;  // of each shown value
};

class MemberHeader : public QObject {
    Q_OBJECT
public:
    // A lookup's answer: the logic's result, the member's key and the shown fields' texts in order.
    struct Found {
        OpResult result;
        QString memberId;
        QStringList texts;
    };
    // What a refused lookup does: tell and ask for the card again, only tell, or nothing at all.
    enum class Refused { AskAgain, Tell, Quiet };

    MemberHeader(QWidget* window, const Session& session, ProgramFolder& folder, Prompter& prompter, bool maskCard,
                 MemberHeaderFields fields);

    // The card row with its Enter hint, then the shown rows, from row 0; returns the next free row.
    int addTo(QGridLayout* grid);
    // Only the shown rows; the window places the card itself.
    void addShownRows(QFormLayout* form);
    // "读卡": the number read goes into the card field, then to |lookUp|.
    ButtonAction readButton(std::function<void(const QString& cardNo)> lookUp);
    // After the window's buttons are made: "读卡" is there only where the shop uses IC cards.
    void showReadButton();
    void addFingerprintLine(QBoxLayout* layout, const QString& code, FingerprintLine::Load load);

    // Shows a found member and signals found(); a refused one as |refused| says. True when found.
    bool show(const Found& found, Refused refused);
    // A member loaded by card, shown by captions among "会员姓名：", "会员性别：", "会员级别：",
    // "可用余额：", "折对比例：", "当前卡种：" and "卡自编号：".
    bool show(const MemberLookup& lookup, Refused refused);
    // Empties the shown fields; the member stays for what may follow (a reprint).
    void clearShown();
    // Forgets the member and empties the shown fields.
    void clear();

    QLineEdit* card() const { return card_; }
    const QString& memberId() const { return memberId_; }
    // The member last shown from a card lookup, until cleared.
    const Member* member() const { return member_ ? &*member_ : nullptr; }
    QString shown(const QString& caption) const;
    QString fingerprintStatus() const;

Q_SIGNALS:
    void found();
    void cleared();

private:
    QWidget* makeValue(QWidget* parent);

    QWidget* window_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    MemberHeaderFields fields_;
    QString memberId_;
    std::optional<Member> member_;
    QLineEdit* card_ = nullptr;
    std::vector<QWidget*> values_;  // in caption order
    FingerprintLine* finger_ = nullptr;
};

// A dialog about one member, found through its header. The card field is made first, so it leads
// the tab order.
class MemberWindow : public QDialog {
    Q_OBJECT
public:
    QLineEdit* cardField() const { return header_->card(); }
    QString fingerprintStatus() const { return header_->fingerprintStatus(); }

protected:
    // |db| is the connection holding the members.
    MemberWindow(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent,
                 const QString& title, bool maskCard, MemberHeaderFields fields);
    // The row under the fields: |first|, a stretch, "读卡" handing the number read to |readCard|,
    // then |buttons|. Enter stays with the fields.
    void addButtonRow(QBoxLayout* layout, std::function<void(const QString& cardNo)> readCard, std::vector<ButtonAction> buttons,
                      const std::vector<QWidget*>& first = {});

    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    MemberHeader* header_ = nullptr;
};

}  // namespace qarvo
