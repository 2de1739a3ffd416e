#!/usr/bin/env bash
# Measures ondrel-convert end to end (trace to /dev/null) on generated exports of each maker,
# against cat copying the export and the output once, and the peak memory; then the core
# alone under Google Benchmark. Prints a Markdown table.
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

echo "| maker | contacts | export MiB | convert s | cat s | ratio | s per 1M contacts | peak MiB | memory limit MiB |"
echo "|---|---|---|---|---|---|---|---|---|"
mapfile -t vendors < <(build-bench/bench/ondrel-make-export --list)
for vendor in "${vendors[@]}"; do
    for size in "${sizes[@]}"; do
        build-bench/bench/ondrel-make-export "$vendor" "$size" "$work/in"
        runs=5
        [ "$size" -ge 1000000 ] && runs=2
        run_convert  # warms the page cache and makes the output that cat copies
        convert_s=$(best_of $runs run_convert)
        cat_s=$(best_of $runs copy_both)
        peak_kb=$(/usr/bin/time -f %M "$convert" -v "$vendor" -t normal -o "$work/out.csv" \
            "$work/in" 2>&1 >/dev/null | tail -n 1)
        bytes=$(stat -c %s "$work/in")
        awk -v v="$vendor" -v n="$size" -v b="$bytes" -v c="$convert_s" -v k="$cat_s" -v p="$peak_kb" 'BEGIN {
            mib = b / 1048576
            printf "| %s | %d | %.1f | %.3f | %.4f | %.1f | %.2f | %.1f | %.1f |\n",
                v, n, mib, c, k, c / k, c / n * 1e6, p / 1024, 3 * mib + 10 }'
    done
done
rm -f /tmp/ondrel-bench-*
echo
build-bench/bench/core_benchmark --benchmark_filter="${BENCH_FILTER:-.}" 2>/dev/null
rm -f /tmp/ondrel-bench-*
