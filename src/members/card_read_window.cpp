// 请刷卡
#include "members/card_read_window.h"

#include "admin/parameters.h"
#include "data/prompter.h"
#include "data/secret_store.h"
#include "data/settings_file.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

CardRead TypedCardReader::read() {
    QDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("请刷卡"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("请刷卡或输入卡号"), &dialog));
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("typedCard"));
    field->setEchoMode(QLineEdit::Password);
    layout->addWidget(field);
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    // Enter on an empty or blank field counts as no card, the same as closing the dialog with Esc.
    if (dialog.exec() != QDialog::Accepted || field->text().trimmed().isEmpty())
        return {kReadNoCard, {}};
    return {kReadOk, field->text().trimmed()};
}

std::optional<QString> ReadMemberCard(ProgramFolder& folder, Prompter& prompter, QWidget* parent) {
    // The settings are read at every read, so a change in the settings window counts at once.
    const SecretStore secrets(folder.filePath(kSecretKeyFile));
    // The typed reader is always built but shows its dialog only when read() is called, so handing
    // it over costs nothing when the settings name another backend.
    auto reader = MakeCardReader(ReadReaderSettings(folder.system()), secrets, std::make_unique<TypedCardReader>(parent));
    // Status and number travel as one string: a read of 8001 arrives as "18001", and
    // InterpretCardRead splits it again.
    const CardReadResult read = InterpretCardRead(reader->read().text());
    if (!read.result) {
        prompter.info(read.result.message);
        return std::nullopt;
    }
    return read.number;
}

}  // namespace qarvo
