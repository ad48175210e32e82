#!/usr/bin/env python3
"""A beat file (docs/assets.md) into what the game and the asset build read.

  beats.py code SRC.beats OUT.inc        the tables and phase times as C++ constants
  beats.py recipe SRC.beats OUT.sound    the music's sox recipe (then: assets.py sound)
  beats.py onsets SRC.beats              print the times the recipe puts a beat on (one loop)

Every time of every table gets a beat; times closer than MERGE share one. Positions are counted
in samples from the start, so the beats do not drift over a long piece.

Errors name the file and line and exit non-zero.
"""
import os
import sys
import tempfile

RATE = 44100
MERGE = 0.012        # seconds: times this close share one beat
TICK = 0.045         # seconds: the longest beat sound
FADE = 0.25          # seconds: the bed's cross-fade at a phase change
PHASES = ("normal", "hell", "heaven")

# Each phase: the beat's tone, and the bed's voices (sox synth arguments after the length).
BEAT = {
    "normal": "sine 1320",
    "hell": "square 990 lowpass 3000",
    "heaven": "sine 1760",
}
BED = {
    "normal": ["sine 110 tremolo 0.5 20", "sine 165 tremolo 0.25 30", "sine 220"],
    "hell": ["sawtooth 55 lowpass 400", "square 82.5 lowpass 300 tremolo 4 60", "sine 110"],
    "heaven": ["sine 440 tremolo 0.33 40", "sine 554.37 tremolo 0.5 40", "sine 659.26"],
}
BED_GAIN = {"normal": -24, "hell": -26, "heaven": -30}
BEAT_GAIN = -5


class BeatError(Exception):
    pass


def parse(src):
    try:
        with open(src, encoding="utf-8") as f:
            lines = f.readlines()
    except OSError as e:
        raise BeatError("%s: %s" % (src, e))
    length = None
    phases = []
    tables = []
    for n, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        where = "%s:%d" % (src, n)
        words = line.split()
        try:
            if words[0] == "length" and len(words) == 2:
                length = float(words[1])
            elif words[0] == "phase" and len(words) == 3:
                if words[2] not in PHASES:
                    raise BeatError("%s: phase %r is not one of %s" % (where, words[2],
                                                                      ", ".join(PHASES)))
                at = float(words[1])
                if (not phases and at != 0) or (phases and at <= phases[-1][0]):
                    raise BeatError("%s: phases start at 0 and ascend" % where)
                phases.append((at, words[2]))
            elif words[0] == "table" and len(words) == 1:
                tables.append([])
            elif words[0] in ("length", "phase", "table"):
                raise BeatError("%s: bad %s line" % (where, words[0]))
            else:
                if not tables:
                    raise BeatError("%s: times before the first table line" % where)
                for w in words:
                    t = float(w)
                    if t <= 0 or (tables[-1] and t <= tables[-1][-1][0]):
                        raise BeatError("%s: %s: times are positive and ascend" % (where, w))
                    tables[-1].append((t, w))
        except ValueError:
            raise BeatError("%s: not a number in %r" % (where, line))
    if length is None or not phases or not tables or any(not t for t in tables):
        raise BeatError("%s: needs a length, phases and tables with times" % src)
    if length <= phases[-1][0]:
        raise BeatError("%s: length %g: every phase starts before it" % (src, length))
    return length, phases, tables


def beat_times(tables, length):
    """The beat positions in one loop: every table time, past the length wrapped into the next
    loop; times within MERGE of the first of a group share one beat, halfway between the
    group's first and last."""
    times = sorted({t % length for table in tables for t, _ in table})
    groups = []
    for t in times:
        if groups and t - groups[-1][0] <= MERGE:
            groups[-1].append(t)
        else:
            groups.append([t])
    return [(g[0] + g[-1]) / 2 for g in groups]


def phase_at(phases, t):
    name = phases[0][1]
    for at, n in phases:
        if t >= at:
            name = n
    return name


def samples(t):
    return int(round(t * RATE))


def recipe(length, phases, tables, src):
    out = ["# made by tools/beats.py from %s; edit that file, not this one" %
           os.path.basename(src), "kind music", "voice"]
    beats = beat_times(tables, length)
    end = samples(length)
    starts = [samples(t) for t in beats] + [end]
    out.append("note silence %ds" % starts[0])
    for i, t in enumerate(beats):
        gap = starts[i + 1] - starts[i]
        # A beat close before the next one is cut shorter, so that it has died away when the
        # next one strikes.
        tick = min(samples(TICK), gap * 6 // 10)
        rest = gap - tick
        out.append("note synth %ds %s fade h 0.001 %ds %ds gain %d pad 0 %ds" % (
            tick, BEAT[phase_at(phases, t)], tick, max(tick - samples(0.003), 1), BEAT_GAIN,
            rest))
    bounds = [samples(at) for at, _ in phases] + [end]
    fade = samples(FADE)
    for v in range(3):
        out.append("voice")
        for i, (_, name) in enumerate(phases):
            n = bounds[i + 1] - bounds[i]
            f = min(fade, n // 2)
            out.append("note synth %ds %s fade q %ds %ds %ds gain %d" % (
                n, BED[name][v], f, n, f, BED_GAIN[name]))
    # sox -m scales each voice down by their count; bring the beats back up to full scale.
    out.append("post gain -n -1")
    return "\n".join(out) + "\n"


def code(length, phases, tables, src):
    out = ["// Made by tools/beats.py from %s; edit that file, not this one." %
           os.path.basename(src), "",
           "constexpr double kMusicLength = %s;" % repr(length)]
    firsts = {}
    for at, name in phases[1:]:
        firsts.setdefault(name, at)
    for name in PHASES[1:]:
        if name not in firsts:
            raise BeatError("%s: no %s phase" % (src, name))
    out.append("constexpr float kHellAt = %sf;" % repr(firsts["hell"]))
    out.append("constexpr float kHeavenAt = %sf;" % repr(firsts["heaven"]))
    # The phase clock starts again, in the normal phase, where the music loops.
    out.append("constexpr float kCycle = %sf;" % repr(length))
    for i, table in enumerate(tables):
        out.append("const float kWave%d[] = {" % i)
        for k in range(0, len(table), 8):
            out.append("    " + " ".join("%sf," % w if "." in w else "%s.0f," % w
                                         for _, w in table[k:k + 8]))
        out.append("};")
    out.append("const float* const kWaves[] = {%s};" %
               ", ".join("kWave%d" % i for i in range(len(tables))))
    out.append("const int kWaveSizes[] = {%s};" % ", ".join(str(len(t)) for t in tables))
    out.append("constexpr int kWaveCount = %d;" % len(tables))
    return "\n".join(out) + "\n"


def write(out, text):
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(out)))
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(tmp, 0o644)
    os.replace(tmp, out)


def main(argv):
    try:
        if len(argv) == 4 and argv[1] in ("code", "recipe"):
            parsed = parse(argv[2])
            make = code if argv[1] == "code" else recipe
            write(argv[3], make(*parsed, argv[2]))
        elif len(argv) == 3 and argv[1] == "onsets":
            length, _, tables = parse(argv[2])
            for t in beat_times(tables, length):
                print("%.6f" % t)
        else:
            sys.stderr.write(__doc__)
            return 2
    except BeatError as e:
        sys.stderr.write("error: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
