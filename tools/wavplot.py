#!/usr/bin/env python3
"""Draws a 16-bit PCM WAV (as `arcade --audio-out` writes) as a PNG: the left channel above the
right, the min..max of the samples in each column, a tick every second.

  wavplot.py IN.wav OUT.png [--width W] [--from S] [--to S]
"""
import struct
import sys
import wave
import zlib


def png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    width, start, end = 1200, None, None
    args = argv[3:]
    for i in range(0, len(args) - 1, 2):
        if args[i] == "--width":
            width = int(args[i + 1])
        elif args[i] == "--from":
            start = float(args[i + 1])
        elif args[i] == "--to":
            end = float(args[i + 1])
    with wave.open(argv[1], "rb") as w:
        ch, rate, n = w.getnchannels(), w.getframerate(), w.getnframes()
        first = int((start or 0) * rate)
        last = min(n, int(end * rate)) if end else n
        w.setpos(first)
        data = w.readframes(last - first)
    count = len(data) // (2 * ch)
    samples = struct.unpack("<%dh" % (count * ch), data[:count * ch * 2])
    lane = 150
    h = lane * ch
    img = [[255] * (width * 3) for _ in range(h)]
    per = max(1, count // width)
    for x in range(width):
        a = x * count // width
        b = max(a + 1, (x + 1) * count // width)
        for c in range(ch):
            seg = samples[a * ch + c:b * ch + c:ch]
            if not seg:
                continue
            lo, hi = min(seg), max(seg)
            mid = c * lane + lane // 2
            y0 = mid - int(hi / 32768 * (lane // 2 - 2))
            y1 = mid - int(lo / 32768 * (lane // 2 - 2))
            for y in range(max(0, y0), min(h, y1 + 1)):
                img[y][3 * x:3 * x + 3] = [30, 60, 160] if c == 0 else [160, 50, 40]
    for c in range(ch):
        mid = c * lane + lane // 2
        for x in range(width):
            if img[mid][3 * x:3 * x + 3] == [255, 255, 255]:
                img[mid][3 * x:3 * x + 3] = [200, 200, 200]
    secs = count / rate
    t = 1.0
    while t < secs:
        x = int(t / secs * width)
        for y in range(0, h, 3):
            img[y][3 * x:3 * x + 3] = [120, 120, 120]
        t += 1.0
    png(argv[2], width, h, img)
    print("%s: %d channel(s), %d Hz, %.2f s, %d frames per column" % (argv[1], ch, rate, secs, per))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
