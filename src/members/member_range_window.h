#pragma once
// TFzdjf: 指定积分过滤 and TFzdye: 指定储值卡余额过滤 — the member list filled with the members
// whose points, or whose stored-value balance, lie in a range.

#include "members/members.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QSpinBox;

namespace qarvo {

class Database;
class Prompter;

class MemberRangeDialog : public QDialog {
    Q_OBJECT
public:
    void confirm();  // "确定": filters and closes
    // The members found by "确定", for the member window's list.
    const std::vector<Member>& members() const { return members_; }
    QCheckBox* fromBox() const { return fromBox_; }
    QCheckBox* toBox() const { return toBox_; }
    QSpinBox* fromValue() const { return from_; }
    QSpinBox* toValue() const { return to_; }

protected:
    struct Captions {
        QString title, from, to;
        int minimum;
    };
    MemberRangeDialog(Database& db, const Session& session, Prompter& prompter, MemberRangeKind kind, const Captions& captions,
                      QWidget* parent);

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    MemberRangeKind kind_;
    std::vector<Member> members_;
    QCheckBox* fromBox_ = nullptr;
    QCheckBox* toBox_ = nullptr;
    QSpinBox* from_ = nullptr;
    QSpinBox* to_ = nullptr;
};

class TFzdjf : public MemberRangeDialog {
public:
    TFzdjf(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
};

class TFzdye : public MemberRangeDialog {
public:
    TFzdye(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
};

}  // namespace qarvo
