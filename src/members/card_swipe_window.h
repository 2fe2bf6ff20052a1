#pragma once
// TFhysk: 会员刷卡 — the checkout's member swipe: card, password, then the member page with the
// amount paid by card. The checkout supplies what happens to its panel through |Checkout|.

#include "members/card_swipe.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qarvo {

class FingerprintLine;
class Database;
class Prompter;
class ProgramFolder;
struct Session;

class TFhysk : public QDialog {
    Q_OBJECT
public:
    struct Checkout {
        // Takes the member over (panel, scheme, recomputation); returns what is still due after
        // the other non-cash places.
        std::function<Money(const SwipeHandOver&)> handOver;
        std::function<void(Money)> payByCard;  // the card amount confirmed on the member page
        std::function<void()> reset;           // back to no member
    };

    // |memberDb| holds the members; |folder| null hides "读卡".
    TFhysk(Database& memberDb, const Session& session, ProgramFolder* folder, Prompter& prompter, Checkout checkout,
           QWidget* parent = nullptr);

    void confirmCard();
    void confirmPassword();
    void confirmAmount();
    void abandon();  // "放弃" on the password or member page, and Esc
    int page() const;
    QString fingerprintStatus() const;
    QLineEdit* cardField() const { return card_; }
    QLineEdit* passwordField() const { return password_; }
    QLineEdit* amountField() const { return amount_; }

protected:
    void reject() override;

private:
    QWidget* buildCardPage();
    QWidget* buildPasswordPage();
    QWidget* buildMemberPage();
    void showMember(const Member& m);
    void handOver(bool byFingerprint = false);
    bool takeFingerprint(const QString& memberKey);
    void readCard();

    Database& db_;
    const Session& session_;
    ProgramFolder* folder_;
    Prompter& prompter_;
    Checkout checkout_;
    std::optional<Member> member_;
    std::optional<SwipeHandOver> handedOver_;
    Money stillDue_;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* card_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* amount_ = nullptr;
    FingerprintLine* finger_ = nullptr;
    std::map<QString, QLabel*> shown_;
};

}  // namespace qarvo
