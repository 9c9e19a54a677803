#!/usr/bin/env python3
"""Prints what Velmara streams, through liblo (Debian: python3-liblo).

    python3 docs/osc/receive_liblo.py [PORT]
"""
import sys

import liblo

server = liblo.Server(int(sys.argv[1]) if len(sys.argv) > 1 else 9000)


def show(address, args):
    print(address, *args, flush=True)


server.add_method(None, None, show)  # every address, every type tag
while True:
    server.recv(100)
