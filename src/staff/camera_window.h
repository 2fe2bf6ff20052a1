#pragma once
// TFxtpz: 系统拍照 — a still from the workstation's first camera, or from a picture file when it
// has none.

#include <QDialog>
#include <QImage>

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;

namespace qarvo {

class Prompter;
class StillView;

class TFxtpz : public QDialog {
    Q_OBJECT
public:
    explicit TFxtpz(Prompter& prompter, QWidget* parent = nullptr);
    ~TFxtpz() override;
    // The whole grabbed picture once exec() returned Accepted.
    QImage picture() const { return picture_; }
    bool hasCamera() const { return camera_ != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void takePicture();
    void save();

    Prompter& prompter_;
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* capture_ = nullptr;
    QVideoWidget* preview_ = nullptr;
    StillView* still_;
    QPushButton* take_;
    QImage picture_;
};

}  // namespace qarvo
