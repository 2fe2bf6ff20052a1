/*
 * Turns what a card reader delivers into a status digit and a card number, and loads, checks and
 * saves the workstation settings that pick the reader. MakeCardReader builds a reader from
 * ReaderSettings, its read() gives a CardRead, and InterpretCardRead takes the status-plus-number
 * text apart into a number or a message for the operator. CardNumberFromBytes holds the rules for
 * the number, so FileCardReader only has to obtain the bytes. The security code stays sealed in
 * the settings and is opened when a reader is built.
 */
#include "members/card_reader.h"

#include "data/failure_log.h"
#include "data/messages.h"
#include "data/secret_store.h"
#include "data/settings_file.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace qarvo {

namespace {

constexpr int kContactNumberLength = 15;  // bytes 32..46 of the card's memory
constexpr int kSerialLength = 4;
constexpr int kUsbPort = 8;

QString messageFor(char status) {
    switch (status) {
    case kReadNoReader: return QStringLiteral("初始化串口失败");
    case kReadNoCard: return QStringLiteral("请插入IC卡");
    case kReadWrongChip: return QStringLiteral("该卡不是读卡器对应的芯片");
    case kReadCodeRefused: return QStringLiteral("非本店发行的卡");
    case kReadFailed: return QStringLiteral("读卡出错");
    default: return QStringLiteral("未知错误");
    }
}

// key=value lines; nullopt when a line is not of that form.
std::optional<QMap<QString, QString>> parseCardFile(const QByteArray& content) {
    QMap<QString, QString> values;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses a line without "=" and also one with nothing before it; one such line makes the
        // whole file unreadable.
        if (eq <= 0)
            return std::nullopt;
        // The split is at the first "=", so a value may contain more of them. Keys are stored in
        // lower case, and a repeated key keeps its last value.
        values.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return values;
}

// Rewrites the file from the parsed values: keys come out in QMap's sorted order, and blank lines
// and "#" lines are not kept.
QByteArray serializeCardFile(const QMap<QString, QString>& values) {
    QByteArray out;
    for (auto it = values.begin(); it != values.end(); ++it)
        out += (it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8();
    return out;
}

}  // namespace

CardReadResult InterpretCardRead(const QString& text) {
    const QString trimmed = text.trimmed();
    // Empty text counts as status "6". For example "18001" gives success with number "8001", while
    // "2" gives the message for a missing card.
    const char status = trimmed.isEmpty() ? kReadNotSet : trimmed.at(0).toLatin1();
    if (status == kReadOk)
        return {OpResult::success(), trimmed.mid(1)};
    return {OpResult::failure(messageFor(status)), {}};
}

CardRead CardNumberFromBytes(CardKind kind, const QByteArray& bytes) {
    switch (kind) {
    case CardKind::Contact: {
        if (bytes.isEmpty())
            return {kReadWrongChip, {}};
        QByteArray number = bytes.left(kContactNumberLength);
        // A number shorter than the field ends at its first zero byte: 38 30 30 31 00 gives
        // "8001".
        if (const qsizetype zero = number.indexOf('\0'); zero >= 0)
            number.truncate(zero);
        return {kReadOk, QString::fromLatin1(number)};
    }
    case CardKind::SerialHex:
        if (bytes.isEmpty())
            return {kReadWrongChip, {}};
        return {kReadOk, QString::fromLatin1(bytes.toHex()).toUpper()};
    case CardKind::SerialSigned:
    case CardKind::SerialUnsigned: {
        if (bytes.size() != kSerialLength)
            return {kReadWrongChip, {}};
        quint32 serial = 0;
        // Runs from the last byte to the first because the first is least significant. Bytes FE FF
        // FF FF build 0xFFFFFFFE, which reads as -2 for the signed kind and 4294967294 for the
        // unsigned one.
        for (int i = kSerialLength - 1; i >= 0; --i)
            serial = (serial << 8) | static_cast<quint8>(bytes.at(i));
        const QString number = kind == CardKind::SerialSigned ? QString::number(static_cast<qint32>(serial))
                                                               : QString::number(serial);
        return {kReadOk, number};
    }
    case CardKind::None: break;
    }
    return {kReadNotSet, {}};
}

FileCardReader::FileCardReader(QString file, CardKind kind, QString securityCode)
    : file_(std::move(file)), kind_(kind), securityCode_(std::move(securityCode)) {}

CardRead FileCardReader::read() {
    if (kind_ == CardKind::None)
        return {kReadNotSet, {}};
    QFile file(file_);
    if (!file.exists())
        return {kReadNoCard, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {kReadFailed, {}};
    auto values = parseCardFile(file.readAll());
    file.close();
    if (!values)
        return {kReadFailed, {}};
    if (kind_ != CardKind::Contact) {
        // A missing serial line gives no bytes here, which CardNumberFromBytes answers with status
        // "3".
        const QByteArray serial = QByteArray::fromHex(values->value(QStringLiteral("serial")).toLatin1());
        return CardNumberFromBytes(kind_, serial);
    }
    if (!values->contains(QStringLiteral("memory")))
        return {kReadWrongChip, {}};
    // The error counter first: with fewer than two tries left a wrong code would lock the card.
    bool counted = false;
    // A missing counter counts as a full three tries; one that is not a number refuses the card
    // without comparing the code.
    const int tries = values->value(QStringLiteral("tries"), QStringLiteral("3")).toInt(&counted);
    if (!counted || !MayPresentCode(tries))
        return {kReadCodeRefused, {}};
    // An empty code on our side is refused even if the card file has none, since two empty texts
    // would otherwise match. The lost try is written before the refusal is returned: 3 becomes 2,
    // then 1, and from there MayPresentCode stops further comparisons. QSaveFile replaces the card
    // file only on commit, so a failed write leaves the old one intact.
    if (values->value(QStringLiteral("code")).compare(securityCode_, Qt::CaseInsensitive) != 0 || securityCode_.isEmpty()) {
        values->insert(QStringLiteral("tries"), QString::number(tries - 1));
        QSaveFile out(file_);
        if (!out.open(QIODevice::WriteOnly) || out.write(serializeCardFile(*values)) < 0 || !out.commit())
            return {kReadFailed, {}};
        return {kReadCodeRefused, {}};
    }
    // The code was accepted by now, so failing to write the reset does not fail the read.
    if (tries != 3) {  // an accepted code resets the counter, as the chip does
        values->insert(QStringLiteral("tries"), QStringLiteral("3"));
        QSaveFile out(file_);
        if (out.open(QIODevice::WriteOnly) && out.write(serializeCardFile(*values)) >= 0)
            out.commit();
    }
    return CardNumberFromBytes(CardKind::Contact, values->value(QStringLiteral("memory")).toLatin1());
}

ReaderSettings ReadReaderSettings(const SettingsFile& system) {
    ReaderSettings s;
    const int kind = system.integer(QStringLiteral("ICLX"), QStringLiteral("ICLX"), -1);
    // The range is checked before the cast, so a missing or unknown ICLX becomes None, for which
    // MakeCardReader gives a NoCardReader.
    s.kind = kind >= 0 && kind <= 3 ? static_cast<CardKind>(kind) : CardKind::None;
    s.port = system.integer(QStringLiteral("ICCOM"), QStringLiteral("ICCOM"), 0);
    s.baud = system.integer(QStringLiteral("ICbaut"), QStringLiteral("ICbaut"), 9600);
    const QString backend = system.text(kReaderSection, QStringLiteral("Backend")).toLower();
    s.backend = backend == QLatin1String("typed")  ? ReaderBackend::Typed
                : backend == QLatin1String("file") ? ReaderBackend::File
                : backend == QLatin1String("pcsc") ? ReaderBackend::Pcsc
                                                   : ReaderBackend::None;
    s.pcscReader = system.text(kReaderSection, QStringLiteral("PcscReader"));
    s.cardFile = system.text(kReaderSection, QStringLiteral("CardFile"));
    s.sealedCode = system.text(kReaderSection, QStringLiteral("SecurityCode"));
    return s;
}

bool WriteReaderSettings(SettingsFile& system, const ReaderSettings& s) {
    // Indexed by the value of ReaderBackend, so the order must follow that enum, and the words
    // must be those ReadReaderSettings compares with.
    static const char* const backends[] = {"none", "typed", "file", "pcsc"};
    bool ok = true;
    // None is not written, so ICLX keeps the value it had. The &= below does not short-circuit:
    // later settings are still written after one has failed.
    if (s.kind != CardKind::None)
        ok &= system.setInteger(QStringLiteral("ICLX"), QStringLiteral("ICLX"), static_cast<int>(s.kind));
    ok &= system.setInteger(QStringLiteral("ICCOM"), QStringLiteral("ICCOM"), s.port);
    ok &= system.setInteger(QStringLiteral("ICbaut"), QStringLiteral("ICbaut"), s.baud);
    ok &= system.setText(kReaderSection, QStringLiteral("Backend"), QString::fromLatin1(backends[static_cast<int>(s.backend)]));
    ok &= system.setText(kReaderSection, QStringLiteral("PcscReader"), s.pcscReader);
    ok &= system.setText(kReaderSection, QStringLiteral("CardFile"), s.cardFile);
    ok &= system.setText(kReaderSection, QStringLiteral("SecurityCode"), s.sealedCode);
    return ok;
}

int DefaultBaudForPort(int port) { return port == kUsbPort ? 115200 : 9600; }

// Works on its own copy of the settings and writes nothing until the baud and the code have
// passed. With an empty new code, the sealed code already in the settings is written back
// unchanged.
OpResult SaveReaderSettings(SettingsFile& system, const SecretStore& secrets, ReaderSettings settings, const QString& baudText,
                            const QString& newCode) {
    bool isNumber = false;
    settings.baud = baudText.trimmed().toInt(&isNumber);
    if (!isNumber)
        return OpResult::failure(QStringLiteral("请设置正确的波特率！"));
    const QString code = newCode.trimmed();
    if (!code.isEmpty()) {
        static const QRegularExpression sixHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
        if (!sixHex.match(code).hasMatch())
            return OpResult::failure(QStringLiteral("卡密码必须是6位十六进制字符！"));
        try {
            settings.sealedCode = secrets.seal(code.toUpper());
        } catch (const std::exception& error) {
            LogFailure(QStringLiteral("SaveReaderSettings"), error);
            return OpResult::failure(kOperationFailedText);
        }
    }
    if (!WriteReaderSettings(system, settings)) {
        LogFailure(QStringLiteral("SaveReaderSettings"), QStringLiteral("System.ini could not be written"));
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

std::unique_ptr<CardReader> MakeCardReader(const ReaderSettings& settings, const SecretStore& secrets,
                                           std::unique_ptr<CardReader> typed) {
    // Checked before the backend: without a card kind, no backend is used at all.
    if (settings.kind == CardKind::None)
        return std::make_unique<NoCardReader>();
    switch (settings.backend) {
    case ReaderBackend::Typed:
        // The typed reader is handed in by the caller; without one the choice ends at NoCardReader
        // below.
        if (typed)
            return typed;
        break;
    case ReaderBackend::File:
        // A sealed code that cannot be opened becomes an empty one. FileCardReader then refuses
        // contact cards, while serial kinds still read because they never use the code.
        return std::make_unique<FileCardReader>(settings.cardFile, settings.kind,
                                                secrets.open(settings.sealedCode).value_or(QString()));
    case ReaderBackend::Pcsc:
        return MakePcscCardReader(settings, secrets.open(settings.sealedCode).value_or(QString()));
    case ReaderBackend::None: break;
    }
    return std::make_unique<NoCardReader>();
}

}  // namespace qarvo
