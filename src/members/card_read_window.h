#pragma once
// "读卡" of the member windows: reads a card with this workstation's reader and tells the
// operator what went wrong. Also the typed reader: a modal field a keyboard-wedge reader types into.

#include "members/card_reader.h"

#include <QString>
#include <optional>

class QWidget;

namespace qarvo {

class Prompter;
class ProgramFolder;

// 请刷卡: one masked field; Enter takes the number, Esc gives "2".
class TypedCardReader : public CardReader {
public:
    explicit TypedCardReader(QWidget* parent) : parent_(parent) {}
    CardRead read() override;

private:
    QWidget* parent_;
};

// The card number read, or nullopt after the reader's message has been shown.
std::optional<QString> ReadMemberCard(ProgramFolder& folder, Prompter& prompter, QWidget* parent);

}  // namespace qarvo
