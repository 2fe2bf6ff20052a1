/*
 * Fills a dialog with one employee's fields, either loaded from the database or blank with a
 * proposed number, and writes them back through SaveEmployee(). The constructor builds the
 * widgets, then fills the choice lists, and only then loads a record, because loading picks
 * entries by searching those lists. The photo travels apart from the other fields: photoChange_
 * tells the save what to do with the stored picture, while shownPhoto_ and storedPhotoUnreadable_
 * serve the display. After a successful save the dialog emits saved(), then closes in edit mode or
 * clears itself for the next person in add mode.
 */
#include "staff/employee_entry_window.h"

#include "admin/dictionary.h"
#include "admin/dictionary_window.h"
#include "admin/session.h"
#include "data/pinyin.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "staff/address_window.h"
#include "staff/camera_window.h"
#include "ui/form_keys.h"
#include "staff/positions.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Stands for "no date" in both directions: load() puts it in for an invalid date, and save() turns
// it back into a null QDate.
const QDate kNoBirthDate(1900, 1, 1);  // the date field shows blank at its minimum
const QSize kEntryPhotoSize(150, 190);
const QString kPhotoHint = QStringLiteral("鼠标双击增加照片");

// Encodes in memory at JPEG quality 90. An image that cannot be encoded can leave the array empty,
// which is what takePhoto() tests for.
QByteArray jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

}  // namespace

TFygzlxx::TFygzlxx(Database& db, Session& session, ProgramFolder& folder, Prompter& prompter, EntryMode mode,
                   const QString& staffNo, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter), mode_(mode) {
    setWindowTitle(QStringLiteral("员工资料信息"));
    ApplyCustomFont(this, folder.system());

    position_ = new QComboBox(this);
    name_ = new QLineEdit(this);
    staffNo_ = new QLineEdit(this);
    sex_ = new QComboBox(this);
    sex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    birth_ = new QDateEdit(this);
    birth_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    birth_->setCalendarPopup(true);
    birth_->setMinimumDate(kNoBirthDate);
    // Qt shows this text while the date equals the minimum. It is a space because an empty string
    // would switch the feature off and display 1900-01-01.
    birth_->setSpecialValueText(QStringLiteral(" "));
    birth_->setDate(kNoBirthDate);
    initials_ = new QLineEdit(this);
    address_ = new QLineEdit(this);
    mobile_ = new QLineEdit(this);
    phone_ = new QLineEdit(this);
    education_ = new QComboBox(this);
    state_ = new QComboBox(this);
    state_->addItems({kEmployeeStateNormal, kEmployeeStateLeft});
    remark_ = new QLineEdit(this);
    position_->setObjectName(QStringLiteral("position"));
    name_->setObjectName(QStringLiteral("name"));
    staffNo_->setObjectName(QStringLiteral("staffNo"));
    initials_->setObjectName(QStringLiteral("initials"));
    remark_->setObjectName(QStringLiteral("remark"));
    if (AutoInputMethod(folder.system())) {
        // Codes and numbers are typed without the input method, names and texts with it.
        for (QWidget* w : {static_cast<QWidget*>(staffNo_), static_cast<QWidget*>(initials_),
                           static_cast<QWidget*>(mobile_), static_cast<QWidget*>(phone_)})
            w->setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    auto* pickAddress = new QPushButton(QStringLiteral("选择"), this);
    auto* more = new QPushButton(QStringLiteral("更多"), this);

    auto* form = new QGridLayout;
    int row = 0;
    // Each call takes the next grid row, so the order of the calls is the order on screen. Without
    // an extra button the field spans columns 1 and 2, which keeps the right edges aligned.
    auto addRow = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        form->addWidget(new QLabel(caption, this), row, 0);
        if (extra) {
            form->addWidget(field, row, 1);
            form->addWidget(extra, row, 2);
        } else {
            form->addWidget(field, row, 1, 1, 2);
        }
        ++row;
    };
    addRow(QStringLiteral("职务级别："), position_);
    addRow(QStringLiteral("姓    名："), name_);
    addRow(QStringLiteral("工    号："), staffNo_);
    addRow(QStringLiteral("性    别："), sex_);
    addRow(QStringLiteral("出生日期："), birth_);
    addRow(QStringLiteral("拼 音 码："), initials_);
    addRow(QStringLiteral("联系地址："), address_, pickAddress);
    addRow(QStringLiteral("手    机："), mobile_);
    addRow(QStringLiteral("固定电话："), phone_);
    addRow(QStringLiteral("学    历："), education_, more);
    addRow(QStringLiteral("状    态："), state_);
    addRow(QStringLiteral("备    注："), remark_);
    form->setColumnMinimumWidth(1, 220);

    photo_ = new QLabel(kPhotoHint, this);
    photo_->setObjectName(QStringLiteral("photo"));
    photo_->setFixedSize(kEntryPhotoSize);
    photo_->setAlignment(Qt::AlignCenter);
    photo_->setWordWrap(true);
    photo_->setFrameShape(QFrame::StyledPanel);
    photo_->setContextMenuPolicy(Qt::CustomContextMenu);
    // QLabel has no double-click signal, so the dialog watches the label's events in
    // eventFilter().
    photo_->installEventFilter(this);
    auto* takePhoto = new QPushButton(QStringLiteral("拍照"), this);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(photo_);
    photoColumn->addWidget(takePhoto);
    photoColumn->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(form);
    body->addLayout(photoColumn);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(saveButton);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    // QDialog gives Enter to auto-default buttons, which would press one of them while the
    // operator is still typing. Click-only focus also keeps the buttons out of the Tab chain.
    for (QPushButton* b : {pickAddress, more, takePhoto, saveButton, close}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
    }

    // textEdited fires for typing but not for setText(), so load() can fill in a name without
    // overwriting the stored initials. Typing in the name field does replace initials entered by
    // hand.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { initials_->setText(PinyinSearchKey(text)); });
    connect(pickAddress, &QPushButton::clicked, this, &TFygzlxx::pickAddress);
    connect(more, &QPushButton::clicked, this, &TFygzlxx::moreEducation);
    connect(takePhoto, &QPushButton::clicked, this, &TFygzlxx::takePhoto);
    connect(saveButton, &QPushButton::clicked, this, &TFygzlxx::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(photo_, &QLabel::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("增加照片"), this, &TFygzlxx::addPhotoFromFile);
        menu.addAction(QStringLiteral("清除照片"), this, &TFygzlxx::clearPhoto);
        menu.exec(photo_->mapToGlobal(at));
    });

    // One list drives both the Tab chain and EnterOrder, so a new field has to be added here once.
    // The loop links neighbours: position_ to name_, name_ to staffNo_, and so on.
    const std::vector<QWidget*> order{position_, name_, staffNo_, sex_,       birth_, initials_,
                                      address_,  mobile_, phone_, education_, state_, remark_};
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    new EnterOrder(order, [this] { save(); }, this);

    fillLists();
    if (mode_ == EntryMode::Edit) {
        // SaveEmployee() receives no separate old number, so the field is locked to keep the save
        // pointed at the record that was loaded.
        staffNo_->setEnabled(false);
        load(staffNo);
    } else {
        staffNo_->setText(ProposeStaffNumber(db_));
    }
    name_->setFocus();
}

// Each position shows its name and carries its code as item data, which load() searches and save()
// reads back.
void TFygzlxx::fillLists() {
    position_->clear();
    for (const Position& p : LeafPositions(db_))
        position_->addItem(p.name, p.code);
    // Adding the first item to an empty combo box selects it. Going back to -1 leaves the position
    // unchosen, and save() then passes an empty code.
    position_->setCurrentIndex(-1);
    reloadEducation();
}

// Rebuilds the list while keeping the operator's choice by its text, since indexes may shift. If B
// was chosen from blank, A, B and has since been removed, findText() gives -1 and the blank entry
// at 0 is selected.
void TFygzlxx::reloadEducation() {
    const QString current = education_->currentText();
    education_->clear();
    education_->addItem(QString());
    education_->addItems(EducationNames(db_));
    const int at = education_->findText(current);
    education_->setCurrentIndex(at >= 0 ? at : 0);
}

void TFygzlxx::load(const QString& staffNo) {
    const std::optional<EmployeeRow> e = FindEmployee(db_, staffNo);
    if (!e)
        return;
    staffNo_->setText(e->staffNo);
    name_->setText(e->name);
    // A code that is not among the listed leaf positions gives -1, so the box shows no choice
    // rather than a wrong one.
    position_->setCurrentIndex(position_->findData(e->position));
    // findText() returns -1 for a text that is not in the list; max() turns that into the first
    // entry. State below is treated the same way.
    sex_->setCurrentIndex(std::max(0, sex_->findText(e->sex)));
    birth_->setDate(e->birth.isValid() ? e->birth : kNoBirthDate);
    initials_->setText(e->initials);
    address_->setText(e->address);
    mobile_->setText(e->mobile);
    phone_->setText(e->phone);
    if (!e->education.isEmpty() && education_->findText(e->education) < 0)
        education_->addItem(e->education);  // a name since removed from the list stays readable
    education_->setCurrentIndex(std::max(0, education_->findText(e->education)));
    state_->setCurrentIndex(std::max(0, state_->findText(e->state)));
    remark_->setText(e->remark);

    photoChange_ = {};
    shownPhoto_.clear();
    storedPhotoUnreadable_ = false;
    // The bytes are decoded once as a test, because showPhoto() draws whatever shownPhoto_ holds
    // without checking that it loads.
    if (const std::optional<QByteArray> stored = LoadEmployeePhoto(db_, folder_, e->staffNo)) {
        if (QImage::fromData(*stored, "JPG").isNull())
            storedPhotoUnreadable_ = true;  // kept as it is unless the operator clears or replaces it
        else
            shownPhoto_ = *stored;
    }
    showPhoto();
}

void TFygzlxx::showPhoto() {
    if (!shownPhoto_.isEmpty()) {
        QPixmap pixmap;
        pixmap.loadFromData(shownPhoto_, "JPG");
        // The 150 by 190 label leaves 146 by 186 for the picture inside its frame. The aspect
        // ratio is kept, so a 300 by 300 photo becomes 146 by 146.
        photo_->setPixmap(pixmap.scaled(kEntryPhotoSize - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    photo_->setPixmap(QPixmap());
    // The "cannot be shown" line appears only while the stored photo is to be kept. After
    // clearPhoto() the flag is still set, but the kind is Clear, so the plain hint returns.
    photo_->setText(storedPhotoUnreadable_ && photoChange_.kind == PhotoChange::Keep
                        ? QStringLiteral("照片无法显示") + QLatin1Char('\n') + kPhotoHint
                        : kPhotoHint);
}

// Changes only the dialog's own state; the picture reaches the database when save() passes
// photoChange_ on. Callers must hand in bytes that decode as JPEG.
void TFygzlxx::setPhoto(const QByteArray& jpeg) {
    photoChange_ = {PhotoChange::Replace, jpeg};
    shownPhoto_ = jpeg;
    showPhoto();
}

void TFygzlxx::addPhotoFromFile() {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("增加照片"), QString(),
                                                      QStringLiteral("JPEG 图片 (*.jpg *.jpeg)"));
    if (file.isEmpty())
        return;
    const std::optional<QByteArray> jpeg = ReadJpegFile(file);
    // A .jpg name proves nothing about the content, so the bytes must also decode. On failure the
    // photo already shown and any pending change stay as they were.
    if (!jpeg || QImage::fromData(*jpeg, "JPG").isNull()) {
        prompter_.info(kPhotoImportErrorText);
        return;
    }
    setPhoto(*jpeg);
}

// Marks the stored photo for removal at the next save; closing the dialog without saving leaves it
// in place.
void TFygzlxx::clearPhoto() {
    photoChange_ = {PhotoChange::Clear, {}};
    shownPhoto_.clear();
    showPhoto();
}

void TFygzlxx::takePhoto() {
    TFxtpz camera(prompter_, this);
    // Cancelling, or accepting without a picture, leaves the current photo alone.
    if (camera.exec() != QDialog::Accepted || camera.picture().isNull())
        return;
    const QByteArray jpeg = jpegOf(camera.picture());
    if (jpeg.isEmpty()) {
        prompter_.info(kPhotoImportErrorText);
        return;
    }
    setPhoto(jpeg);
}

void TFygzlxx::pickAddress() {
    TFdzlbxz picker(db_, session_, folder_, prompter_, this);
    if (picker.exec() == QDialog::Accepted)
        address_->setText(picker.address());
}

void TFygzlxx::moreEducation() {
    TFJkzdxx dictionary(db_, folder_, prompter_, kEducationKind, this);
    dictionary.exec();
    // Runs however the dictionary was closed, because entries may have been changed before that.
    reloadEducation();
}

// Collects the fields as typed and leaves the checking to SaveEmployee(). On refusal the dialog
// stays open with its contents, and the focus moves to the field named in the outcome, if there is
// one.
void TFygzlxx::save() {
    Employee e;
    e.staffNo = staffNo_->text();
    e.name = name_->text();
    e.position = position_->currentIndex() >= 0 ? position_->currentData().toString() : QString();
    e.sex = sex_->currentText();
    e.birth = birth_->date() == kNoBirthDate ? QDate() : birth_->date();
    e.address = address_->text();
    e.education = education_->currentText();
    e.mobile = mobile_->text();
    e.phone = phone_->text();
    e.initials = initials_->text();
    e.remark = remark_->text();
    e.state = state_->currentText();
    const EmployeeSaved outcome = SaveEmployee(db_, session_, mode_, e, photoChange_);
    if (!outcome.result) {
        prompter_.info(outcome.result.message);
        switch (outcome.field) {
        case EmployeeField::StaffNo: staffNo_->setFocus(); break;
        case EmployeeField::Name: name_->setFocus(); break;
        case EmployeeField::Position: position_->setFocus(); break;
        case EmployeeField::None: break;
        }
        return;
    }
    // The list window compares this number exactly with its rows, so spaces typed around it are
    // dropped: " 1005 " is announced as "1005". In add mode the signal fires once for each
    // employee saved.
    Q_EMIT saved(e.staffNo.trimmed());
    if (mode_ == EntryMode::Edit) {
        accept();
        return;
    }
    resetForNext();
}

// Position, sex, education and state keep their values, so a run of similar employees needs them
// picked once. The number is proposed after the save, when the new record can be taken into
// account.
void TFygzlxx::resetForNext() {
    staffNo_->setText(ProposeStaffNumber(db_));
    for (QLineEdit* field : {name_, initials_, address_, mobile_, phone_, remark_})
        field->clear();
    birth_->setDate(kNoBirthDate);
    // Without this reset the previous employee's picture would be saved with the next one.
    photoChange_ = {};
    shownPhoto_.clear();
    storedPhotoUnreadable_ = false;
    showPhoto();
    name_->setFocus();
}

bool TFygzlxx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == photo_ && event->type() == QEvent::MouseButtonDblClick) {
        addPhotoFromFile();
        // Returning true ends the handling of the double-click here; other events go on to the
        // base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qarvo
