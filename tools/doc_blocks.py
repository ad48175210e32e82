#!/usr/bin/env python3
"""Compiles the C++ code blocks of a page against the engine's headers.

    doc_blocks.py PAGE COMPILE_COMMANDS REFERENCE_SOURCE OUT_DIR SOURCE_ROOT

Every ```cpp block of PAGE is compiled (syntax only) with the command line that
COMPILE_COMMANDS gives REFERENCE_SOURCE (a file that sees every engine header), each block as
the body of a function of its own, after every header under engine/ and `using namespace
engine;`. A block that holds `int main(` is a program of its own and is left to the test that
builds it. Errors point at the page's lines. Exits 1 when a block does not compile.
"""
import json
import os
import re
import shlex
import subprocess
import sys


def blocks(page):
    out, current, start = [], None, 0
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if current is None and re.match(r"^```cpp\s*$", line):
                current, start = [], number + 1
            elif current is not None and line.startswith("```"):
                out.append((start, "".join(current)))
                current = None
            elif current is not None:
                current.append(line)
    return out


def main(argv):
    if len(argv) != 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    page, commands, reference, out_dir, root = argv[1:]
    with open(commands, encoding="utf-8") as f:
        entries = json.load(f)
    reference = os.path.realpath(reference)
    entry = next((e for e in entries
                  if os.path.realpath(os.path.join(e["directory"], e["file"])) == reference), None)
    if entry is None:
        print("no compile command for %s in %s" % (reference, commands))
        return 2
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    # The compiler and its flags, without the source, the object and the dependency outputs.
    flags, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or os.path.realpath(os.path.join(entry["directory"], a)) == reference:
            continue
        flags.append(a)
    compiler = args[0]
    if compiler.endswith("ccache"):
        compiler, flags = flags[0], flags[1:]

    headers = []
    for here, _, files in os.walk(os.path.join(root, "engine")):
        for name in sorted(files):
            if name.endswith(".h"):
                headers.append(os.path.relpath(os.path.join(here, name), root))
    found = [b for b in blocks(page) if "int main(" not in b[1]]
    text = "".join('#include "%s"\n' % h for h in sorted(headers))
    text += "\nusing namespace engine;\n\n"
    page_name = os.path.relpath(page, root)
    for k, (line, body) in enumerate(found):
        text += "[[maybe_unused]] static void docBlock%d() {\n#line %d \"%s\"\n%s}\n\n" % (
            k, line, page_name, body)
    os.makedirs(out_dir, exist_ok=True)
    source = os.path.join(out_dir, "doc_blocks.cpp")
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    run = subprocess.run([compiler] + flags + ["-fsyntax-only", "-Wno-unused", source],
                         cwd=entry["directory"], capture_output=True, text=True)
    sys.stdout.write(run.stdout + run.stderr)
    print("%d code blocks of %s compiled against %d engine headers: %s"
          % (len(found), page_name, len(headers), "ok" if run.returncode == 0 else "errors"))
    return 0 if run.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
