// 技师评价
#include "consumption/technician_rating_window.h"

#include "admin/staff_directory.h"
#include "consumption/technician_status.h"
#include "data/prompter.h"
#include "ui/button_row.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

namespace {
const QSize kPhotoSize(96, 120);
constexpr int kSlotsPerRow = 4;
}  // namespace

// The technicians are read once, in the initialiser, and their position in that list is the slot
// number that ties a frame, its buttons and its rating label together.
TFjspjgl::TFjspjgl(Database& db, Prompter& prompter, const QString& group, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), group_(group), technicians_(GroupTechnicians(db, group)) {
    setWindowTitle(QStringLiteral("技师评价"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Eight slots at four per row fill two rows: slot 5 lands in row 5 / 4 = 1, column 5 % 4 = 1.
    for (int slot = 0; slot < kRatingSlots; ++slot)
        grid->addWidget(buildSlot(slot), slot / kSlotsPerRow, slot % kSlotsPerRow);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确定"), [this] { confirm(); }}});
    layout->addLayout(buttons);
}

QWidget* TFjspjgl::buildSlot(int slot) {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* layout = new QVBoxLayout(frame);
    // Slots past the end of the list are still drawn, with an empty number and disabled buttons,
    // so the grid keeps its shape. With three technicians, slots 3 to 7 are such blanks.
    const bool used = slot < technicians_.size();
    const QString staffNo = used ? technicians_[slot] : QString();
    auto* number = new QLabel(staffNo, frame);
    number->setAlignment(Qt::AlignCenter);
    layout->addWidget(number);
    auto* photo = new QLabel(frame);
    photo->setFixedSize(kPhotoSize);
    photo->setAlignment(Qt::AlignCenter);
    photo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (used) {
        QPixmap picture;
        // An absent photo and bytes that QPixmap can't decode end the same way: the frame stays
        // empty and the technician can still be rated.
        if (const auto bytes = EmployeePhoto(db_, staffNo); bytes && picture.loadFromData(*bytes))
            photo->setPixmap(picture.scaled(kPhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    layout->addWidget(photo, 0, Qt::AlignHCenter);
    auto* rating = new QLabel(frame);
    rating->setAlignment(Qt::AlignCenter);
    rating->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    // Unused slots push a label too, so that a label's index equals its slot number. rate() relies
    // on this, which is why slots must be built in ascending order.
    ratingLabels_.push_back(rating);
    layout->addWidget(rating);
    auto* buttons = new QHBoxLayout;
    for (const QString& caption : kRatings) {
        auto* button = new QPushButton(caption, frame);
        // Push buttons in a QDialog are auto-default, so without this the Enter key could press a
        // rating button.
        button->setAutoDefault(false);
        button->setEnabled(used);
        connect(button, &QPushButton::clicked, this, [this, slot, caption] { rate(slot, caption); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    return frame;
}

// Ratings are keyed by staff number, so a later click replaces the earlier choice. Nothing is
// written to the database before confirm().
void TFjspjgl::rate(int slot, const QString& rating) {
    if (slot < 0 || slot >= technicians_.size())
        return;
    ratings_[technicians_[slot]] = rating;
    ratingLabels_[static_cast<size_t>(slot)]->setText(rating);
}

void TFjspjgl::confirm() {
    // While a technician has no rating this fails, and the dialog stays open with the choices made
    // so far.
    const OpResult result = RateTechnicians(db_, group_, technicians_, ratings_);
    if (!result) {
        prompter_.info(result.message);
        return;
    }
    accept();
}

}  // namespace qarvo
