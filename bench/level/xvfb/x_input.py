#!/usr/bin/env python3
"""Mouse clicks, key presses and screen shots on an X server, for walking the
game into a level under Xvfb: XTEST through ctypes (libX11, libXtst), shots
read from the frame buffer file Xvfb writes with -fbdir (XWD) and saved as PNG.

  x_input.py click X Y | key NAME... | shot FILE.png FBFILE
"""
import ctypes
import os
import struct
import sys
import time
import zlib

x11 = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def display():
    return x11.XOpenDisplay(os.environ["DISPLAY"].encode())


def click(d, x, y):
    xtest.XTestFakeMotionEvent(d, 0, x, y, 0)
    x11.XFlush(d)
    time.sleep(0.15)
    for down in (1, 0):
        xtest.XTestFakeButtonEvent(d, 1, down, 0)
        x11.XFlush(d)
        time.sleep(0.1)


def key(d, name):
    code = x11.XKeysymToKeycode(d, x11.XStringToKeysym(name.encode()))
    for down in (1, 0):
        xtest.XTestFakeKeyEvent(d, code, down, 0)
        x11.XFlush(d)
        time.sleep(0.08)


def shot(path, framebuffer):
    data = open(framebuffer, "rb").read()
    header_size = struct.unpack(">I", data[0:4])[0]
    fields = struct.unpack(">25I", data[4:104])
    width, height, row_bytes, colours = fields[3], fields[4], fields[11], fields[18]
    start = header_size + colours * 12
    rows = []
    for y in range(height):
        row = data[start + y * row_bytes:start + y * row_bytes + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if sys.argv[1] == "shot":
        shot(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "click":
        click(display(), int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1] == "key":
        d = display()
        for name in sys.argv[2:]:
            key(d, name)
