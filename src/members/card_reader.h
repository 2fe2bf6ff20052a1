#pragma once
// Reading a member card: every reader gives a status digit and, on success, the card number. The
// program only reads cards; anything card-specific goes through CardReader::read().

#include "data/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace qarvo {

class SettingsFile;
class SecretStore;

// Reader kinds of System.ini ICLX.
enum class CardKind { None = -1, Contact = 0, SerialHex = 1, SerialSigned = 2, SerialUnsigned = 3 };

// Status digits of a read.
inline constexpr char kReadNoReader = '0';     // "初始化串口失败"
inline constexpr char kReadOk = '1';
inline constexpr char kReadNoCard = '2';       // "请插入IC卡"
inline constexpr char kReadWrongChip = '3';    // "该卡不是读卡器对应的芯片"
inline constexpr char kReadCodeRefused = '4';  // "非本店发行的卡"
inline constexpr char kReadFailed = '5';       // "读卡出错"
inline constexpr char kReadNotSet = '6';       // "未知错误"

struct CardRead {
    char status = kReadNotSet;
    QString number;  // on success only
    QString text() const { return QLatin1Char(status) + number; }
    bool ok() const { return status == kReadOk; }
};

// The caller's side: the trimmed text's first character is the status; success carries the
// number, anything else the message to show.
struct CardReadResult {
    OpResult result;
    QString number;
};
CardReadResult InterpretCardRead(const QString& text);

// The card number a device's bytes stand for: a contact card's memory up to its first zero byte
// (at most 15 characters); a serial as upper-case hex in received order (kind 1), or four bytes,
// first least significant, as a signed (2) or unsigned (3) 32-bit number. Bytes of a length the
// kind cannot hold give "3".
CardRead CardNumberFromBytes(CardKind kind, const QByteArray& bytes);

// Protected contact cards count wrong codes down from three; a code is presented only while at
// least this many tries remain, so a wrong code can never lock a shop's card.
inline constexpr int kMinCodeTries = 2;
inline bool MayPresentCode(int triesLeft) { return triesLeft >= kMinCodeTries; }

class CardReader {
public:
    virtual ~CardReader() = default;
    virtual CardRead read() = 0;
};

// No reader configured: always "6".
class NoCardReader : public CardReader {
public:
    CardRead read() override { return {kReadNotSet, {}}; }
};

// A card kept in a small text file, for tests and the demo shop:
//   serial=1A2B3C4D        the card's serial bytes in hex (contactless kinds)
//   memory=8001            the number written in a contact card's memory
//   code=A1B2C3            the contact card's security code (hex)
//   tries=3                wrong codes the contact card still accepts
// No file means no card ("2"); a file that cannot be read or parsed is a failed read ("5").
class FileCardReader : public CardReader {
public:
    FileCardReader(QString file, CardKind kind, QString securityCode);
    CardRead read() override;

private:
    QString file_;
    CardKind kind_;
    QString securityCode_;
};

// Per-workstation reader settings ([ICLX], [ICCOM], [ICbaut] and the section [ICReader]).
inline const QString kReaderSection = QStringLiteral("ICReader");
enum class ReaderBackend { None, Typed, File, Pcsc };

struct ReaderSettings {
    CardKind kind = CardKind::None;  // ICLX
    int port = 0;                    // ICCOM: COM1..COM8 = 0..7, USB = 8
    int baud = 9600;                 // ICbaut
    ReaderBackend backend = ReaderBackend::None;
    QString pcscReader;              // the PC/SC reader's name; empty = the first one
    QString cardFile;                // the file of the file-backed reader
    QString sealedCode;              // the contact cards' security code, sealed; never in clear
};
ReaderSettings ReadReaderSettings(const SettingsFile& system);
bool WriteReaderSettings(SettingsFile& system, const ReaderSettings& settings);

// The baud rate shown when a port is chosen: USB 115200, a COM port 9600.
int DefaultBaudForPort(int port);

// "确定退出" of the settings window: the baud must be an integer ("请设置正确的波特率！"); a
// new security code (six hex characters, empty = keep) is sealed with |secrets|.
OpResult SaveReaderSettings(SettingsFile& system, const SecretStore& secrets, ReaderSettings settings,
                            const QString& baudText, const QString& newCode);

// A PC/SC reader (pcsc-lite): no daemon or reader "0", no card "2". A contactless kind reads the
// serial by FF CA 00 00 00 (failure "3"). The contact kind speaks the common pseudo-commands of
// protected memory cards: select the card type (FF A4, refused "3"), read the error counter
// (FF B1), present |securityCode| (six hex characters; FF 20, refused or fewer than
// kMinCodeTries tries left "4") and read the 15 bytes at address 32 (FF B0, failure "5"); a card
// that stops answering part-way is a failed read ("5"). The card is reset afterwards, so it never
// stays unlocked in the reader.
std::unique_ptr<CardReader> MakePcscCardReader(const ReaderSettings& settings, const QString& securityCode);

// The pure parts of a PC/SC read (pcsc_card_reader.cpp), apart so they are tested without a
// reader. |code| is a call's PC/SC return value, |state| the reader's event state bits.
enum class PcscStep { Context, Readers, Presence, Connect, Transmit };
char PcscFailureStatus(PcscStep step, long code);
char PcscPresenceStatus(unsigned long state);  // "1" when a card that answers is in the field
// The answer to FF CA 00 00 00: the serial bytes followed by 90 00; anything else "3".
CardRead PcscSerialAnswer(CardKind kind, const QByteArray& answer);
// The readers of a PC/SC multi-string list, and the one to use: |wanted| by its name or the
// beginning of it, the first one when |wanted| is empty; nullopt when none fits.
QStringList PcscReaderNames(const QByteArray& multiString);
std::optional<QString> ChoosePcscReader(const QStringList& readers, const QString& wanted);

// The reader the settings name; the typed reader is a window and comes from |typed| when set.
std::unique_ptr<CardReader> MakeCardReader(const ReaderSettings& settings, const SecretStore& secrets,
                                           std::unique_ptr<CardReader> typed = {});

}  // namespace qarvo
