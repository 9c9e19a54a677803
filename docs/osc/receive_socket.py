#!/usr/bin/env python3
"""Prints what Velmara streams, with nothing but the standard library.

    python3 docs/osc/receive_socket.py [PORT]
"""
import socket
import struct
import sys


def osc_string(data, i):
    end = data.index(b"\0", i)
    return data[i:end].decode(), (end + 4) & ~3


def messages(packet):
    """Yields (address, arguments) of one datagram: a message or a bundle of them."""
    if packet.startswith(b"#bundle\0"):
        i = 16  # after the time tag
        while i < len(packet):
            (size,) = struct.unpack(">i", packet[i:i + 4])
            yield from messages(packet[i + 4:i + 4 + size])
            i += 4 + size
        return
    address, i = osc_string(packet, 0)
    tags, i = osc_string(packet, i)
    args = []
    for tag in tags[1:]:
        if tag in "fi":
            args.append(struct.unpack(">" + tag, packet[i:i + 4])[0])
            i += 4
        elif tag == "s":
            text, i = osc_string(packet, i)
            args.append(text)
    yield address, args


port = int(sys.argv[1]) if len(sys.argv) > 1 else 9000
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(("0.0.0.0", port))
while True:
    for address, args in messages(sock.recv(65536)):
        print(address, *args, flush=True)
