/*
 * Reads a card's serial number through the PC/SC service and turns failures into one-character
 * statuses. A read opens a context, picks a reader, checks for a card, connects, sends one command
 * and hands the answer on for conversion to a card number. Each step needs the handle or name won
 * by the one before, and the first failure ends the read. The functions after the reader class
 * hold the decisions and work on plain values, without touching a reader.
 */
#include "members/card_reader.h"

#include <winscard.h>

namespace qarvo {

namespace {

// A card must answer at once: the read blocks the window.
constexpr DWORD kPresenceTimeoutMs = 500;
constexpr BYTE kGetSerial[] = {0xFF, 0xCA, 0x00, 0x00, 0x00};
constexpr int kStatusWordLength = 2;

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
    explicit CardGuard(SCARDHANDLE card) : card_(card) {}
    // Leaves the card as it is in the reader, neither reset nor ejected. In read() this guard is
    // created after the context guard, so it runs first and disconnects while the context is still
    // valid.
    ~CardGuard() { SCardDisconnect(card_, SCARD_LEAVE_CARD); }
    CardGuard(const CardGuard&) = delete;
    CardGuard& operator=(const CardGuard&) = delete;

private:
    SCARDHANDLE card_;
};

class PcscCardReader : public CardReader {
public:
    explicit PcscCardReader(ReaderSettings settings) : settings_(std::move(settings)) {}

    CardRead read() override {
        SCARDCONTEXT context = 0;
        LONG rv = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Context, rv);
        const ContextGuard releaseContext(context);

        // The first call has no buffer and only asks for the length; the second fills a buffer of
        // that size and updates the length, which then cuts off any unused rest.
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
        // Must stay alive through the connect below, because szReader only points into its bytes.
        const QByteArray readerName = reader->toUtf8();

        SCARD_READERSTATE state{};
        state.szReader = readerName.constData();
        // Tells the service that no earlier state is known, so it reports the present state
        // instead of waiting for a change.
        state.dwCurrentState = SCARD_STATE_UNAWARE;
        rv = SCardGetStatusChange(context, kPresenceTimeoutMs, &state, 1);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Presence, rv);
        if (const char present = PcscPresenceStatus(state.dwEventState); present != kReadOk)
            return {present, {}};
        // A contact card's memory needs the commands of one reader make; none is built yet.
        if (settings_.kind == CardKind::Contact)
            return {kReadWrongChip, {}};

        SCARDHANDLE card = 0;
        DWORD protocol = 0;
        rv = SCardConnect(context, readerName.constData(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card,
                          &protocol);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Connect, rv);
        const CardGuard disconnect(card);
        BYTE answer[258];
        // Goes in as the size of the buffer and comes back as the number of bytes received; only
        // those are passed on.
        DWORD answerLength = sizeof answer;
        // The protocol header must match the protocol chosen during the connect, which was free to
        // settle on T0 or T1.
        rv = SCardTransmit(card, protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0, kGetSerial, sizeof kGetSerial,
                           nullptr, answer, &answerLength);
        if (rv != SCARD_S_SUCCESS)
            return failed(PcscStep::Transmit, rv);
        return PcscSerialAnswer(settings_.kind,
                                QByteArray(reinterpret_cast<const char*>(answer), static_cast<qsizetype>(answerLength)));
    }

private:
    static CardRead failed(PcscStep step, LONG code) { return {PcscFailureStatus(step, code), {}}; }

    ReaderSettings settings_;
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
    // An answer of just 90 00 is refused because it carries no serial. The explicit length is
    // needed since the literal contains a zero byte. For 04 A1 B2 C3 90 00, the bytes 04 A1 B2 C3
    // go on.
    if (answer.size() <= kStatusWordLength || !answer.endsWith(QByteArray("\x90\x00", kStatusWordLength)))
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

// The reader keeps its own copy of the settings; the service is first contacted in read().
std::unique_ptr<CardReader> MakePcscCardReader(const ReaderSettings& settings) { return std::make_unique<PcscCardReader>(settings); }

}  // namespace qarvo
