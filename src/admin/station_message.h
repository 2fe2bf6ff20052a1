#pragma once
// The 220-byte station message that workstations send each other, and the small text rules
// around it (broadcast address, network text, marked room and staff lists). Pure functions, so
// the byte layout is tested without a socket.
//
// Layout: int32 0 (little-endian) at 0; sender at 4 (length byte + 20); network text at 25
// (length byte + 20); zeros at 46; kind at 67 (length byte + 4); text at 72 (length byte + 50);
// zeros from 123 to the end. Text fields are GBK. A field holds as many bytes as it has room
// for: an ASCII room list keeps 50 characters, a Chinese text 25, and a cut never leaves half of
// a double-byte character behind.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

namespace qarvo {

inline constexpr int kStationMessageSize = 220;
inline constexpr quint16 kStationPort = 7770;

// Message kinds.
inline const QString kLoginCheck = QStringLiteral("1006");     // duplicate-login question and answer
inline const QString kRoomsBusy = QStringLiteral("00");        // rooms being checked out
inline const QString kRoomsChanged = QStringLiteral("01");     // re-read these room tiles
inline const QString kTechniciansChanged = QStringLiteral("02");  // rebuild technician tiles

struct StationMessage {
    QString sender;   // sender's IPv4 address, dotted
    QString network;  // network text; written, never read by receivers
    QString kind;
    QString text;
};

// Always exactly kStationMessageSize bytes; over-long fields are cut to their room.
QByteArray EncodeStationMessage(const StationMessage& message);

// nullopt unless the datagram is exactly kStationMessageSize bytes and of a known kind. Length
// bytes larger than their field are read as the whole field.
std::optional<StationMessage> DecodeStationMessage(const QByteArray& datagram);

// 192.168.1.23 -> 192.168.1.255 (everything up to the third dot, then 255); empty when the text
// has fewer than three dots, so nothing is sent anywhere unexpected.
QString BroadcastAddressFor(const QString& ipv4);

// The network text written at offset 25: with p the position of the first "." from the 5th
// character on (0 when none), the first p + 4 characters followed by "0.255"
// (192.168.1.23 -> 192.168.0.255). Kept as it always was; nobody reads it.
QString NetworkTextFor(const QString& ipv4);

// Whether a datagram that came from |source| may be acted on: its sender field is the dotted
// form of |source| itself, and |source| lies in this workstation's subnet (|own| under
// |netmask|). Anything else is forged or comes from beyond the network we broadcast to.
bool AcceptStationDatagram(const QHostAddress& source, const StationMessage& message, const QHostAddress& own,
                           const QHostAddress& netmask);

// Whether a room code or staff number reaches the other workstations unchanged as one entry of
// a message text: GBK holds every character, there is no "|" (the entry mark), and with both
// marks it fits the text field. Codes that fail would arrive changed, split or cut.
bool StationCodeTravels(const QString& code);

// Room and staff lists: every entry enclosed in "|" marks ("|101||102|").
QString JoinMarked(const QStringList& entries);
// The entries that still have both marks; a list cut short loses its last, incomplete entry.
QStringList SplitMarked(const QString& list);

}  // namespace qarvo
