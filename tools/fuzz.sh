#!/usr/bin/env bash
# Runs the libFuzzer targets of tests/fuzz, each for a fixed time; fails on any crash, timeout or
# sanitizer report. The short CI run: tools/fuzz.sh (60 s a target). A long run: docs/fuzzing.md.
#
#   tools/fuzz.sh [--time SECONDS] [--runs N] [--parallel] [TARGET...]
#
# Targets: bridge_replies scene_file plist particles input_script zip png (all by default). Each keeps a
# working corpus in build/fuzz/corpus/TARGET, seeded from the published assets; a crash is saved
# in build/fuzz/crashes/TARGET/. --parallel runs the targets side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
runs=-1
parallel=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --parallel) parallel=1; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(bridge_replies scene_file plist particles input_script zip png)

bash tools/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${ARCADE_JOBS:-8}" --target fuzz_targets

out=build/fuzz
publish="$out/publish"
# GL drivers keep what they allocate until exit: leaks are not checked here (the asan suites do).
export ASAN_OPTIONS=fast_unwind_on_malloc=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The seeds: what the target reads in the published assets (plists in XML and in binary).
seed() {
  local t="$1" dir="$out/seeds/$t"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$t" in
    bridge_replies) cp tests/fuzz/seeds/bridge_replies/* "$dir"/ ;;
    scene_file)
      local n=0 f
      while IFS= read -r f; do
        n=$((n + 1))
        cp "$f" "$dir/$(printf %03d $n)-$(basename "$f")"
      done < <(find "$publish" -name '*.ccbi' | sort)
      ;;
    plist|particles)
      python3 - "$publish" "$dir" <<'PY'
import pathlib, plistlib, shutil, sys
src, dst = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for n, f in enumerate(sorted(src.rglob("*.plist"))):
    shutil.copy(f, dst / f"{n:03d}-{f.name}")
    try:
        with open(f, "rb") as fh:
            data = plistlib.load(fh)
        (dst / f"{n:03d}-{f.stem}.bplist").write_bytes(plistlib.dumps(data, fmt=plistlib.FMT_BINARY))
    except Exception:
        pass
PY
      ;;
    png)
      # The published pictures small enough for the fuzzer's 1 MB inputs (the sheets are not).
      local n=0 f
      while IFS= read -r f; do
        n=$((n + 1))
        cp "$f" "$dir/$(printf %03d $n)-$(basename "$f")"
      done < <(find "$publish" -name '*.png' -size -256k | sort | head -n 200)
      ;;
    input_script) cp proj.linux/sessions/*.txt tests/fuzz/seeds/bridge_replies/every-reply.txt "$dir"/ ;;
    zip)
      # publish/ zipped as an APK carries it, as far as it fits in the fuzzer's 1 MB (its largest
      # files left out), and one small zip an area of its text files, stored and deflated.
      python3 - "$publish" "$dir" <<'PY'
import pathlib, sys, zipfile
src, dst = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
files = sorted(f for f in src.rglob("*") if f.is_file())
with zipfile.ZipFile(dst / "publish.zip", "w", zipfile.ZIP_DEFLATED) as z:
    room = 900 * 1024
    for f in files:
        if f.stat().st_size <= 8192 and room > 0:
            z.write(f, "publish/" + str(f.relative_to(src)))
            room -= z.getinfo("publish/" + str(f.relative_to(src))).compress_size + 100
areas = sorted(p for p in src.rglob("resources-iphonehd") if p.is_dir())
for n, area in enumerate(areas):
    small = [f for f in sorted(area.iterdir()) if f.is_file() and f.stat().st_size <= 4096][:12]
    with zipfile.ZipFile(dst / f"{n:03d}-{area.parent.name}.zip", "w") as z:
        for i, f in enumerate(small):
            method = zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED
            z.write(f, "publish/" + str(f.relative_to(src)), compress_type=method)
PY
      ;;
  esac
}

run() {
  local t="$1" bin="$out/tests/fuzz/fuzz_$1"
  local corpus="$out/corpus/$t" crashes="$out/crashes/$t" log="$out/fuzz-$t.log"
  mkdir -p "$corpus" "$crashes"
  seed "$t"
  local status=0 started=$SECONDS
  "$bin" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 -timeout=30 \
    -rss_limit_mb=4096 -artifact_prefix="$crashes/" "$corpus" "$out/seeds/$t" \
    tests/fuzz/regression/"$t" >"$log" 2>&1 || status=$?
  local execs speed
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error:" "$log"; then
    echo "fuzz $t: FAILED after ${execs:-?} runs (exit $status); see $log, inputs in $crashes/"
    grep -E "ERROR:|runtime error:|SUMMARY:" "$log" | head -5
    return 1
  fi
  echo "fuzz $t: ${execs:-?} runs, ${speed:-?} exec/s, 0 crashes ($((SECONDS - started)) s)"
}

failed=0
if [ "$parallel" = 1 ]; then
  pids=()
  for t in "${targets[@]}"; do run "$t" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
else
  for t in "${targets[@]}"; do run "$t" || failed=1; done
fi
exit $failed
