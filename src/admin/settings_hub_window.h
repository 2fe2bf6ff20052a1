#pragma once
// 系统设置: the buttons that open every setup window.

#include "admin/settings_hub.h"

#include <QDialog>
#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QAction;

namespace qarvo {

// How the hub opens each setup window (modally, freed afterwards). A button without an opener
// stays disabled.
using HubOpeners = std::map<HubButton, std::function<void(QWidget* parent)>>;

class TFxtsz : public QDialog {
    Q_OBJECT
public:
    TFxtsz(const Session& session, HubOpeners openers, QWidget* parent = nullptr);

    QPushButton* button(HubButton which) const { return buttons_.at(which); }
    QAction* serverSettingsAction() const { return serverSettings_; }
    QAction* initialisationAction() const { return initialisation_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyPermissions();
    void open(HubButton which);
    void tick();

    const Session& session_;
    HubOpeners openers_;
    std::map<HubButton, QPushButton*> buttons_;
    QAction* serverSettings_ = nullptr;
    QAction* initialisation_ = nullptr;
    QLabel* clock_ = nullptr;
};

}  // namespace qarvo
