#!/usr/bin/env python3
"""Compiles the C++ code blocks of a page against the engine's headers.

    doc_blocks.py PAGE COMPILE_COMMANDS REFERENCE_SOURCE OUT_DIR SOURCE_ROOT [HEADER ...]

Every ```cpp block of PAGE is compiled (syntax only) with the command line that
COMPILE_COMMANDS gives REFERENCE_SOURCE (a file that sees every engine header), each block as
the body of a function of its own, after every header under engine/, the HEADERs given (paths
from SOURCE_ROOT) and `using namespace engine;`. A block that holds `int main(` is a program of
its own and is left to the test that builds it.

A ```cpp declarations block lists declarations as a header spells them, and each is checked
against the headers:
    static Scene* Scene::create();                    a static member or (unqualified) a free
    void Node::addChild(Node* child, int z = 0);      function: its exact type
    bool Rect::containsPoint(const Vec2& p) const;    a member function: its exact type
    std::function<void(Touch*)> TouchListener::onEnded;   a data member: its type
    static constexpr int Node::kNoTag = -1;           a constant: its type and value
    Node::Node();                                     a constructor: takes these arguments
    enum class TouchPhase { Began, Moved };           an enum: has these enumerators
    using Point = Vec2;                               an alias: names this type
    struct Layer : Node;                              a class: derives from this one
Errors point at the page's lines. Exits 1 when a block does not compile or a declaration
cannot be read.
"""
import json
import os
import re
import shlex
import subprocess
import sys

PRELUDE = """
#include <string_view>
#include <type_traits>

template <class C, class F>
struct DocConstructible;
template <class C, class... A>
struct DocConstructible<C, void(A...)> : std::is_constructible<C, A...> {};
"""

OPENERS, CLOSERS = "([{<", ")]}>"


def blocks(page):
    """(kind, first line, text) of every ```cpp block; kind is "code" or "declarations"."""
    out, current, start, kind = [], None, 0, None
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fence = re.match(r"^```cpp(\s+declarations)?\s*$", line)
            if current is None and fence:
                current, start = [], number + 1
                kind = "declarations" if fence.group(1) else "code"
            elif current is not None and line.startswith("```"):
                out.append((kind, start, "".join(current)))
                current = None
            elif current is not None:
                current.append(line)
    return out


def statements(text, first_line):
    """Splits a declarations block at the semicolons outside brackets, comments dropped.
    Yields (line of the statement's first word, statement)."""
    out, current, depth, line, start = [], [], 0, first_line, None
    i = 0
    while i < len(text):
        c = text[i]
        if text.startswith("//", i):
            while i < len(text) and text[i] != "\n":
                i += 1
            continue
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            current.append(text[i:j + 1])
            i = j + 1
            continue
        if c == "\n":
            line += 1
        elif not c.isspace() and start is None:
            start = line
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == ";" and depth == 0:
            out.append((start, " ".join("".join(current).split())))
            current, start = [], None
        else:
            current.append(c)
        i += 1
    rest = " ".join("".join(current).split())
    if rest:
        out.append((start, rest + "  <- no ';' at the end"))
    return out


def split_top(text, sep):
    """Splits at `sep` outside (), [], {} and <>."""
    parts, depth, current = [], 0, []
    for c in text:
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            depth -= 1
        if c == sep and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
    parts.append("".join(current))
    return [p.strip() for p in parts]


def without_default(param):
    """A parameter without its default argument: the text before a '=' outside brackets."""
    depth = 0
    for k, c in enumerate(param):
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            depth -= 1
        elif c == "=" and depth == 0:
            return param[:k].strip()
    return param


def name_paren(decl):
    """Index of the '(' that opens the parameters: the first one outside <> after a name."""
    depth = 0
    for k, c in enumerate(decl):
        if c in "<[{":
            depth += 1
        elif c in ">]}":
            depth -= 1
        elif c == "(" and depth == 0:
            return k if re.search(r"[\w~]\s*$", decl[:k]) else -1
        elif c == "=" and depth == 0:
            return -1
    return -1


def check(decl):
    """The C++ statements that hold the headers to one declaration, or None when unreadable."""
    m = re.match(r"^enum(?:\s+class)?\s+([\w:]+)(?:\s*:\s*[\w:]+)?\s*\{(.*)\}$", decl)
    if m:
        names = [n.split("=")[0].strip() for n in m.group(2).split(",") if n.strip()]
        return " ".join("(void)%s::%s;" % (m.group(1), n) for n in names) or None
    m = re.match(r"^using\s+([\w:]+)\s*=\s*(.+)$", decl)
    if m:
        return 'static_assert(std::is_same_v<%s, %s>, "%s is not %s");' % (
            m.group(1), m.group(2), m.group(1), m.group(2).replace('"', "'"))
    m = re.match(r"^(?:struct|class)\s+([\w:]+)\s*:\s*(?:public\s+)?([\w:<>]+)$", decl)
    if m:
        return 'static_assert(std::is_base_of_v<%s, %s>, "%s is not a %s");' % (
            m.group(2), m.group(1), m.group(1), m.group(2))

    words = set()
    while True:
        m = re.match(r"^(static|virtual|explicit|inline|constexpr|\[\[nodiscard\]\])\s+", decl)
        if not m:
            break
        words.add(m.group(1))
        decl = decl[m.end():]

    paren = name_paren(decl)
    if paren < 0:  # a data member or a constant
        m = re.match(r"^(.+?)\s*\b(\w+(?:::\w+)*)\s*(?:=\s*(.+))?$", decl)
        if not m:
            return None
        kind, name, value = m.groups()
        out = ('static_assert(std::is_same_v<std::remove_cv_t<decltype(%s)>, '
               'std::remove_cv_t<%s>>, "%s is not a %s");'
               % (name, kind, name, kind.replace('"', "'")))
        if value is not None and ({"static", "constexpr"} & words or "::" not in name):
            # A text constant is compared as text, not as a pointer.
            held = "std::string_view(%s)" % name if value.startswith('"') else name
            out += ' static_assert(%s == %s, "%s is not %s");' % (
                held, value, name, value.replace('"', "'"))
        return out

    head = decl[:paren].rstrip()
    depth, close = 0, -1
    for k in range(paren, len(decl)):
        if decl[k] == "(":
            depth += 1
        elif decl[k] == ")":
            depth -= 1
            if depth == 0:
                close = k
                break
    if close < 0:
        return None
    params = ", ".join(without_default(p) for p in split_top(decl[paren + 1:close], ",") if p)
    tail = decl[close + 1:].strip()
    tail = re.sub(r"\b(override|final)\b", "", tail)
    tail = re.sub(r"=\s*(0|delete|default)$", "", tail).strip()
    if not re.match(r"^((const|noexcept|&&|&)\s*)*$", tail):
        return None
    m = re.match(r"^(.*?)\s*\b((?:\w+::)*~?\w+)$", head)
    if not m:
        return None
    result, name = m.groups()
    parts = name.split("::")
    if len(parts) >= 2 and parts[-1] == parts[-2] and not result:
        owner = "::".join(parts[:-1])
        return 'static_assert(DocConstructible<%s, void(%s)>::value, "no %s(%s)");' % (
            owner, params, name, params.replace('"', "'"))
    if not result:
        return None
    signature = "%s(%s) %s" % (result, params, tail)
    if "static" in words or len(parts) == 1:
        return "{ using DocSignature = %s; DocSignature* check = &%s; (void)check; }" % (
            signature, name)
    owner = "::".join(parts[:-1])
    return "{ using DocSignature = %s; DocSignature %s::*check = &%s; (void)check; }" % (
        signature, owner, name)


def main(argv):
    if len(argv) < 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    page, commands, reference, out_dir, root = argv[1:6]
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
    found = [b for b in blocks(page) if "int main(" not in b[2]]
    text = "".join('#include "%s"\n' % h for h in sorted(headers) + argv[6:])
    text += PRELUDE + "\nusing namespace engine;\n\n"
    page_name = os.path.relpath(page, root)
    unreadable, declarations = 0, 0
    for k, (kind, line, body) in enumerate(found):
        if kind == "declarations":
            checks = []
            for at, decl in statements(body, line):
                made = check(decl)
                if made is None:
                    print("%s:%d: cannot read this declaration: %s" % (page_name, at, decl))
                    unreadable += 1
                    continue
                checks.append('#line %d "%s"\n  %s\n' % (at, page_name, made))
                declarations += 1
            body = "".join(checks)
        else:
            body = '#line %d "%s"\n%s' % (line, page_name, body)
        text += "[[maybe_unused]] static void docBlock%d() {\n%s}\n\n" % (k, body)
    os.makedirs(out_dir, exist_ok=True)
    source = os.path.join(out_dir, "doc_blocks.cpp")
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    run = subprocess.run([compiler] + flags + ["-fsyntax-only", "-Wno-unused", source],
                         cwd=entry["directory"], capture_output=True, text=True)
    sys.stdout.write(run.stdout + run.stderr)
    ok = run.returncode == 0 and unreadable == 0
    print("%d code block%s of %s (%d declarations checked) compiled against %d engine headers: %s"
          % (len(found), "" if len(found) == 1 else "s", page_name, declarations, len(headers),
             "ok" if ok else "errors"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
