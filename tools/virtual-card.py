#!/usr/bin/env python3
"""The card of the card-reader tests, in the PC/SC stack's virtual reader.

The virtual reader of pcscd waits on 127.0.0.1 PORT; putting a card into it means connecting
there, taking it out closing that connection. On the connection every message is a 2-byte
big-endian length and that many bytes. A 1-byte message from the reader is a control: 0 power
off, 1 power on, 2 reset (none answered), 4 asks for the ATR (answered with it). Any longer
message is a command, answered with the card's response.

The card is one of:
  contactless SERIAL             answers FF CA 00 00 00 (get serial) with SERIAL (hex)
  memory NUMBER CODE TRIES       a memory card with a 3-byte security code (hex) and TRIES wrong
                                 codes left (3..0); NUMBER is written at address 32, as a shop's
                                 card holds it. It knows the common pseudo-commands of such cards:
                                 FF A4 00 00 01 06 select card type, FF B0 00 AA LL read,
                                 FF B1 00 00 04 read the error counter, FF 20 00 00 03 CCCCCC
                                 present the code, FF D0 00 AA LL DATA write (after the code).
The tests steer it through a Unix socket (CONTROL), one line each way:
  contactless ... | memory ... | remove      put a card into the field or take it out
  vanish-after N                             the card leaves when its (N+1)th command arrives
  state                                      "tries=T commands=HEX,HEX,..." since the card came

Usage: virtual-card.py PORT CONTROL [--loopback]   (--loopback: bring up the loopback device
of a fresh network namespace first). Writes its process number to CONTROL.pid.
"""

import fcntl
import os
import socket
import struct
import sys
import threading
import time

CONTACTLESS_ATR = bytes.fromhex("3B8F8001804F0CA000000306030001000000006A")
MEMORY_ATR = bytes.fromhex("3B04A2131091")
MEMORY_CARD_TYPE = 0x06
NUMBER_ADDRESS = 32
OK = b"\x90\x00"
NOT_SUPPORTED = b"\x6A\x81"
NOT_ALLOWED = b"\x69\x86"
SECURITY_NOT_SATISFIED = b"\x69\x82"
WRONG_LENGTH = b"\x67\x00"
OUT_OF_RANGE = b"\x6A\x86"


class Card:
    def __init__(self, kind, serial=b"", memory=b"", code=b"", tries=3):
        self.kind = kind
        self.serial = serial
        self.memory = bytearray(memory.ljust(256, b"\0")[:256])
        self.code = code
        self.tries = tries
        self.selected = False
        self.verified = False
        self.commands = []
        self.vanish_after = None

    def atr(self):
        return CONTACTLESS_ATR if self.kind == "contactless" else MEMORY_ATR

    def power_cycle(self):
        self.selected = False
        self.verified = False

    def error_counter(self):
        return (0x07, 0x03, 0x01, 0x00)[3 - self.tries]

    def answer(self, apdu):
        if len(apdu) < 5 or apdu[0] != 0xFF:
            return b"\x6E\x00"
        ins, p1, p2, lc = apdu[1], apdu[2], apdu[3], apdu[4]
        data = apdu[5:]
        if self.kind == "contactless":
            if ins == 0xCA and p1 == 0 and p2 == 0:
                return self.serial + OK
            return NOT_SUPPORTED
        if ins == 0xA4:
            if lc != 1 or len(data) != 1:
                return WRONG_LENGTH
            if data[0] != MEMORY_CARD_TYPE:
                return NOT_SUPPORTED
            self.selected = True
            return OK
        if not self.selected:
            return NOT_ALLOWED
        if ins == 0xB0:
            length = lc or 256
            if p2 + length > len(self.memory):
                return OUT_OF_RANGE
            return bytes(self.memory[p2:p2 + length]) + OK
        if ins == 0xB1:
            shown = self.code if self.verified else b"\0\0\0"
            return bytes([self.error_counter()]) + shown + OK
        if ins == 0x20:
            if lc != 3 or len(data) != 3:
                return WRONG_LENGTH
            if self.tries == 0:
                return b"\x90\x00"
            if data == self.code:
                self.tries = 3
                self.verified = True
            else:
                self.tries -= 1
                self.verified = False
            return bytes([0x90, self.error_counter()])
        if ins == 0xD0:
            if not self.verified:
                return SECURITY_NOT_SATISFIED
            if len(data) != lc or p2 + lc > len(self.memory):
                return OUT_OF_RANGE
            self.memory[p2:p2 + lc] = data
            return OK
        return b"\x6D\x00"


state_lock = threading.Lock()
card_changed = threading.Condition(state_lock)
card = None
connection = None  # to the reader, while a card is in its field
# A card that vanished in the middle of a command: the daemon marks it removed at once, but its
# reader finishes the removal only at its next look (within half a second), and a card put in
# before then is lost in it.
VANISHED_PAUSE = 1.0
next_connection_at = 0.0


def receive(link, size):
    data = b""
    while len(data) < size:
        chunk = link.recv(size - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def send(link, payload):
    link.sendall(struct.pack(">H", len(payload)) + payload)


def take_card_out():
    """The card leaves the field: the reader sees its connection end."""
    global card, connection
    card = None
    if connection:
        try:
            connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
    card_changed.notify_all()


def serve_reader(link, inserted):
    """One stay of |inserted| in the reader's field, until it or the reader goes."""
    global next_connection_at
    while True:
        (length,) = struct.unpack(">H", receive(link, 2))
        message = receive(link, length)
        with state_lock:
            if card is not inserted:
                return
            if length == 1:
                if message[0] == 4:
                    send(link, inserted.atr())
                else:
                    inserted.power_cycle()
                continue
            if inserted.vanish_after is not None and len(inserted.commands) >= inserted.vanish_after:
                next_connection_at = time.monotonic() + VANISHED_PAUSE
                take_card_out()
                return
            inserted.commands.append(message.hex().upper())
            send(link, inserted.answer(message))


def reader_slot(port):
    """Puts each card into the reader: connects while a card is in, closes when it leaves."""
    global connection
    while True:
        with state_lock:
            while card is None:
                card_changed.wait()
            inserted = card
            pause = next_connection_at - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        try:
            link = socket.create_connection(("127.0.0.1", port), timeout=5)
            link.settimeout(None)
        except OSError:
            time.sleep(0.1)
            continue
        with state_lock:
            connection = link
        try:
            serve_reader(link, inserted)
        except (ConnectionError, OSError):
            pass
        with state_lock:
            connection = None
            if card is inserted:  # the reader went away: try again
                time.sleep(0.1)
        link.close()


def bring_up_loopback():
    """A fresh network namespace has its loopback device down."""
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    request = struct.pack("16sH14s", b"lo", 0, b"")
    flags = struct.unpack("16sH", fcntl.ioctl(probe, siocgifflags, request)[:18])[1]
    fcntl.ioctl(probe, siocsifflags, struct.pack("16sH14s", b"lo", flags | iff_up, b""))
    probe.close()


def command(line):
    global card
    words = line.split()
    if not words:
        return "error empty"
    with state_lock:
        if words[0] == "contactless" and len(words) == 2:
            take_card_out()
            card = Card("contactless", serial=bytes.fromhex(words[1]))
        elif words[0] == "memory" and len(words) == 4:
            number = words[1].encode("ascii")
            memory = bytes(NUMBER_ADDRESS) + number + (b"\0" if len(number) < 15 else b"")
            take_card_out()
            card = Card("memory", memory=memory, code=bytes.fromhex(words[2]), tries=int(words[3]))
        elif words[0] == "remove":
            take_card_out()
        elif words[0] == "vanish-after" and len(words) == 2 and card:
            card.vanish_after = len(card.commands) + int(words[1])
        elif words[0] == "state":
            if not card:
                return "ok no card"
            return "ok tries=%d commands=%s" % (card.tries, ",".join(card.commands))
        else:
            return "error " + line
        card_changed.notify_all()
    return "ok"


def listen_control(path):
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    old_mask = os.umask(0o177)
    server.bind(path)
    os.umask(old_mask)
    server.listen(4)
    while True:
        connection, _ = server.accept()
        with connection, connection.makefile("rw", encoding="ascii", newline="\n") as stream:
            for line in stream:
                stream.write(command(line.strip()) + "\n")
                stream.flush()


def main():
    port, control = int(sys.argv[1]), sys.argv[2]
    if "--loopback" in sys.argv[3:]:
        bring_up_loopback()
    with open(control + ".pid", "w") as pid:
        pid.write("%d\n" % os.getpid())
    threading.Thread(target=reader_slot, args=(port,), daemon=True).start()
    listen_control(control)


if __name__ == "__main__":
    main()
