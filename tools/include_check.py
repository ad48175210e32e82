#!/usr/bin/env python3
"""Checks every #include "engine/..." against the libraries the including file's library links.

The module map (written by CMake, see arcade_write_module_map) has one line per library:
    <library> dirs <folder> ... trees <folder> ... links <library> ...
Folders are relative to the source root; a file belongs to the library of its folder ("trees":
the folder and every folder under it). A file
may include a header of its own library or of any library its library links, directly or
through others. Every engine folder with sources belongs to exactly one library.

    include_check.py MODULE_MAP SOURCE_ROOT
prints each offending include as "file:line: ..." and exits 1 when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"(engine/[^"]+)"')
SOURCES = (".h", ".cpp", ".inc")


def read_map(path):
    dirs, trees, links = {}, {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            name, rest = words[0], words[1:]
            part, d, t, l = None, [], [], []
            for w in rest:
                if w in ("dirs", "trees", "links"):
                    part = w
                elif part == "dirs":
                    d.append(w.rstrip("/"))
                elif part == "trees":
                    t.append(w.rstrip("/"))
                elif part == "links":
                    l.append(w)
            dirs[name] = d
            trees[name] = t
            links[name] = l
    return dirs, trees, links


def reach(links):
    """Each library with every library it links, transitively (itself included)."""
    out = {}
    for lib in links:
        seen, todo = {lib}, [lib]
        while todo:
            for n in links.get(todo.pop(), []):
                if n in links and n not in seen:
                    seen.add(n)
                    todo.append(n)
        out[lib] = seen
    return out


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    dirs, trees, links = read_map(argv[1])
    root = argv[2]
    owner, problems = {}, []
    for lib in sorted(dirs):
        for d in dirs[lib]:
            if d in owner:
                problems.append("folder %s is in two libraries: %s and %s" % (d, owner[d], lib))
            owner[d] = lib
        for t in trees[lib]:
            for here, _, _ in os.walk(os.path.join(root, t)):
                d = os.path.relpath(here, root)
                if d in owner:
                    problems.append("folder %s is in two libraries: %s and %s"
                                    % (d, owner[d], lib))
                owner[d] = lib
    # Every engine folder with sources is in one library (in this build's configuration, a
    # folder that is not built, like the desktop backends without ARCADE_DESKTOP, is skipped).
    for here, _, files in os.walk(os.path.join(root, "engine")):
        rel = os.path.relpath(here, root)
        if any(f.endswith(".cpp") for f in files) and rel not in owner:
            print("note: %s is in no library of this build" % rel)
    reachable = reach(links)
    checked = 0
    for d, lib in sorted(owner.items()):
        folder = os.path.join(root, d)
        if not os.path.isdir(folder):
            problems.append("library %s names the folder %s, which is not there" % (lib, d))
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith(SOURCES):
                continue
            rel = os.path.join(d, name)
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    checked += 1
                    header = m.group(1)
                    target = owner.get(os.path.dirname(header))
                    if not os.path.isfile(os.path.join(root, header)):
                        problems.append("%s:%d: %s includes %s, which is not there"
                                        % (rel, number, lib, header))
                    elif target is None:
                        problems.append("%s:%d: %s includes %s, which is in no library"
                                        % (rel, number, lib, header))
                    elif target not in reachable.get(lib, {lib}):
                        problems.append("%s:%d: %s includes %s (%s), which it does not link"
                                        % (rel, number, lib, header, target))
    for p in problems:
        print(p)
    print("%d includes of engine headers checked in %d folders of %d libraries: %d wrong"
          % (checked, len(owner), len(dirs), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
