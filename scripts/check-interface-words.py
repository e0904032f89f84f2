#!/usr/bin/env python3
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a string in the sources speaks of another desktop's things (Retina, Dock, Finder, ⌘, the menu
bar): a Linux user reads HiDPI, the panel, the file manager and Ctrl. Comments are not read.
Usage: check-interface-words.py SOURCE_ROOT | --self-test"""
import pathlib
import re
import sys

WORDS = re.compile(r"\b(Retina|Dock|Finder|Cmd)\b|⌘|\b[Mm]enu bar\b")


def findings(text):
    # Strings first, so that a "//" inside one is not taken for a comment.
    found = []
    for match in re.finditer(r'"(?:[^"\\\n]|\\.)*"|//[^\n]*|/\*.*?\*/', text, re.DOTALL):
        if match.group(0).startswith('"'):
            hit = WORDS.search(match.group(0))
            if hit:
                found.append((text.count("\n", 0, match.start()) + 1, match.group(0)))
    return found


def check(root):
    bad = []
    for path in sorted(pathlib.Path(root, "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for line, literal in findings(path.read_text(encoding="utf-8", errors="replace")):
            bad.append(f"{path.relative_to(root)}:{line}: {literal}")
    return bad


def self_test():
    cases = [
        ('tr("2× (Retina)")', 1),
        ('QStringLiteral("Show Dock icon")', 1),
        ('tr("Press ⌘C")', 1),
        ('tr("Reveal in Finder")', 1),
        ('// Retina captures get @2x\nint x;', 0),
        ('toggle(tr("Scale HiDPI"), "scaleRetinaTo1x")', 0),
        ('tr("Open the file manager") /* menu bar */', 0),
        ('tr("a \\"Dock\\" word")', 1),
        ('SETTING(bool, x, setX, "dock", false)', 0),
        ('tr("Shown in the menu bar")', 1),
    ]
    failed = [(text, want) for text, want in cases if len(findings(text)) != want]
    for text, want in failed:
        print(f"self-test: {text!r} expected {want} finding(s)")
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    bad = check(sys.argv[1])
    for entry in bad:
        print(entry)
    sys.exit(1 if bad else 0)
