#!/usr/bin/env python3
"""Asset build steps, one per kind of source (docs/assets.md).

  assets.py svg SRC.svg OUT.png          rasterize at 2 pixels per point
  assets.py sound SRC.sound OUT.mp3      synthesize with sox, encode with lame
  assets.py font TABLE.tsv NAME OUT      copy the system font that TABLE maps NAME to
  assets.py strings OUT.plist TSV...     merge string tables into the localization plist
  assets.py softdot SRC.softdot OUT.png  the particles' round soft dot ("size N": N pixels across)
  assets.py svgsize SRC.svg              print "W H" in points (for checks)
  assets.py fontnames TABLE.tsv          print the published names of a font table
  assets.py prune LIST DIR STAMP         remove files under DIR that LIST (one path a line) lacks

Each step writes its output through a temporary file, so a failed step leaves no half file.
Errors name the source file (and line) and exit non-zero.
"""
import os
import re
import math
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

PIXELS_PER_POINT = 2
RATE = 44100
EDGE_FADE = 0.005
# One loudness for the whole app: every music track and every effect is brought to its kind's
# RMS level, unless that would lift its peak over the ceiling.
LEVEL_DB = {"music": -18.0, "effect": -16.0}
PEAK_CEILING_DB = -1.0
# Silence after a one-shot effect's fade, so a decoder that drops the last frame loses only
# silence, not the fade.
EFFECT_TAIL = 0.03


class AssetError(Exception):
    pass


def replace_atomically(tmp, out):
    os.chmod(tmp, 0o644)
    os.replace(tmp, out)


def temp_beside(out, suffix):
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    fd, path = tempfile.mkstemp(suffix=suffix, dir=os.path.dirname(os.path.abspath(out)))
    os.close(fd)
    return path


def run(cmd, what):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        raise AssetError("%s: %s failed: %s" % (what, cmd[0], p.stderr.strip()))
    return p.stdout


# ---- pictures ----

_LENGTH = re.compile(r"^\s*([0-9]*\.?[0-9]+)\s*(px)?\s*$")


def svg_size(src):
    try:
        root = ET.parse(src).getroot()
    except (ET.ParseError, OSError) as e:
        raise AssetError("%s: not a readable SVG: %s" % (src, e))
    if not root.tag.endswith("svg"):
        raise AssetError("%s: root element is <%s>, not <svg>" % (src, root.tag))
    w, h = root.get("width"), root.get("height")
    if w is None or h is None:
        vb = root.get("viewBox")
        if not vb:
            raise AssetError("%s: no width/height and no viewBox" % src)
        parts = re.split(r"[\s,]+", vb.strip())
        if len(parts) != 4:
            raise AssetError("%s: bad viewBox %r" % (src, vb))
        return float(parts[2]), float(parts[3])
    size = []
    for name, text in (("width", w), ("height", h)):
        m = _LENGTH.match(text)
        if not m:
            raise AssetError("%s: %s=%r must be a plain number of points" % (src, name, text))
        size.append(float(m.group(1)))
    if size[0] <= 0 or size[1] <= 0:
        raise AssetError("%s: empty size %gx%g" % (src, size[0], size[1]))
    return size[0], size[1]


def build_svg(src, out):
    w, h = svg_size(src)
    pw, ph = int(round(w * PIXELS_PER_POINT)), int(round(h * PIXELS_PER_POINT))
    tmp = temp_beside(out, ".png")
    try:
        run(["rsvg-convert", "-w", str(pw), "-h", str(ph), "-f", "png", "-o", tmp, src], src)
        replace_atomically(tmp, out)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def write_png(out, w, h, rgba):
    """An 8-bit RGBA PNG of rows top-down."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    raw = b"".join(b"\0" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    tmp = temp_beside(out, ".png")
    try:
        with open(tmp, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))
        replace_atomically(tmp, out)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def build_softdot(src, out):
    """The particle system's built-in dot, pixel for pixel: white, its alpha falling smoothly
    from the centre to the edge, computed in single precision as the engine does."""
    size = None
    with open(src) as f:
        for number, line in enumerate(f, 1):
            words = line.split("#")[0].split()
            if not words:
                continue
            if len(words) == 2 and words[0] == "size" and words[1].isdigit():
                size = int(words[1])
            else:
                raise AssetError("%s:%d: expected \"size N\"" % (src, number))
    if size is None or not 2 <= size <= 256:
        raise AssetError("%s: \"size N\" with N from 2 to 256 is needed" % src)
    n = float(size)
    px = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            dx = f32(f32(f32(f32(x + 0.5) / n) * 2) - 1)
            dy = f32(f32(f32(f32(y + 0.5) / n) * 2) - 1)
            d = f32(math.sqrt(f32(f32(dx * dx) + f32(dy * dy))))
            a = min(1.0, max(0.0, f32(1 - d)))
            a = f32(f32(a * a) * f32(3 - f32(2 * a)))
            v = int(math.floor(f32(a * 255) + 0.5))
            i = (y * size + x) * 4
            px[i:i + 4] = bytes((255, 255, 255, v)) if v else bytes(4)
    write_png(out, size, size, px)


# ---- sounds ----

def parse_sound(src):
    try:
        with open(src, encoding="utf-8") as f:
            lines = f.readlines()
    except OSError as e:
        raise AssetError("%s: %s" % (src, e))
    recipe = {"kind": "effect", "voices": [[]], "post": [], "loop": False}
    for n, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        word, _, rest = line.partition(" ")
        args = rest.split()
        where = "%s:%d" % (src, n)
        if word == "kind":
            if args not in (["effect"], ["music"]):
                raise AssetError("%s: kind must be effect or music" % where)
            recipe["kind"] = args[0]
        elif word == "voice":
            if recipe["voices"][-1]:
                recipe["voices"].append([])
        elif word == "note":
            if not args:
                raise AssetError("%s: note needs sox arguments" % where)
            recipe["voices"][-1].append((where, args))
        elif word == "post":
            recipe["post"] += args
        elif word == "loop":
            if args:
                raise AssetError("%s: loop takes no arguments" % where)
            recipe["loop"] = True
        else:
            raise AssetError("%s: unknown line %r (kind, loop, voice, note, post)" % (where, word))
    recipe["voices"] = [v for v in recipe["voices"] if v]
    if not recipe["voices"]:
        raise AssetError("%s: no note lines" % src)
    return recipe


def sound_levels(wav, what):
    """(peak, RMS) of a file in dBFS; RMS is None for silence."""
    p = subprocess.run(["sox", wav, "-n", "stats"], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        raise AssetError("%s: sox stats failed: %s" % (what, p.stderr.strip()))
    levels = {}
    for line in p.stderr.splitlines():
        for key in ("Pk lev dB", "RMS lev dB"):
            if line.startswith(key):
                value = line[len(key):].split()[0]
                levels[key] = None if value == "-inf" else float(value)
    if "Pk lev dB" not in levels or "RMS lev dB" not in levels:
        raise AssetError("%s: sox stats gave no levels" % what)
    return levels["Pk lev dB"], levels["RMS lev dB"]


def build_sound(src, out):
    recipe = parse_sound(src)
    channels = "2" if recipe["kind"] == "music" else "1"
    work = tempfile.mkdtemp(prefix="sound-")
    try:
        voices = []
        for vi, voice in enumerate(recipe["voices"]):
            segs = []
            for si, (where, args) in enumerate(voice):
                seg = os.path.join(work, "v%d_s%d.wav" % (vi, si))
                if args[0] == "silence":
                    args = ["trim", "0"] + args[1:2]
                # The rate goes on the null input too, so lengths in samples ("441s") count
                # at 44100 Hz rather than at sox's default rate.
                run(["sox", "-R", "-r", str(RATE), "-c", channels, "-n", "-r", str(RATE), "-c",
                     channels, "-b", "16", seg] + args, where)
                segs.append(seg)
            vwav = os.path.join(work, "v%d.wav" % vi)
            if len(segs) == 1:
                shutil.copy(segs[0], vwav)
            else:
                run(["sox", "-R"] + segs + [vwav], src)
            voices.append(vwav)
        mixed = os.path.join(work, "mix.wav")
        # Voices of unequal length: sox -m pads the shorter ones with silence.
        if len(voices) == 1:
            pre = voices
        else:
            pre = ["-m"] + voices
        run(["sox", "-R"] + pre + [mixed] + recipe["post"] +
            ["fade", "t", str(EDGE_FADE), "-0", str(EDGE_FADE)], src)
        peak, rms = sound_levels(mixed, src)
        if rms is None:
            raise AssetError("%s: the sound is silent" % src)
        gain = min(LEVEL_DB[recipe["kind"]] - rms, PEAK_CEILING_DB - peak)
        leveled = os.path.join(work, "level.wav")
        tail = [] if recipe["kind"] == "music" or recipe["loop"] else ["pad", "0", str(EFFECT_TAIL)]
        run(["sox", "-R", mixed, leveled, "gain", "%.2f" % gain] + tail, src)
        mixed = leveled
        tmp = temp_beside(out, ".mp3")
        try:
            bitrate = "128" if recipe["kind"] == "music" else "128"
            run(["lame", "--quiet", "--noreplaygain", "-b", bitrate, mixed, tmp], src)
            replace_atomically(tmp, out)
        finally:
            if os.path.exists(tmp):
                os.remove(tmp)
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- fonts ----

def read_table(path, columns):
    """Rows of a tab-separated table: (line number, cells), comments and blanks skipped."""
    rows = []
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise AssetError("%s: %s" % (path, e))
    for n, raw in enumerate(text.splitlines(), 1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        cells = raw.split("\t")
        if len(cells) > columns:
            raise AssetError("%s:%d: %d columns, at most %d" % (path, n, len(cells), columns))
        rows.append((n, cells + [""] * (columns - len(cells))))
    return rows


def build_font(table, name, out):
    for n, cells in read_table(table, 2):
        if cells[0].strip() == name:
            system = cells[1].strip()
            if not os.path.isfile(system):
                raise AssetError("%s:%d: font file %s is not installed (add its package to "
                                 "tools/deps.sh)" % (table, n, system))
            tmp = temp_beside(out, ".font")
            try:
                shutil.copyfile(system, tmp)
                replace_atomically(tmp, out)
            finally:
                if os.path.exists(tmp):
                    os.remove(tmp)
            return
    raise AssetError("%s: no row for %s" % (table, name))


def font_names(table):
    """Prints the published names of a font table, one a line (used at configure time)."""
    names = []
    for n, cells in read_table(table, 2):
        name = cells[0].strip()
        if not name or name.startswith("/") or ".." in name.split("/"):
            raise AssetError("%s:%d: bad published name %r" % (table, n, name))
        if not cells[1].strip():
            raise AssetError("%s:%d: no system font file for %s" % (table, n, name))
        names.append(name)
    return names


# ---- strings ----

def unescape(cell, where):
    out = []
    i = 0
    while i < len(cell):
        c = cell[i]
        if c == "\\" and i + 1 < len(cell):
            nxt = cell[i + 1]
            if nxt in "nt\\":
                out.append({"n": "\n", "t": "\t", "\\": "\\"}[nxt])
                i += 2
                continue
            raise AssetError("%s: unknown escape \\%s" % (where, nxt))
        out.append(c)
        i += 1
    return "".join(out)


LANGUAGES = ("zh-Hans", "ja")


def build_strings(out, tables):
    entries = []
    seen = {}
    for table in tables:
        for n, cells in read_table(table, 3):
            where = "%s:%d" % (table, n)
            key = unescape(cells[0], where)
            if not key:
                raise AssetError("%s: empty English key" % where)
            texts = {lang: unescape(cells[i + 1], where) for i, lang in enumerate(LANGUAGES)}
            texts = {k: v for k, v in texts.items() if v}
            if key in seen and seen[key][1] != texts:
                sys.stderr.write("warning: %s: key %r also at %s with other texts; this row wins\n"
                                 % (where, key, seen[key][0]))
            seen[key] = (where, texts)
            entries.append((key, texts))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "\t<key>translations</key>", "\t<array>"]
    for key, texts in entries:
        lines += ["\t\t<dict>", "\t\t\t<key>key</key>",
                  "\t\t\t<string>%s</string>" % escape(key),
                  "\t\t\t<key>translations</key>", "\t\t\t<dict>"]
        for lang in sorted(texts):
            lines += ["\t\t\t\t<key>%s</key>" % lang,
                      "\t\t\t\t<string>%s</string>" % escape(texts[lang])]
        lines += ["\t\t\t</dict>", "\t\t</dict>"]
    lines += ["\t</array>", "</dict>", "</plist>", ""]
    tmp = temp_beside(out, ".plist")
    try:
        with open(tmp, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        replace_atomically(tmp, out)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


# ---- stale outputs ----

def prune(listing, folder, stamp):
    """Removes what a deleted or renamed source left in the publish folder."""
    with open(listing, encoding="utf-8") as f:
        keep = {os.path.abspath(line.strip()) for line in f if line.strip()}
    # Sheets are named by their folder's index, not by the listing.
    for index in [k for k in keep if k.endswith(".atlas") and os.path.isfile(k)]:
        with open(index, encoding="utf-8") as f:
            for line in f:
                cells = line.rstrip("\n").split("\t")
                if cells[0] == "sheet" and len(cells) > 1:
                    keep.add(os.path.abspath(os.path.join(os.path.dirname(index), cells[1])))
    for top, dirs, files in os.walk(folder, topdown=False):
        for name in files:
            path = os.path.abspath(os.path.join(top, name))
            if path not in keep:
                os.remove(path)
                print("removed stale %s" % path)
        for name in dirs:
            d = os.path.join(top, name)
            if not os.listdir(d):
                os.rmdir(d)
    with open(stamp, "w") as f:
        f.write("")


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    cmd, args = argv[1], argv[2:]
    try:
        if cmd == "svg" and len(args) == 2:
            build_svg(*args)
        elif cmd == "softdot" and len(args) == 2:
            build_softdot(*args)
        elif cmd == "svgsize" and len(args) == 1:
            w, h = svg_size(args[0])
            print("%g %g" % (w, h))
        elif cmd == "sound" and len(args) == 2:
            build_sound(*args)
        elif cmd == "font" and len(args) == 3:
            build_font(*args)
        elif cmd == "fontnames" and len(args) == 1:
            print(";".join(font_names(args[0])))
        elif cmd == "prune" and len(args) == 3:
            prune(*args)
        elif cmd == "strings" and len(args) >= 1:
            build_strings(args[0], args[1:])
        else:
            sys.stderr.write(__doc__)
            return 2
    except AssetError as e:
        sys.stderr.write("error: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
