#!/usr/bin/env bash
# Measures ondrel-convert end to end on generated exports of each maker: its CPU time (-q)
# against cat copying the export and the output, side by side in alternating pairs (medians),
# and its peak memory quiet and with the trace sent to /dev/null; then the core alone under
# Google Benchmark. Prints Markdown tables and the goals met or missed.
# Usage: scripts/bench.sh [SIZES...]   (default: 10000 100000 1000000)
#        scripts/bench.sh shapes         the shapes of export that once cost far more than
#                                        their size, at 1 MB and 10 MB, against their bound
set -euo pipefail
cd "$(dirname "$0")/.."
shapes=false
if [ "${1:-}" = shapes ]; then
    shapes=true
    shift
fi
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 100000 1000000)
need=()
[ -x /usr/bin/time ] || need+=(time)
dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "ok installed" || need+=(libbenchmark-dev)
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" -ne 0 ] && sudo=sudo || sudo=""
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
BUILD_DIR=build-bench BUILD_TYPE=Release scripts/build.sh -DONDREL_BENCHMARK=ON \
    -DBUILD_TESTING=OFF -DONDREL_WINDOW=OFF >&2
convert=build-bench/src/cli/ondrel-convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
# best_of N COMMAND...: the shortest wall time of N runs, in seconds
best_of() {
    local runs=$1 best="" start took
    shift
    for ((r = 0; r < runs; r++)); do
        start=$(now)
        "$@"
        took=$(($(now) - start))
        [ -z "$best" ] || [ "$took" -lt "$best" ] && best=$took
    done
    awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}
run_convert() { "$convert" -v "$vendor" -t normal -o "$work/out.csv" "$work/in" >/dev/null 2>&1 || true; }
copy_both() { cat "$work/in" >"$work/copy1"; cat "$work/out.csv" >"$work/copy2"; }

if $shapes; then
    # The bound: five times the export, 32 bytes for each line and header column, and 10 MiB.
    echo "| shape | MB | lines | header columns | convert s | s per MB | peak MiB | bound MiB |"
    echo "|---|---|---|---|---|---|---|---|"
    for shape in canon-keys cr-rows short-rows empty-header; do
        for mb in 1 10; do
            vendor=$(build-bench/bench/ondrel-make-export --shape "$shape" $((mb * 1000000)) "$work/in")
            read -r lines columns < <(awk 'BEGIN { RS = "\r\n|\r|\n" }
                NR == 1 { commas = gsub(/,/, ",") } END { print NR, commas + 1 }' "$work/in")
            [ "$shape" = canon-keys ] && columns=0
            run_convert  # warms the page cache
            convert_s=$(best_of 3 run_convert)
            # A shape may fail to convert (exit 1 or 3): its cost counts all the same.
            peak_kb=$({ /usr/bin/time -f %M "$convert" -v "$vendor" -t normal -o "$work/out.csv" \
                "$work/in" 2>&1 >/dev/null || true; } | tail -n 1)
            bytes=$(stat -c %s "$work/in")
            awk -v s="$shape" -v b="$bytes" -v l="$lines" -v c="$columns" -v t="$convert_s" -v p="$peak_kb" 'BEGIN {
                mb = b / 1e6
                printf "| %s | %.0f | %d | %d | %.3f | %.3f | %.1f | %.1f |\n",
                    s, mb, l, c, t, t / mb, p / 1024, (5 * b + 32 * (l + c)) / 1048576 + 10 }'
        done
    done
    exit 0
fi

# cpu_of COMMAND...: the CPU time (user and system) of the command and its processes, in
# seconds, to the millisecond
cpu_of() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.4f", $1 + $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
quiet_convert() {
    "$convert" -q -v "$vendor" -t normal -o "$work/out.csv" "${1:-$work/in}" >/dev/null 2>&1 || true
}
# A run of one contact: the start, the files and the end that every run costs.
one_contact() { quiet_convert "$work/one"; }
peak_kib() { { /usr/bin/time -f %M "$convert" "$@" -v "$vendor" -t normal -o "$work/out.csv" \
    "$work/in" 2>&1 >/dev/null || true; } | tail -n 1; }

results=$work/results
echo "| maker | contacts | export MiB | convert CPU s | cat CPU s | ratio | CPU s per 1M contacts beyond a run's start | peak MiB quiet | peak MiB traced |"
echo "|---|---|---|---|---|---|---|---|---|"
mapfile -t vendors < <(build-bench/bench/ondrel-make-export --list)
for vendor in "${vendors[@]}"; do
    build-bench/bench/ondrel-make-export "$vendor" 1 "$work/one"
    for size in "${sizes[@]}"; do
        build-bench/bench/ondrel-make-export "$vendor" "$size" "$work/in"
        pairs=7
        [ "$size" -ge 1000000 ] && pairs=3
        quiet_convert  # warms the page cache and makes the output that cat copies
        : >"$work/convert-times"
        : >"$work/cat-times"
        : >"$work/start-times"
        for ((r = 0; r < pairs; r++)); do
            cpu_of quiet_convert >>"$work/convert-times"
            echo >>"$work/convert-times"
            cpu_of copy_both >>"$work/cat-times"
            echo >>"$work/cat-times"
            cpu_of one_contact >>"$work/start-times"
            echo >>"$work/start-times"
        done
        convert_s=$(median <"$work/convert-times")
        cat_s=$(median <"$work/cat-times")
        start_s=$(median <"$work/start-times")
        quiet_kb=$(peak_kib -q)
        traced_kb=$(peak_kib)
        bytes=$(stat -c %s "$work/in")
        awk -v v="$vendor" -v n="$size" -v b="$bytes" -v c="$convert_s" -v k="$cat_s" \
            -v s="$start_s" -v q="$quiet_kb" -v t="$traced_kb" 'BEGIN {
            ratio = k > 0 ? c / k : 0
            per = (c - s) / n * 1e6
            printf "| %s | %d | %.1f | %.3f | %.3f | %.1f | %.2f | %.1f | %.1f |\n",
                v, n, b / 1048576, c, k, ratio, per, q / 1024, t / 1024
            printf "%s\t%d\t%f\t%f\t%f\n", v, n, ratio, per, (q > t ? q : t) / 1024 >> "'"$results"'" }'
    done
done
echo
# The goals: at most 24 MiB and 4 times the copy's CPU time from 100,000 contacts on (below,
# both programs take milliseconds), and a CPU time per contact, beyond what a run of one
# contact takes, within 20% over the sizes.
awk -F '\t' '{
        if ($2 >= 100000 && $5 > 24) { memory = memory sprintf(" %s/%d (%.1f MiB)", $1, $2, $5) }
        if ($2 >= 100000 && $3 > 4) { speed = speed sprintf(" %s/%d (%.1fx)", $1, $2, $3) }
        if (!($1 in low) || $4 < low[$1]) low[$1] = $4
        if (!($1 in high) || $4 > high[$1]) high[$1] = $4
    } END {
        for (m in low) if (high[m] > 1.2 * low[m]) flat = flat sprintf(" %s (%.2f to %.2f)", m, low[m], high[m])
        print "- peak memory at most 24 MiB: " (memory == "" ? "met" : "missed by" memory)
        print "- CPU time at most 4 times the copy: " (speed == "" ? "met" : "missed by" speed)
        print "- CPU time per contact flat within 20%: " (flat == "" ? "met" : "missed by" flat)
    }' "$results"
rm -f /tmp/ondrel-bench-*
echo
build-bench/bench/core_benchmark --benchmark_filter="${BENCH_FILTER:-.}" 2>/dev/null
rm -f /tmp/ondrel-bench-*
