/*
 * Takes a still picture, from the first camera found or from an image file, and shows it with a
 * draggable frame. The constructor decides between the two sources once, and a null camera_ stands
 * for file mode from then on. takePicture() fills picture_ and hands it to the still view, and
 * save() accepts the dialog only once there is a picture. The camera runs only between the show
 * and hide events.
 */
#include "staff/camera_window.h"

#include "data/prompter.h"
#include "staff/employees.h"

#include <QCamera>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace qarvo {

// The grabbed picture with a frame the operator can drag; the frame never leaves the picture.
class StillView : public QWidget {
public:
    explicit StillView(QWidget* parent) : QWidget(parent) { setMinimumSize(320, 240); }

    // Clearing the frame makes the next paint place a new one to suit the new picture.
    void setImage(const QImage& image) {
        image_ = image;
        frame_ = QRectF();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 40, 40));
        if (image_.isNull())
            return;
        const QRectF area = pictureRect();
        p.drawImage(area, image_);
        // The frame is placed while painting because it depends on the widget's current size.
        if (frame_.isNull()) {
            // A portrait frame, three by four, in the middle.
            const double h = area.height() * 0.8;
            // For a picture area of 320 by 240 the height is 192 and the width min(144, 256) =
            // 144, centred at left 88 and top 24. The 80 percent cap on the width keeps the frame
            // inside a narrow picture.
            const double w = std::min(h * 3 / 4, area.width() * 0.8);
            frame_ = QRectF(area.center().x() - w / 2, area.center().y() - h / 2, w, h);
        }
        p.setPen(QPen(QColor(255, 210, 0), 2, Qt::DashLine));
        p.drawRect(frame_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // A drag starts only inside the frame. Before there is a picture the frame is null and
        // contains no point, so nothing can be dragged.
        dragging_ = frame_.contains(e->position());
        last_ = e->position();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_)
            return;
        frame_.translate(e->position() - last_);
        last_ = e->position();
        const QRectF area = pictureRect();
        // With a picture from 0 to 320 and a frame 144 wide, left stays between 0 and 176.
        // std::clamp needs the lower bound not to exceed the upper, which holds because the frame
        // takes at most 80 percent of the picture each way.
        frame_.moveLeft(std::clamp(frame_.left(), area.left(), area.right() - frame_.width()));
        frame_.moveTop(std::clamp(frame_.top(), area.top(), area.bottom() - frame_.height()));
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
    // The frame is in widget coordinates, and a resize moves and scales the picture beneath it, so
    // it is placed afresh.
    void resizeEvent(QResizeEvent*) override { frame_ = QRectF(); }

private:
    // Where the picture lies in the widget, scaled to fit and centred: 640 by 480 in a widget of
    // 400 by 240 becomes 320 by 240 with 40 free on each side.
    QRectF pictureRect() const {
        QSizeF size = image_.size();
        size.scale(this->size(), Qt::KeepAspectRatio);
        return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }

    QImage image_;
    // Null means that the next paint has to place it.
    QRectF frame_;
    QPointF last_;
    bool dragging_ = false;
};

TFxtpz::TFxtpz(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
    setWindowTitle(QStringLiteral("系统拍照"));
    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;

    auto* previewBox = new QGroupBox(QStringLiteral("视频预览"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    // Without a camera, camera_, capture_ and preview_ all stay null; the other methods test
    // camera_ before using them.
    if (!cameras.isEmpty()) {
        camera_ = new QCamera(cameras.first(), this);
        capture_ = new QMediaCaptureSession(this);
        preview_ = new QVideoWidget(previewBox);
        preview_->setMinimumSize(320, 240);
        capture_->setCamera(camera_);
        capture_->setVideoOutput(preview_);
        previewLayout->addWidget(preview_);
    } else {
        auto* none = new QLabel(QStringLiteral("未找到摄像头，请从图片文件选择照片。"), previewBox);
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        none->setMinimumSize(320, 240);
        previewLayout->addWidget(none);
    }
    panes->addWidget(previewBox);

    auto* stillBox = new QGroupBox(QStringLiteral("照片裁剪"), this);
    auto* stillLayout = new QVBoxLayout(stillBox);
    still_ = new StillView(stillBox);
    stillLayout->addWidget(still_);
    panes->addWidget(stillBox);
    layout->addLayout(panes);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    take_ = new QPushButton(camera_ ? QStringLiteral("拍照") : QStringLiteral("选择图片文件"), this);
    auto* keep = new QPushButton(QStringLiteral("保存"), this);
    for (QPushButton* b : {take_, keep}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(take_, &QPushButton::clicked, this, &TFxtpz::takePicture);
    connect(keep, &QPushButton::clicked, this, &TFxtpz::save);
}

TFxtpz::~TFxtpz() {
    // Stops the camera while it still exists; as a child object it is deleted only after this
    // body, by the base class.
    if (camera_)
        camera_->stop();
}

void TFxtpz::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (camera_)
        camera_->start();
}

void TFxtpz::hideEvent(QHideEvent* event) {
    if (camera_)
        camera_->stop();
    QDialog::hideEvent(event);
}

// Each early return leaves the previous picture in place, so a cancelled file choice or a failed
// grab loses nothing.
void TFxtpz::takePicture() {
    QImage image;
    if (camera_) {
        // The image is null if the preview has not received a frame yet; the check below then
        // ignores the click.
        image = preview_->videoSink()->videoFrame().toImage();
    } else {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择照片"), QString(),
                                                          QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp)"));
        if (file.isEmpty())
            return;
        image = QImage(file);
        if (image.isNull()) {
            prompter_.info(kPhotoImportErrorText);
            return;
        }
    }
    if (image.isNull())
        return;
    // Both sources end up in one 32-bit format without transparency.
    picture_ = image.convertToFormat(QImage::Format_RGB32);
    still_->setImage(picture_);
}

void TFxtpz::save() {
    // Without a picture the dialog simply stays open, so this path never accepts with a null
    // picture().
    if (picture_.isNull())
        return;
    accept();
}

}  // namespace qarvo
