#!/usr/bin/env python3
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a process's resident memory lies, by component, from /proc/PID/smaps.

    bench/resident-breakdown.py PID [--libraries N] [--arenas] [--one-line LABEL]

Components (MB): the main heap; the C library's arenas (the worker threads' heaps: anonymous mappings that
start on a 64 MiB boundary); thread stacks (anonymous mappings right above a guard page); large blocks
(other anonymous mappings of 16 MiB and more: pixels the C library mapped on their own); other anonymous;
SysV shared memory (our MIT-SHM grab segments); memfd:xorg (the paint buffers of our windows, in segments
the X server makes and hands over); other memfd and shared files; file pages of each library (what is in
the page cache) and their private, relocated pages; fonts, data files and the rest.

--arenas asks gdb to read malloc_info from the process (it stops the process for a moment): per arena the
address space, the free bytes in bins and the free end, so that free and live memory can be told apart.
--one-line prints the components on one line (for resident-memory.sh's steps).
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

ARENA_ALIGN = 64 * 1024 * 1024
LARGE_BLOCK = 16 * 1024 * 1024
HEADER = re.compile(r'^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$')


class Mapping:
    def __init__(self, start, end, perms, name):
        self.start, self.end, self.perms, self.name = start, end, perms, name
        self.fields = {}

    def kb(self, field):
        return self.fields.get(field, 0)


def read_smaps(pid):
    mappings = []
    with open(f'/proc/{pid}/smaps') as smaps:
        for line in smaps:
            header = HEADER.match(line)
            if header:
                start, end, perms, name = header.groups()
                mappings.append(Mapping(int(start, 16), int(end, 16), perms, name.strip()))
                continue
            key, _, value = line.partition(':')
            parts = value.split()
            if mappings and parts and parts[-1] == 'kB':
                mappings[-1].fields[key] = int(parts[0])
    return mappings


def library_name(path):
    base = os.path.basename(path.replace(' (deleted)', ''))
    # libfoo.so.1.2.3 and libfoo-1.0.so.0 name the same library as libfoo.
    return re.sub(r'(-[0-9.]+)?\.so(\.[0-9.]+)?$', '', base)


def classify(mappings):
    """Component -> resident kB; library -> [file kB, private kB]."""
    parts = collections.Counter()
    libraries = collections.defaultdict(lambda: [0, 0])
    previous = None
    for mapping in mappings:
        rss, anonymous = mapping.kb('Rss'), mapping.kb('Anonymous')
        name = mapping.name
        if name == '[heap]':
            parts['main heap'] += rss
        elif name == '[stack]':
            parts['thread stacks'] += rss
        elif name.startswith('['):
            parts['kernel pages (vdso, vvar)'] += rss
        elif name.startswith('/SYSV'):
            parts['SysV shared memory (grab segments)'] += rss
        elif name.startswith('/memfd:xorg'):
            parts['memfd:xorg (window paint buffers)'] += rss
        elif name.startswith('/memfd:'):
            parts['other memfd'] += rss
        elif name == '':
            size = mapping.end - mapping.start
            guarded = previous is not None and previous.end == mapping.start and previous.perms == '---p'
            if mapping.start % ARENA_ALIGN == 0 and 'rw' in mapping.perms:
                parts['arenas'] += rss
            elif guarded and size <= 16 * 1024 * 1024 and 'rw' in mapping.perms:
                parts['thread stacks'] += rss
            elif size >= LARGE_BLOCK:
                parts['large blocks'] += rss
            else:
                parts['other anonymous'] += rss
        elif '.so' in os.path.basename(name) or '/lib/' in name:
            library = libraries[library_name(name)]
            library[0] += rss - anonymous
            library[1] += anonymous
            parts['library file pages'] += rss - anonymous
            parts['library private pages'] += anonymous
        elif re.search(r'\.(ttf|otf|ttc|pfb|pcf(\.gz)?)$', name):
            parts['fonts'] += rss
        elif mapping.kb('Shmem') or mapping.perms.endswith('s'):
            parts['other shared files'] += rss
        else:
            parts['other files (program data, caches)'] += rss - anonymous
            parts['other anonymous'] += anonymous
        previous = mapping
    return parts, libraries


def malloc_info(pid):
    """Per arena: (address space, free in bins, free end) in kB, read through gdb; None if gdb cannot."""
    with tempfile.NamedTemporaryFile(suffix='.xml', delete=False) as out:
        path = out.name
    os.chmod(path, 0o666)
    commands = [f'call (void*)fopen("{path}", "w")', 'set $f = $',
                'call (int)malloc_info(0, $f)', 'call (int)fclose($f)']
    try:
        subprocess.run(['gdb', '-p', str(pid), '-batch', '-nx'] + sum((['-ex', c] for c in commands), []),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)
        with open(path) as f:
            text = f.read()
    except (OSError, subprocess.SubprocessError):
        return None
    finally:
        try:
            os.unlink(path)
        except OSError:
            pass
    arenas = []
    for heap in re.findall(r'<heap nr="\d+">(.*?)</heap>', text, re.S):
        free = sum(int(s) for s in re.findall(r'<total type="(?:fast|rest)" count="\d+" size="(\d+)"/>', heap))
        current = re.search(r'<system type="current" size="(\d+)"/>', heap)
        top = re.search(r'<aspace type="total" size="(\d+)"/>', heap)
        arenas.append((int(current.group(1)) // 1024 if current else 0, free // 1024,
                       int(top.group(1)) // 1024 if top else 0))
    return arenas


def mb(kb):
    return f'{kb / 1024:.1f}'


ORDER = ['main heap', 'arenas', 'thread stacks', 'large blocks', 'other anonymous',
         'SysV shared memory (grab segments)', 'memfd:xorg (window paint buffers)', 'other memfd',
         'other shared files', 'library file pages', 'library private pages', 'fonts',
         'other files (program data, caches)', 'kernel pages (vdso, vvar)']
SHORT = {'SysV shared memory (grab segments)': 'sysv', 'memfd:xorg (window paint buffers)': 'memfd_xorg',
         'library file pages': 'lib_file', 'library private pages': 'lib_private',
         'other files (program data, caches)': 'other_files', 'kernel pages (vdso, vvar)': 'kernel',
         'main heap': 'heap', 'thread stacks': 'stacks', 'large blocks': 'large', 'other anonymous': 'anon_other',
         'other memfd': 'memfd_other', 'other shared files': 'shared_files'}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('pid', type=int)
    parser.add_argument('--libraries', type=int, default=15, help='how many of the largest libraries to list')
    parser.add_argument('--arenas', action='store_true', help='read malloc_info through gdb')
    parser.add_argument('--one-line', metavar='LABEL', help='one line of components, for a step')
    args = parser.parse_args()

    parts, libraries = classify(read_smaps(args.pid))
    total = sum(parts.values())
    if args.one_line is not None:
        fields = ' '.join(f'{SHORT.get(k, k)}={mb(parts[k])}' for k in ORDER if parts[k] >= 512)
        print(f'  {args.one_line}: {fields}')
    else:
        print(f'resident by component, MB (total {mb(total)})')
        for key in ORDER:
            if parts[key]:
                print(f'  {key:<40} {mb(parts[key]):>8}')
        print(f'largest libraries, MB (file pages / private pages):')
        ranked = sorted(libraries.items(), key=lambda item: -(item[1][0] + item[1][1]))
        for name, (file_kb, private_kb) in ranked[:args.libraries]:
            print(f'  {name:<40} {mb(file_kb):>8} {mb(private_kb):>8}')
        print(f'  ({len(libraries)} libraries mapped)')
    if args.arenas:
        arenas = malloc_info(args.pid)
        if arenas is None:
            print('  arenas: gdb could not read malloc_info', file=sys.stderr)
            return
        system = sum(a[0] for a in arenas)
        free = sum(a[1] for a in arenas)
        print(f'  malloc: {len(arenas)} arenas, {mb(system)} MB of heap, {mb(free)} MB of it free, '
              f'{mb(system - free)} MB in use; per arena (MB, in use/heap): ' +
              ' '.join(f'{mb(a[0] - a[1])}/{mb(a[0])}' for a in arenas))


if __name__ == '__main__':
    main()
