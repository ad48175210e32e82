#!/usr/bin/env python3
"""Checks the link edges of the module map against the symbols the static libraries use.

    link_check.py MODULE_MAP ARCHIVES

ARCHIVES has one line per static library: "<library> <path of its archive>". For each library,
every symbol it uses (nm: undefined, and not defined by the library itself) that another of
our libraries defines must come from a library it links (directly or through others): else
the map is missing a link edge. And each library it links directly must give it at least one
symbol of its own (an interface library, through what it links): else that edge is unused. Prints each fault and
exits 1 when there is one.
"""
import subprocess
import sys

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from include_check import read_map, reach  # noqa: E402

DEFINED = set("TDBRVWGSiu")


def symbols(path):
    run = subprocess.run(["nm", "-g", path], capture_output=True, text=True, check=True)
    defined, undefined = set(), set()
    for line in run.stdout.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            undefined.add(parts[1])
        elif len(parts) == 3 and parts[1] in DEFINED:
            defined.add(parts[2])
    return defined, undefined - defined


def demangled(symbol):
    run = subprocess.run(["c++filt", symbol], capture_output=True, text=True)
    return run.stdout.strip() if run.returncode == 0 and run.stdout.strip() else symbol


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    _, _, links = read_map(argv[1])
    archives = {}
    with open(argv[2], encoding="utf-8") as f:
        for line in f:
            if line.strip():
                name, path = line.split(None, 1)
                archives[name] = path.strip()
    reachable = reach(links)
    defined, used = {}, {}
    for lib, path in archives.items():
        defined[lib], used[lib] = symbols(path)
    providers = {}
    for lib, syms in defined.items():
        for s in syms:
            providers.setdefault(s, set()).add(lib)
    problems = []
    for lib in sorted(archives):
        closure = reachable.get(lib, {lib})
        missing = {}
        for s in used[lib]:
            by = providers.get(s, set()) - {lib}
            if by and not by & closure:
                missing.setdefault(min(by), s)
        for other, s in sorted(missing.items()):
            problems.append("%s uses %s from %s, which it does not link"
                            % (lib, demangled(s), other))
        for dep in links.get(lib, []):
            if dep not in reachable:
                continue
            # A library of its own must give a symbol itself; one without an archive (an
            # interface library) through what it links.
            gives = {dep} if dep in archives else reachable[dep]
            if not any(providers.get(s, set()) & gives for s in used[lib]):
                problems.append("%s links %s but uses nothing of it" % (lib, dep))
    for p in problems:
        print(p)
    print("%d libraries, %d link edges checked against their symbols: %d wrong"
          % (len(archives), sum(len([d for d in links.get(l, []) if d in reachable])
                                for l in archives), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
