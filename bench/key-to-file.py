#!/usr/bin/env python3
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses a key chord through XTest several times in a row, as a user does, and times each press to a
complete PNG in a folder, from outside the agent: the clock starts as the chord's last key goes down and
stops at the inotify event (a close after writing, or a rename into the folder) after which the new file
ends with PNG's closing chunk. The next press follows GAP_MS after each file, while the cards of the
earlier ones are still on screen.

    key-to-file.py FOLDER [PRESSES] [CHORD]     e.g. key-to-file.py ~/Export 7 ctrl+shift+3

Prints one line per press (milliseconds) and a last line: median, min, max.
"""
import ctypes
import ctypes.util
import os
import select
import statistics
import struct
import sys
import time

IN_CLOSE_WRITE = 0x08
IN_MOVED_TO = 0x80
IN_NONBLOCK = 0o4000
IN_CLOEXEC = 0o2000000
PNG_END = b"IEND\xaeB`\x82"
KEYSYMS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}


class Keyboard:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("key-to-file: no X display")

    def code(self, name):
        keysym = self.x11.XStringToKeysym(KEYSYMS.get(name, name).encode())
        return self.x11.XKeysymToKeycode(self.display, keysym)

    def key(self, code, down):
        self.xtst.XTestFakeKeyEvent(self.display, code, down, 0)
        self.x11.XFlush(self.display)

    def press(self, chord):
        """Presses the chord; answers the time its last key went down."""
        codes = [self.code(name) for name in chord.split("+")]
        for code in codes[:-1]:
            self.key(code, True)
        self.x11.XSync(self.display, 0)
        start = time.monotonic()
        self.key(codes[-1], True)
        for code in reversed(codes):
            self.key(code, False)
        return start


class FolderWatch:
    def __init__(self, folder):
        self.folder = folder
        libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.fd = libc.inotify_init1(IN_NONBLOCK | IN_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, folder.encode(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0:
            sys.exit("key-to-file: cannot watch " + folder)
        self.seen = set(os.listdir(folder))

    def complete(self, name):
        if not name.lower().endswith(".png") or name.startswith("."):
            return False
        try:
            with open(os.path.join(self.folder, name), "rb") as file:
                file.seek(-len(PNG_END), os.SEEK_END)
                return file.read() == PNG_END
        except OSError:
            return False

    def next_file(self, timeout):
        """The time a new complete PNG showed, or None after timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return None
            data = os.read(self.fd, 65536)
            now = time.monotonic()
            offset = 0
            while offset < len(data):
                _, _, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16 : offset + 16 + length].rstrip(b"\0").decode(errors="replace")
                offset += 16 + length
                if name not in self.seen and self.complete(name):
                    self.seen.add(name)
                    return now


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    chord = sys.argv[3] if len(sys.argv) > 3 else "ctrl+shift+3"
    gap = int(os.environ.get("GAP_MS", "500")) / 1000
    os.makedirs(folder, exist_ok=True)
    watch = FolderWatch(folder)
    keyboard = Keyboard()
    times = []
    for _ in range(presses):
        start = keyboard.press(chord)
        written = watch.next_file(10)
        if written is None:
            sys.exit("key-to-file: no file within 10 s")
        times.append((written - start) * 1000)
        print(f"{times[-1]:.1f}", flush=True)
        time.sleep(gap)
    print(f"median {statistics.median(times):.1f} min {min(times):.1f} max {max(times):.1f}")


if __name__ == "__main__":
    main()
