#!/usr/bin/env bash
# The benchmarks: builds the optimised tree, starts a private MariaDB like the tests, runs every
# benchmark program and prints one table (median, min, max, runs, the figure's reference measured
# in the same run and the ratio to it). Not part of scripts/test.sh; never fails on a number.
#
# usage: scripts/bench.sh [REGEX]       only the figures whose name matches REGEX
#   QZ_BENCH_REPETITIONS (default 5)    timed runs per figure
#   QZ_BENCH_OUT (default var/bench)    where the programs' JSON results are kept
#
# Adding a benchmark: one file bench/NAME_bench.cpp (built as bench_NAME in the optimised tree
# only; cmake picks new files up). Register Google Benchmark functions under the figure's name
# and its reference under the same name followed by "/reference":
#     BENCHMARK(my_figure)->Name("receipt print, 50 items")->Unit(benchmark::kMillisecond);
#     BENCHMARK(my_reference)->Name("receipt print, 50 items/reference")->Unit(benchmark::kMillisecond);
# A figure with arguments ("item add" with ->Arg(20) is "item add/20") shares the reference of
# its name. Times are wall-clock. bench/support/benchsession.h gives a terminal session on a fresh
# database cloned from the loaded template (SharedSession, CreateProducts); counters set with
# state.counters[...] are shown beside the figure.
set -euo pipefail
. "$(dirname "$0")/settings.sh"
cd "$QZ_ROOT"
. scripts/dblib.sh

scripts/setup.sh release

out="${QZ_BENCH_OUT:-$QZ_ROOT/var/bench}"
rm -rf "$out"
mkdir -p "$out"
qz_db_private qz_bench qz_bench_template
export QT_QPA_PLATFORM=offscreen

filter="${1:-.}"
reps="${QZ_BENCH_REPETITIONS:-5}"
for prog in "$QZ_RELEASE_DIR"/bin/bench_*; do
  [ -x "$prog" ] || continue
  name=$(basename "$prog")
  echo "bench: $name" >&2
  if ! (cd "$QZ_RELEASE_DIR/bin" && "$prog" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
          --benchmark_out="$out/$name.json" --benchmark_out_format=json >"$out/$name.log" 2>&1); then
    echo "bench: $name failed; see $out/$name.log" >&2
    tail -5 "$out/$name.log" >&2 || true
  fi
done

python3 - "$out" <<'PY'
import glob, json, os, re, statistics, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
std = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
       "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
       "aggregate_unit", "label", "error_occurred", "error_message"}
runs, counters, order, errors = {}, {}, [], {}
for f in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    try:
        data = json.load(open(f))
    except ValueError:
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration":
            continue
        n = re.sub(r"/iterations:\d+", "", b["run_name"].replace("/real_time", "").replace("/process_time", ""))
        if n not in runs:
            runs[n] = []
            order.append(n)
        if b.get("error_occurred"):
            errors[n] = b.get("error_message", "error")
            continue
        runs[n].append(b["real_time"] * scale[b.get("time_unit", "ns")])
        for k, v in b.items():
            if k not in std and isinstance(v, (int, float)):
                counters.setdefault(n, {})[k] = v
def med(n): return statistics.median(runs[n]) if runs.get(n) else None
def fmt(v): return "-" if v is None else (f"{v:.3f}" if v < 10 else f"{v:.1f}")
def extra(n):
    c = counters.get(n, {})
    return "  ".join(f"{k}={v:,.0f}" for k, v in sorted(c.items()))
rows = [("figure", "median ms", "min ms", "max ms", "runs", "reference ms", "ratio", "counters")]
for n in order:
    if n.endswith("/reference"):
        continue
    ref = n.split("/")[0] + "/reference"
    m, r = med(n), med(ref)
    rows.append((n, fmt(m), fmt(min(runs[n]) if runs[n] else None), fmt(max(runs[n]) if runs[n] else None),
                 str(len(runs[n])), fmt(r), f"{m / r:.2f}x" if m and r else "-",
                 errors.get(n, extra(n)) + ("   ref: " + extra(ref) if extra(ref) else "")))
w = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
for i, r in enumerate(rows):
    print("  ".join(c.ljust(w[j]) if j in (0, 7) else c.rjust(w[j]) for j, c in enumerate(r)).rstrip())
    if i == 0:
        print("  ".join("-" * x for x in w))
PY
