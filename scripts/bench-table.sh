#!/usr/bin/env bash
# Runs the benchmarks several times and prints the README's performance
# table: each operation beside its peer or floor measured in the same run,
# as the range over the runs, with the processor and the load it ran under.
# Usage: scripts/bench-table.sh [runs (3)] [build-dir (build)]
# With VORL_LARGE_DATA set to a folder outside the source tree, it also opens
# a catalogue of 10 000 x 500 (about 330 MB) kept there; building it the first
# time takes some minutes. With VORL_BENCH_MAX_LOAD set (say 2), each program
# waits to start until the 1-minute load average is below it, for machines
# that others build on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
build=${2:-$root/build}
benches=(engine_bench binding_bench database_bench catalogue_scale_bench values_bench mix_recompute_bench clipboard_bench
         grid_copy_bench expressions_bench reports_bench)
declare -A only=([expressions_bench]='CompilePerRow|EvaluateCompiled'
                 [mix_recompute_bench]='BM_MixRecompute|BM_MixContentsPerNutrientStatement')
[ -n "${VORL_LARGE_DATA:-}" ] && benches+=(catalogue_open_bench)
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${benches[@]}" >/dev/null
export QT_QPA_PLATFORM=offscreen
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

field() { lscpu | sed -n "s/^$1: *//p" | head -1; }
echo "Processor: $(field 'Model name'), family $(field 'CPU family'), model $(field 'Model')" \
  "($(nproc) CPUs$(case "$(lscpu)" in *avx512f*) echo ', AVX-512' ;; esac))" | tee "$out/cpu" >&2
for ((r = 1; r <= runs; r++)); do
  for b in "${benches[@]}"; do
    while [ -n "${VORL_BENCH_MAX_LOAD:-}" ] &&
      awk -v max="$VORL_BENCH_MAX_LOAD" '{ exit !($1 >= max) }' /proc/loadavg; do sleep 15; done
    echo "run $r/$runs: $b (load $(cut -d' ' -f1-3 /proc/loadavg))" >&2
    cut -d' ' -f1 /proc/loadavg >>"$out/load"
    "$build/bench/$b" --benchmark_filter="${only[$b]:-.}" --benchmark_out="$out/$b.$r.json" \
      --benchmark_out_format=json >"$out/$b.$r.txt" 2>/dev/null
  done
done

python3 - "$out" "$runs" <<'EOF'
import glob, json, os, re, sys

out, runs = sys.argv[1], int(sys.argv[2])
to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

def results(run):
    """Every benchmark of one run: name -> its JSON record."""
    t = {}
    for path in glob.glob(os.path.join(out, f"*.{run}.json")):
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b:
                t[b["name"]] = b
    return t

def ms(b, key="real_time"):
    """A time of one benchmark per iteration, in ms."""
    return b[key] * to_ms[b.get("time_unit", "ns")]

def text(bench, run):
    with open(os.path.join(out, f"{bench}.{run}.txt")) as f:
        return f.read()

runs_b = [results(r) for r in range(1, runs + 1)]
runs_t = [{name: ms(b) for name, b in t.items()} for t in runs_b]

def span(values, fmt=None, micro=None):
    """lo–hi; times in ms, those under 0.01 ms (or micro) in µs; ratios of 10 or more whole."""
    lo, hi = min(values), max(values)
    if fmt is None:
        if micro if micro is not None else hi < 0.01:
            return span([v * 1000 for v in values], "{:.3g}") + " µs"
        fmt = "{:.3g}" if hi < 100 else "{:.0f}"
    elif fmt == "{:.2f}" and lo >= 10:
        fmt = "{:.0f}"
    a, b = fmt.format(lo), fmt.format(hi)
    return a if a == b else f"{a}–{b}"

def row(label, op, peer, peer_label):
    pairs = [(t[op], t[peer]) for t in runs_t if op in t and peer in t]
    if not pairs:
        return
    # Both sides in µs when both are under 0.1 ms.
    micro = max(max(p) for p in pairs) < 0.1 or None
    a = span([p[0] for p in pairs], micro=micro)
    b = span([p[1] for p in pairs], micro=micro)
    r = span([p[0] / p[1] for p in pairs], "{:.2f}")
    print(f"| {label} | {a} | {peer_label} | {b} | {r} |")

print(open(os.path.join(out, "cpu")).read().strip())
loads = [float(x) for x in open(os.path.join(out, "load")).read().split()]
print(f"{runs} runs; load average (1 minute) {span(loads, '{:.2f}')} as each program started; "
      "times in ms (real time per call), ratio = operation / peer in the same run")
print()
print("| operation | ms | peer or floor | ms | ratio |")
print("|---|---|---|---|---|")

# The engine against GLPK: the engine_bench's own median over its formulas.
eng = {}
for r in range(1, runs + 1):
    for m in re.finditer(r"^\s*(\d+x\d+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+\d+/\d+", text("engine_bench", r), re.M):
        eng.setdefault(m.group(1), []).append((float(m.group(2)) / 1e3, float(m.group(3)) / 1e3, float(m.group(4))))
for size, v in eng.items():
    micro = max(max(x[0], x[1]) for x in v) < 0.1 or None
    print(f"| engine solve {size} (median formula) | {span([x[0] for x in v], micro=micro)} | GLPK simplex | "
          f"{span([x[1] for x in v], micro=micro)} | GLPK/engine {span([x[2] for x in v], '{:.2f}')} |")

def size_mb(name):
    """The size of the file a benchmark opened, in MB, as it counted it."""
    return next((f"{t[name]['MB']:.0f} MB" for t in runs_b if name in t and "MB" in t[name]), "")

row("60 × 40 solve through the database", "BM_ThroughBinding", "BM_EngineAlone", "engine alone")
full = "SQLite's full check"
row(f"open {size_mb('BM_AbrirKFX')} file (1 000 × 100)", "BM_AbrirKFX", "BM_FileCheck/integrity", full)
row(f"quick check, {size_mb('BM_AbrirKFX')}", "BM_FileCheck/quick", "BM_FileCheck/integrity", full)
row("paste 1 000 values (database side)", "BM_PasteValues", "BM_BulkInsertValues", "bulk insert by id")
row("paste 1 000 values, a transaction each", "BM_PasteValuesOneTransactionEach/iterations:1", "BM_PasteValues",
    "the paste in one")
sizes = ["200 × 50", "1 000 × 100", "3 000 × 300"]
for n, s in enumerate(sizes):
    row(f"open file {s}", f"BM_OpenCatalogue/{n}", f"BM_CatalogueCheck/integrity/{n}", full)
large = "BM_LargeCheck/integrity/iterations:1"
row(f"open file 10 000 × 500 ({size_mb('BM_OpenLarge/iterations:1')})", "BM_OpenLarge/iterations:1", large, full)
row("every index against its table, 10 000 × 500", "BM_LargeIndexCheck/iterations:1", large, full)
row("quick check, 10 000 × 500", "BM_LargeCheck/quick/iterations:1", large, full)
row("full check with a cache the size of the file", "BM_LargeCheck/integrity_cache/iterations:1", large, full)
row("full check with the file mapped", "BM_LargeCheck/integrity_mmap/iterations:1", large, full)
row("Guardar como 10 000 × 500 (copy, then open)", "BM_LargeSaveAs/iterations:1", large, full)
for n, s in enumerate(sizes):
    row(f"solution content {s}", f"BM_SolutionContent/{n}", f"BM_SolutionContentFloor/{n}", "IN (SELECT IdN FROM EN) form")
for n, s in enumerate(sizes):
    row(f"solution content {s}, correlated EXISTS (before)", f"BM_SolutionContentExists/{n}",
        f"BM_SolutionContentFloor/{n}", "IN (SELECT IdN FROM EN) form")
for n, s in enumerate(sizes):
    row(f"values paste 10 000 lines {s}", f"BM_ValuesPaste/{n}", f"BM_ValuesPasteFloor/{n}", "SQL floor")
for n, s in enumerate(sizes):
    row(f"calculation, every ingredient {s}", f"BM_ElementCalculation/{n}", f"BM_ElementCalculationFloor/{n}",
        "SQL floor")
mix = sorted({k for t in runs_t for k in t if k.startswith("BM_MixRecompute/")}, key=lambda k: int(k.split("/")[1]))
for name in mix:
    row(f"mix recompute, {name.split('/')[1]} items on 3 000 × 300", name,
        "BM_MixRecomputeFloor/" + name.split("/")[1], "one grouped query")
row("mix contents, a statement per nutrient (before), 60 items", "BM_MixContentsPerNutrientStatement/60",
    "BM_MixRecomputeFloor/60", "one grouped query")
row("clipboard, split whole text", "BM_SplitWholeText", "BM_ClipboardReader", "line reader")
row("grid copy, 10 667 separate rows", "BM_CopySeparateRanges", "BM_CopyOneRange", "one range")
row("expression compiled and evaluated per row", "CompilePerRow", "EvaluateCompiled", "evaluated compiled")
built = [t["BM_BuildAndWriteReport"] for t in runs_t if "BM_BuildAndWriteReport" in t]
if built:
    print(f"| report workbook, 2 sheets of 300 × 8, built and written | {span(built)} | | | |")

# The database module's operations on the 1 000 × 100 file: real time, much
# of it the disk's syncs, and the processor's time.
ops = [("build the whole file in one import", "BM_BuildDatabase/iterations:1"),
       ("copy a group", "BM_CopiarGrupo"), ("copy a formula", "BM_CopiarFormula"),
       ("build a 60 × 40 working copy", "BM_GeneraFormulaTemporal"),
       ("save the working copy back", "BM_GuardarFormulaTemporal")]
if any(name in t for _, name in ops for t in runs_b):
    print()
    print("| database operation, 1 000 × 100 file | real ms | CPU ms |")
    print("|---|---|---|")
    for label, name in ops:
        got = [t[name] for t in runs_b if name in t]
        if got:
            print(f"| {label} | {span([ms(b) for b in got])} | {span([ms(b, 'cpu_time') for b in got])} |")

# Opening and SQLite's full check per MB of the two largest files, from the
# same times as the table.
def per_mb(name, mb_of):
    return [t[name] / b[mb_of]["MB"] for t, b in zip(runs_t, runs_b) if name in t and mb_of in b]
files = [("3 000 × 300", "BM_OpenCatalogue/2", "BM_CatalogueCheck/integrity/2", "BM_OpenCatalogue/2"),
         ("10 000 × 500", "BM_OpenLarge/iterations:1", large, "BM_OpenLarge/iterations:1")]
if any(per_mb(op, mb) for _, op, _, mb in files):
    print()
    print("| file | MB | open, ms per MB | SQLite's full check, ms per MB |")
    print("|---|---|---|---|")
    for label, op, check, mb in files:
        if per_mb(op, mb):
            print(f"| {label} | {size_mb(mb)[:-3]} | {span(per_mb(op, mb), '{:.1f}')} | "
                  f"{span(per_mb(check, mb), '{:.1f}')} |")
EOF
