#!/usr/bin/env bash
# arcade in a window on a 1280x1024 screen under a window manager that frames it: once the
# frame is known, the window with its title bar fits the screen.
set -euo pipefail
arcade="$1"
out="$2"
rm -rf "$out" && mkdir -p "$out"
# Xvfb picks a free display itself and names it (other test runs may hold displays too).
exec 3>"$out/display.txt"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.txt" 2>&1 &
xvfb=$!
exec 3>&-
wm=0
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$out/display.txt" ] && break; sleep 0.1; done
display=":$(head -n 1 "$out/display.txt")"
[ "$display" != ":" ] || { echo "Xvfb named no display"; cat "$out/xvfb.txt"; exit 1; }
DISPLAY="$display" openbox >"$out/wm.txt" 2>&1 &
wm=$!
sleep 1
# What is checked is the window, not memory: the X and GL driver libraries a window loads keep
# allocations that the leak check, once they are unloaded, cannot name.
DISPLAY="$display" ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout 60 "$arcade" \
  --frames 90 --out "$out" >"$out/host.txt" 2>&1
line=$(grep -o 'refitted to [0-9]*x[0-9]* inside a [0-9+]* frame' "$out/host.txt" || true)
if [ -z "$line" ]; then
  echo "no refit once framed:"; cat "$out/host.txt"; exit 1
fi
read -r h top bottom < <(echo "$line" | sed -E 's/refitted to [0-9]+x([0-9]+) inside a ([0-9]+)\+[0-9]+\+([0-9]+)\+[0-9]+ frame/\1 \2 \3/')
echo "$line"
if [ $((h + top + bottom)) -gt 1024 ]; then
  echo "the framed window is $((h + top + bottom)) px high on a 1024 px screen"; exit 1
fi
