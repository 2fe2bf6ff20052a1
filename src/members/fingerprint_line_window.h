#pragma once
// The status line of a window that takes a finger in place of a card. While fingerprints are on it
// starts identification for the window's code, shows how it goes and hands a matched member key to
// the window's load, which says whether the member was accepted. It stops when the window finishes
// or goes away; with fingerprints off it stays hidden and does nothing.

#include <QLabel>
#include <functional>

namespace qarvo {

struct FingerprintEvent;
class FingerprintRouter;

class FingerprintLine : public QLabel {
    Q_OBJECT
public:
    using Load = std::function<bool(const QString& memberKey)>;
    FingerprintLine(const QString& code, Load load, QWidget* parent);
    ~FingerprintLine() override;

    void stop();

private:
    void handle(const FingerprintEvent& event);

    QString code_;
    Load load_;
    FingerprintRouter* router_ = nullptr;
    int ticket_ = 0;
};

}  // namespace qarvo
