#pragma once
// One fingerprint engine per program, shared by the windows that take a finger: the router starts
// enrolment or identification for the window that opens it and hands that window every event
// until it closes. Windows open on top of each other; closing the top one gives the engine back to
// the one below it.

#include "members/fingerprint_matcher.h"
#include "members/fingerprint_templates.h"

#include <QString>
#include <functional>
#include <vector>

namespace qarvo {

// Codes of the windows that receive fingerprint events.
inline const QString kEnrolFingerCode = QStringLiteral("IN");       // enrolment dialog
inline const QString kSwipeFingerCode = QStringLiteral("CX");       // checkout swipe
inline const QString kRechargeFingerCode = QStringLiteral("CZ");    // recharge
inline const QString kWithdrawalFingerCode = QStringLiteral("HYQX");  // withdrawal
inline const QString kPointsFingerCode = QStringLiteral("CJJF");    // points by hand

class FingerprintRouter {
public:
    using Handler = std::function<void(const FingerprintEvent&)>;

    FingerprintRouter(FingerprintMatcher& matcher, FingerprintKey key);
    ~FingerprintRouter();
    FingerprintRouter(const FingerprintRouter&) = delete;
    FingerprintRouter& operator=(const FingerprintRouter&) = delete;

    // Starts enrolment ("IN") or identification for the window |code|, cancelling what the engine
    // was doing. Returns the ticket to close with; |started| tells whether the device began.
    struct Opened {
        int ticket = 0;
        bool started = false;
    };
    Opened open(const QString& code, Handler handler);
    // Starts the window's enrolment or identification again (after a failed save).
    bool restart(int ticket);
    // The window is gone: no event reaches it again.
    void close(int ticket);

    QString currentCode() const;
    FingerprintMatcher& matcher() { return matcher_; }
    const FingerprintKey& key() const { return key_; }

private:
    struct Receiver {
        int ticket;
        QString code;
        Handler handler;
    };
    bool begin(const Receiver& receiver);
    void dispatch(const FingerprintEvent& event);

    FingerprintMatcher& matcher_;
    FingerprintKey key_;
    std::vector<Receiver> receivers_;
    int nextTicket_ = 1;
};

// The program's router; null while fingerprints are off.
void InstallFingerprintRouter(FingerprintRouter* router);
FingerprintRouter* InstalledFingerprintRouter();

// The status line of an identification window.
enum class FingerprintStatus { Waiting, Searching, NoMatch, Unusable, Accepted, Refused };
// The text for window |code|; empty means the line stays as it is.
QString FingerprintStatusText(const QString& code, FingerprintStatus status);

// The enrolment dialog's texts.
QString EnrolNoteText(int stages);                    // "初次登记时需3次压按手指"
QString EnrolPressText(int press, bool goodQuality);  // "第1次压按(指纹质量良好)"
inline const QString kEnrolPromptText = QStringLiteral("请现在压按指纹仪进行指纹提取！");
inline const QString kNoFingerDeviceText = QStringLiteral("没有发现硬件指纹仪,请检查连接是否正常或关闭该功能！");

}  // namespace qarvo
