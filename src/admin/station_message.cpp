/*
 * A station message travels as a zero-filled record of fixed size, where each text field has a
 * fixed offset and consists of a length byte and GBK text. Encoding and decoding use the same
 * offsets, so a change to them must reach every workstation at once. AcceptStationDatagram then
 * compares the decoded sender with the real source. The remaining functions derive the broadcast
 * and network texts from an address and pack lists between "|" marks.
 */
#include "admin/station_message.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qarvo {

namespace {

// Offsets point at the length byte, with the text one byte later: sender 4 to 24, network 25 to
// 45, kind 67 to 71, text 72 to 122. The record therefore needs at least 123 bytes.
constexpr int kSenderAt = 4;
constexpr int kNetworkAt = 25;
constexpr int kKindAt = 67;
constexpr int kTextAt = 72;
constexpr int kAddressRoom = 20;
constexpr int kKindRoom = 4;
constexpr int kTextRoom = 50;

// GBK bytes of |text|, as many whole characters as fit in |room| bytes. Each code point is
// encoded on its own so a cut always falls between characters.
QByteArray gbkFitting(const QString& text, int room) {
    QStringEncoder encoder("GBK");
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one character in two units and must be encoded together.
        const qsizetype width = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = encoder.encode(QStringView(text).mid(i, width));
        // Stops at the first character that does not fit: with room 4, a one-byte and two two-byte
        // characters give 3 bytes, as the last would make 5.
        if (out.size() + bytes.size() > room)
            break;
        out += bytes;
        i += width;
    }
    return out;
}

// The record must already reach to at + room. Each room is below 256, so the length fits its byte.
void putField(QByteArray& record, int at, int room, const QString& text) {
    const QByteArray bytes = gbkFitting(text, room);
    record[at] = static_cast<char>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + at + 1);
}

QString getField(const QByteArray& record, int at, int room) {
    // Without the unsigned cast a length byte of 200 could read as -56. The cap at room keeps the
    // read inside this field.
    const int length = std::min(static_cast<int>(static_cast<unsigned char>(record.at(at))), room);
    QStringDecoder decoder("GBK");
    return decoder.decode(QByteArrayView(record.constData() + at + 1, length));
}

}  // namespace

QByteArray EncodeStationMessage(const StationMessage& message) {
    QByteArray record(kStationMessageSize, '\0');  // the leading int32 and the reserved areas stay zero
    putField(record, kSenderAt, kAddressRoom, message.sender);
    putField(record, kNetworkAt, kAddressRoom, message.network);
    putField(record, kKindAt, kKindRoom, message.kind);
    putField(record, kTextAt, kTextRoom, message.text);
    return record;
}

std::optional<StationMessage> DecodeStationMessage(const QByteArray& datagram) {
    // The exact size is checked first because the field reads below rely on it.
    if (datagram.size() != kStationMessageSize)
        return std::nullopt;
    StationMessage message;
    message.kind = getField(datagram, kKindAt, kKindRoom);
    if (message.kind != kLoginCheck && message.kind != kRoomsBusy && message.kind != kRoomsChanged &&
        message.kind != kTechniciansChanged)
        return std::nullopt;
    message.sender = getField(datagram, kSenderAt, kAddressRoom);
    message.network = getField(datagram, kNetworkAt, kAddressRoom);
    message.text = getField(datagram, kTextAt, kTextRoom);
    return message;
}

// Replaces whatever follows the third dot with 255, regardless of the netmask. Fewer than three
// dots give an empty text.
QString BroadcastAddressFor(const QString& ipv4) {
    int dot = -1;
    for (int found = 0; found < 3; ++found) {
        dot = ipv4.indexOf(QLatin1Char('.'), dot + 1);
        if (dot < 0)
            return {};
    }
    return ipv4.left(dot + 1) + QStringLiteral("255");
}

// Keeps the text through the first dot at index 4 or later. With two three-digit parts in front,
// that dot is at index 7: inTail is 3, p is 4, and eight characters stay before "0.255".
QString NetworkTextFor(const QString& ipv4) {
    const qsizetype inTail = ipv4.mid(4).indexOf(QLatin1Char('.'));  // 0-based within the tail
    const qsizetype p = inTail < 0 ? 0 : inTail + 1;
    return ipv4.left(p + 4) + QStringLiteral("0.255");
}

bool AcceptStationDatagram(const QHostAddress& source, const StationMessage& message, const QHostAddress& own,
                           const QHostAddress& netmask) {
    bool sourceOk = false;
    bool ownOk = false;
    bool maskOk = false;
    const quint32 from = source.toIPv4Address(&sourceOk);  // also unwraps an IPv4-mapped IPv6 source
    const quint32 mine = own.toIPv4Address(&ownOk);
    const quint32 mask = netmask.toIPv4Address(&maskOk);
    if (!sourceOk || !ownOk || !maskOk)
        return false;
    // The announced sender must be the address the datagram really came from, in plain dotted
    // form, and lie in our subnet. With a 24-bit mask the first three numbers must match ours.
    return message.sender == QHostAddress(from).toString() && (from & mask) == (mine & mask);
}

bool StationCodeTravels(const QString& code) {
    if (code.contains(QLatin1Char('|')))
        return false;
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(code);
    // The 2 stands for the marks JoinMarked adds, which leaves 48 bytes, or 24 two-byte
    // characters.
    if (bytes.size() + 2 > kTextRoom)
        return false;
    QStringDecoder decoder("GBK");
    return QString(decoder.decode(bytes)) == code;  // a character GBK lacks comes back as "?"
}

// "A" and "B" become "|A||B|", with both marks around each entry so that SplitMarked can tell a
// whole one from a cut one.
QString JoinMarked(const QStringList& entries) {
    QString out;
    for (const QString& entry : entries)
        out += QLatin1Char('|') + entry + QLatin1Char('|');
    return out;
}

QStringList SplitMarked(const QString& list) {
    // Pieces before the first mark and after the last have lost a mark; empty pieces are the
    // gaps between "||".
    const QStringList pieces = list.split(QLatin1Char('|'));
    QStringList entries;
    // "|A||B|" splits into five pieces, of which indexes 1 to 3 are read, giving A and B. Cut to
    // "|A||B", the B is the last piece and is dropped as incomplete.
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i)
        if (!pieces.at(i).isEmpty())
            entries << pieces.at(i);
    return entries;
}

}  // namespace qarvo
