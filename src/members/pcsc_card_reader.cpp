#include "members/card_reader.h"

#include <QRegularExpression>
#include <bit>
#include <optional>
#include <winscard.h>

namespace qarvo {

namespace {

// A card must answer at once: the read blocks the window.
constexpr DWORD kPresenceTimeoutMs = 500;
constexpr BYTE kGetSerial[] = {0xFF, 0xCA, 0x00, 0x00, 0x00};
constexpr int kStatusWordLength = 2;

// The memory card's pseudo-commands: its type, its error counter, its code, its memory.
constexpr BYTE kSelectCardType[] = {0xFF, 0xA4, 0x00, 0x00, 0x01, 0x06};
constexpr BYTE kReadErrorCounter[] = {0xFF, 0xB1, 0x00, 0x00, 0x04};
constexpr BYTE kPresentCodeHeader[] = {0xFF, 0x20, 0x00, 0x00, 0x03};
constexpr BYTE kReadNumber[] = {0xFF, 0xB0, 0x00, 0x20, 0x0F};  // 15 bytes from address 32
constexpr BYTE kAllTriesLeft = 0x07;                            // one bit per try left

const QByteArray kSuccess("\x90\x00", kStatusWordLength);

class ContextGuard {
public:
    // Takes over a context that was established successfully; copying is disabled because a second
    // owner would release it twice.
    explicit ContextGuard(SCARDCONTEXT context) : context_(context) {}
    ~ContextGuard() { SCardReleaseContext(context_); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    SCARDCONTEXT context_;
};

class CardGuard {
public:
    CardGuard(SCARDHANDLE card, DWORD disposition) : card_(card), disposition_(disposition) {}
    ~CardGuard() { SCardDisconnect(card_, disposition_); }
    CardGuard(const CardGuard&) = delete;
    CardGuard& operator=(const CardGuard&) = delete;

private:
    SCARDHANDLE card_;
    DWORD disposition_;
};

// The three bytes of the six hex characters, or nothing when the setting holds no such code.
std::optional<QByteArray> codeBytes(const QString& code) {
    static const QRegularExpression sixHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!sixHex.match(code.trimmed()).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(code.trimmed().toLatin1());
}

class PcscCardReader : public CardReader {
public:
    PcscCardReader(ReaderSettings settings, QString securityCode)
        : settings_(std::move(settings)), securityCode_(std::move(securityCode)) {}

    CardRead read() override {
        SCARDCONTEXT context = 0;
        LONG rv = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Context, rv);
        const ContextGuard releaseContext(context);

        DWORD length = 0;
        rv = SCardListReaders(context, nullptr, nullptr, &length);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Readers, rv);
        QByteArray names(static_cast<qsizetype>(length), '\0');
        rv = SCardListReaders(context, nullptr, names.data(), &length);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Readers, rv);
        const auto reader = ChoosePcscReader(PcscReaderNames(names.left(static_cast<qsizetype>(length))), settings_.pcscReader);
        if (!reader)
            return {kReadNoReader, {}};
        const QByteArray readerName = reader->toUtf8();

        SCARD_READERSTATE state{};
        state.szReader = readerName.constData();
        state.dwCurrentState = SCARD_STATE_UNAWARE;
        rv = SCardGetStatusChange(context, kPresenceTimeoutMs, &state, 1);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Presence, rv);
        if (const char present = PcscPresenceStatus(state.dwEventState); present != kReadOk)
            return {present, {}};

        SCARDHANDLE card = 0;
        DWORD protocol = 0;
        rv = SCardConnect(context, readerName.constData(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card,
                          &protocol);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Connect, rv);
        card_ = card;
        pci_ = protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
        if (settings_.kind == CardKind::Contact) {
            // Reset when done: a presented code leaves the card open for writing until then.
            const CardGuard disconnect(card, SCARD_RESET_CARD);
            if (rv = SCardBeginTransaction(card); rv != SCARD_S_SUCCESS)
                return failed(PcscStep::Connect, rv);
            const CardRead read = readMemoryCard();
            SCardEndTransaction(card, SCARD_LEAVE_CARD);
            return read;
        }
        const CardGuard disconnect(card, SCARD_LEAVE_CARD);
        const auto answer = transmit(QByteArray(reinterpret_cast<const char*>(kGetSerial), sizeof kGetSerial));
        if (!answer)
            return failed(PcscStep::Transmit, lastError_);
        return PcscSerialAnswer(settings_.kind, *answer);
    }

private:
    static CardRead failed(PcscStep step, LONG code) { return {PcscFailureStatus(step, code), {}}; }

    template <size_t N>
    static QByteArray command(const BYTE (&bytes)[N]) {
        return QByteArray(reinterpret_cast<const char*>(bytes), N);
    }

    // The card's answer; nothing when the exchange itself failed (lastError_ says why).
    std::optional<QByteArray> transmit(const QByteArray& apdu) {
        BYTE answer[258];
        DWORD answerLength = sizeof answer;
        lastError_ = SCardTransmit(card_, pci_, reinterpret_cast<const BYTE*>(apdu.constData()), static_cast<DWORD>(apdu.size()),
                                   nullptr, answer, &answerLength);
        // No status word: the card left the field while answering.
        if (lastError_ == SCARD_S_SUCCESS && answerLength < kStatusWordLength)
            lastError_ = SCARD_E_NOT_TRANSACTED;
        if (lastError_ != SCARD_S_SUCCESS)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(answer), static_cast<qsizetype>(answerLength));
    }

    // The steps of the contact reader: the chip, the error counter, the code, the number.
    CardRead readMemoryCard() {
        const auto selected = transmit(command(kSelectCardType));
        if (!selected)
            return {kReadFailed, {}};
        if (*selected != kSuccess)
            return {kReadWrongChip, {}};

        const auto counter = transmit(command(kReadErrorCounter));
        if (!counter)
            return {kReadFailed, {}};
        if (counter->size() <= kStatusWordLength || !counter->endsWith(kSuccess))
            return {kReadWrongChip, {}};
        const int triesLeft = std::popcount(static_cast<unsigned>(static_cast<quint8>(counter->at(0)) & kAllTriesLeft));
        const auto code = codeBytes(securityCode_);
        if (!MayPresentCode(triesLeft) || !code)
            return {kReadCodeRefused, {}};

        const auto verified = transmit(command(kPresentCodeHeader) + *code);
        if (!verified)
            return {kReadFailed, {}};
        if (*verified != QByteArray("\x90", 1) + char(kAllTriesLeft))
            return {kReadCodeRefused, {}};

        const auto number = transmit(command(kReadNumber));
        if (!number)
            return {kReadFailed, {}};
        if (number->size() <= kStatusWordLength || !number->endsWith(kSuccess))
            return {kReadFailed, {}};
        return CardNumberFromBytes(CardKind::Contact, number->chopped(kStatusWordLength));
    }

    ReaderSettings settings_;
    QString securityCode_;
    SCARDHANDLE card_ = 0;
    const SCARD_IO_REQUEST* pci_ = nullptr;
    LONG lastError_ = SCARD_S_SUCCESS;
};

}  // namespace

// The same code can mean different things at different steps: a timeout gives kReadNoCard for
// presence and connect, but kReadNoReader while listing readers.
char PcscFailureStatus(PcscStep step, long code) {
    const auto failure = static_cast<LONG>(code);
    switch (step) {
    case PcscStep::Context:
    case PcscStep::Readers:
        return kReadNoReader;
    case PcscStep::Presence:
        return failure == SCARD_E_TIMEOUT ? kReadNoCard : kReadNoReader;
    case PcscStep::Connect:
        switch (failure) {
        case SCARD_E_NO_SMARTCARD:
        case SCARD_W_REMOVED_CARD:
        case SCARD_E_TIMEOUT: return kReadNoCard;
        case SCARD_W_UNRESPONSIVE_CARD:
        case SCARD_W_UNSUPPORTED_CARD:
        case SCARD_E_PROTO_MISMATCH:
        case SCARD_E_CARD_UNSUPPORTED: return kReadWrongChip;
        case SCARD_E_NO_SERVICE:
        case SCARD_E_SERVICE_STOPPED:
        case SCARD_E_UNKNOWN_READER:
        case SCARD_E_READER_UNAVAILABLE:
        case SCARD_E_NO_READERS_AVAILABLE: return kReadNoReader;
        default: return kReadFailed;
        }
    case PcscStep::Transmit:
        // Unless the card was taken away, a failed exchange is put down to a chip that does not
        // answer this command.
        return failure == SCARD_W_REMOVED_CARD || failure == SCARD_E_NO_SMARTCARD ? kReadNoCard : kReadWrongChip;
    }
    return kReadFailed;
}

// The order decides when several flags are set: reader trouble comes first, then a missing card,
// then a mute one. Present together with mute gives kReadWrongChip.
char PcscPresenceStatus(unsigned long state) {
    if (state & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE))
        return kReadNoReader;
    if (!(state & SCARD_STATE_PRESENT))
        return kReadNoCard;
    if (state & SCARD_STATE_MUTE)
        return kReadWrongChip;
    return kReadOk;
}

CardRead PcscSerialAnswer(CardKind kind, const QByteArray& answer) {
    if (answer.size() <= kStatusWordLength || !answer.endsWith(kSuccess))
        return {kReadWrongChip, {}};
    return CardNumberFromBytes(kind, answer.chopped(kStatusWordLength));
}

QStringList PcscReaderNames(const QByteArray& multiString) {
    QStringList names;
    // Names end in a zero byte and the list in one more, so the split leaves empty pieces that are
    // skipped: "A\0B\0\0" gives A and B.
    for (const QByteArray& name : multiString.split('\0'))
        if (!name.isEmpty())
            names << QString::fromUtf8(name);
    return names;
}

std::optional<QString> ChoosePcscReader(const QStringList& readers, const QString& wanted) {
    const QString name = wanted.trimmed();
    // The first match in list order wins. An empty setting takes the first reader, and a prefix
    // suffices, so "Reader X" finds "Reader X 00".
    for (const QString& reader : readers)
        if (name.isEmpty() || reader == name || reader.startsWith(name))
            return reader;
    return std::nullopt;
}

std::unique_ptr<CardReader> MakePcscCardReader(const ReaderSettings& settings, const QString& securityCode) {
    return std::make_unique<PcscCardReader>(settings, securityCode);
}

}  // namespace qarvo
