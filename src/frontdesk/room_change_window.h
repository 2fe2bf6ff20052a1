#pragma once
// TFghsp: " 更换房间" — moves a guest to a free room. TFtsp: " 退房间" — gives an opened room back.

#include "frontdesk/room_dialog_window.h"

class QLineEdit;

namespace qarvo {

class TFghsp : public RoomDialog {
    Q_OBJECT
public:
    TFghsp(Database& db, const Session& session, Prompter& prompter, const QString& source = {}, QWidget* parent = nullptr);

private:
    void confirm() override;

    QLineEdit* source_;
    QLineEdit* target_;
};

class TFtsp : public RoomDialog {
    Q_OBJECT
public:
    TFtsp(Database& db, const Session& session, Prompter& prompter, const QString& room = {}, QWidget* parent = nullptr);

private:
    void confirm() override;

    QLineEdit* room_;
};

}  // namespace qarvo
