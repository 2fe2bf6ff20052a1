// The member header of the member money windows, and the dialog built around it
#include "members/member_header_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/card_read_window.h"
#include "members/recharge.h"
#include "ui/form_keys.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qarvo {

namespace {

void setValue(QWidget* value, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(value))
        line->setText(text);
    else
        static_cast<QLabel*>(value)->setText(text);
}

QString valueText(const QWidget* value) {
    if (const auto* line = qobject_cast<const QLineEdit*>(value))
        return line->text();
    return static_cast<const QLabel*>(value)->text();
}

QString MemberText(const Member& m, const QString& caption) {
    const std::pair<const char*, QString> texts[] = {{"会员姓名：", m.name},
                                                     {"会员性别：", m.sex},
                                                     {"会员级别：", m.levelCode},
                                                     {"可用余额：", m.balance.toString()},
                                                     {"折对比例：", QString::number(m.levelRatio)},
                                                     {"当前卡种：", m.cardTypeName},
                                                     {"卡自编号：", m.cardSerial}};
    for (const auto& [shownAs, text] : texts)
        if (caption == QString::fromUtf8(shownAs))
            return text;
    return QString();
}

}  // namespace

MemberHeader::MemberHeader(QWidget* window, const Session& session, ProgramFolder& folder, Prompter& prompter, bool maskCard,
                           MemberHeaderFields fields)
    : QObject(window), window_(window), session_(session), folder_(folder), prompter_(prompter), fields_(std::move(fields)) {
    card_ = new QLineEdit(window);
    if (maskCard)
        card_->setEchoMode(QLineEdit::Password);
}

QWidget* MemberHeader::makeValue(QWidget* parent) {
    QWidget* value = nullptr;
    if (fields_.lines) {
        auto* line = new QLineEdit(parent);
        line->setReadOnly(true);
        line->setFocusPolicy(Qt::NoFocus);
        value = line;
    } else {
        value = new QLabel(parent);
    }
    if (fields_.minimumWidth > 0)
        value->setMinimumWidth(fields_.minimumWidth);
    values_.push_back(value);
    return value;
}

int MemberHeader::addTo(QGridLayout* grid) {
    grid->addWidget(new QLabel(QStringLiteral("会员卡号："), window_), 0, 0);
    grid->addWidget(card_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(输入卡号后回车)"), window_), 0, 2);
    int row = 1;
    for (const QString& caption : fields_.captions) {
        grid->addWidget(new QLabel(caption, window_), row, 0);
        grid->addWidget(makeValue(window_), row++, 1);
    }
    return row;
}

void MemberHeader::addShownRows(QFormLayout* form) {
    QWidget* parent = form->parentWidget() ? form->parentWidget() : window_;
    for (const QString& caption : fields_.captions)
        form->addRow(caption, makeValue(parent));
}

ButtonAction MemberHeader::readButton(std::function<void(const QString& cardNo)> lookUp) {
    return {QStringLiteral("读卡"), [this, lookUp = std::move(lookUp)] {
                if (const auto number = ReadMemberCard(folder_, prompter_, window_)) {
                    card_->setText(*number);
                    lookUp(*number);
                }
            }};
}

void MemberHeader::showReadButton() {
    for (QPushButton* button : window_->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("读卡"))
            button->setVisible(session_.parameters.icCards);
}

void MemberHeader::addFingerprintLine(QBoxLayout* layout, const QString& code, FingerprintLine::Load load) {
    finger_ = new FingerprintLine(code, std::move(load), window_);
    layout->addWidget(finger_);
}

bool MemberHeader::show(const Found& found, Refused refused) {
    if (!found.result) {
        if (refused != Refused::Quiet)
            prompter_.info(found.result.message);
        if (refused == Refused::AskAgain) {
            card_->clear();
            card_->setFocus();
        }
        return false;
    }
    memberId_ = found.memberId;
    for (std::size_t i = 0; i < values_.size(); ++i)
        setValue(values_[i], i < std::size_t(found.texts.size()) ? found.texts[qsizetype(i)] : QString());
    Q_EMIT this->found();
    return true;
}

bool MemberHeader::show(const MemberLookup& lookup, Refused refused) {
    if (!lookup.result)
        return show(Found{lookup.result, {}, {}}, refused);
    QStringList texts;
    for (const QString& caption : fields_.captions)
        texts << MemberText(*lookup.member, caption);
    member_ = *lookup.member;
    return show(Found{lookup.result, lookup.member->id, texts}, refused);
}

void MemberHeader::clearShown() {
    for (QWidget* value : values_)
        setValue(value, QString());
}

void MemberHeader::clear() {
    memberId_.clear();
    member_.reset();
    clearShown();
    Q_EMIT cleared();
}

QString MemberHeader::shown(const QString& caption) const {
    const qsizetype at = fields_.captions.indexOf(caption);
    return at < 0 || at >= qsizetype(values_.size()) ? QString() : valueText(values_[std::size_t(at)]);
}

QString MemberHeader::fingerprintStatus() const { return finger_ ? finger_->text() : QString(); }

MemberWindow::MemberWindow(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent,
                           const QString& title, bool maskCard, MemberHeaderFields fields)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(title);
    header_ = new MemberHeader(this, session_, folder_, prompter_, maskCard, std::move(fields));
}

void MemberWindow::addButtonRow(QBoxLayout* layout, std::function<void(const QString& cardNo)> readCard,
                                std::vector<ButtonAction> buttons, const std::vector<QWidget*>& first) {
    auto* row = new QHBoxLayout;
    for (QWidget* widget : first)
        row->addWidget(widget);
    row->addStretch();
    buttons.insert(buttons.begin(), header_->readButton(std::move(readCard)));
    AddButtons(row, this, buttons);
    layout->addLayout(row);
    header_->showReadButton();
    KeepEnterForFields(this);
}

}  // namespace qarvo
