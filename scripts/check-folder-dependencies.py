#!/usr/bin/env python3
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks every project include under src/ against scripts/folder-dependencies.txt.

A project include names its folder ("core/Preferences.h"). It fails on an edge the table does not allow, on a
project include that does not name its folder, on a folder missing from the table, and on an X11 header
(<xcb/...>, <X11/...>) outside src/platform/x11. It also checks the quillo_* libraries each src/<folder>/CMakeLists.txt links.
Usage: check-folder-dependencies.py [REPOSITORY_ROOT] | --self-test
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
X11_HEADER = re.compile(r'^(xcb|X11)/')
LINK = re.compile(r'target_link_libraries\s*\(([^)]*)\)', re.S)
TARGET = re.compile(r'\bquillo_([a-z0-9_]+)\b')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')


def read_table(path):
    table = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            folder, sep, allowed = line.partition(':')
            if not sep:
                sys.exit('%s:%d: expected "folder: allowed folders"' % (path, number))
            table[folder.strip()] = set(allowed.split())
    return table


def folder_of(relative_path, folders):
    """The longest table folder that holds the file (platform/x11 before platform)."""
    parts = relative_path.split('/')
    for depth in range(len(parts) - 1, 0, -1):
        candidate = '/'.join(parts[:depth])
        if candidate in folders:
            return candidate
    return parts[0] if len(parts) > 1 else ''


def check(root):
    table = read_table(os.path.join(root, 'scripts', 'folder-dependencies.txt'))
    src = os.path.join(root, 'src')
    headers = {}
    for dirpath, _, files in os.walk(src):
        for name in files:
            if name.endswith(('.h', '.hpp')):
                headers[os.path.relpath(os.path.join(dirpath, name), src)] = True
    problems = []
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, name)
            relative = os.path.relpath(path, src)
            folder = folder_of(relative, table)
            if folder not in table:
                problems.append('src/%s: folder "%s" is not in the dependency table' % (relative, folder))
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                line = text.count('\n', 0, match.start()) + 1
                bracket, target = match.groups()
                where = 'src/%s:%d' % (relative, line)
                if X11_HEADER.match(target):
                    if folder != 'platform/x11':
                        problems.append('%s: X11 header <%s> outside src/platform/x11' % (where, target))
                    continue
                if bracket == '<':
                    continue
                if target.endswith('.moc') or target.startswith('moc_') or target.startswith('ui_'):
                    continue
                if target not in headers:
                    if os.path.basename(target) in {os.path.basename(h) for h in headers}:
                        problems.append('%s: include "%s" does not name its folder' % (where, target))
                    continue
                target_folder = folder_of(target, table)
                if target_folder != folder and target_folder not in table[folder]:
                    problems.append('%s: %s may not include %s ("%s")' % (where, folder, target_folder, target))
    problems += check_links(root, table)
    return problems


def check_links(root, table):
    """The CMake libraries of each folder link only what the table allows (quillo_platform_x11 is platform/x11)."""
    by_target = {folder.replace('/', '_'): folder for folder in table}
    problems = []
    for folder in table:
        path = os.path.join(root, 'src', folder, 'CMakeLists.txt')
        if not os.path.exists(path):
            continue
        with open(path, encoding='utf-8') as f:
            text = f.read()
        for match in LINK.finditer(text):
            names = TARGET.findall(match.group(1))
            if not names:
                continue
            for name in names[1:]:
                linked = by_target.get(name)
                if linked and linked != folder and linked not in table[folder]:
                    problems.append('src/%s/CMakeLists.txt: %s may not link quillo_%s' % (folder, folder, name))
    return problems


def self_test():
    """Plants an upward include, an unqualified include and an X11 header in a scratch tree: each must fail."""
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'scripts'))
        with open(os.path.join(root, 'scripts', 'folder-dependencies.txt'), 'w') as f:
            f.write('core:\nshell: core\n')
        files = {
            'src/core/Store.h': '#pragma once\n',
            'src/shell/Menu.h': '#include "core/Store.h"\n',
            'src/core/Store.cpp': '#include "shell/Menu.h"\n#include "Store.h"\n#include <xcb/xcb.h>\n',
        }
        for relative, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            with open(os.path.join(root, relative), 'w') as f:
                f.write(text)
        problems = check(root)
        expected = ['core may not include shell', 'does not name its folder', 'X11 header']
        missing = [e for e in expected if not any(e in p for p in problems)]
        if missing or len(problems) != len(expected):
            print('self-test failed: missing %s, got %s' % (missing, problems), file=sys.stderr)
            return 1
    print('folder dependencies self-test: ok')
    return 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print('folder dependencies: %d forbidden edge(s); see scripts/folder-dependencies.txt' % len(problems),
              file=sys.stderr)
        return 1
    print('folder dependencies: ok')
    return 0


if __name__ == '__main__':
    sys.exit(main())
