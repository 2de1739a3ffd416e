#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and
# runs each for SECONDS (default 20), seeded from the test fixtures. A crash, sanitizer
# report, leak or hang stops the run with the input saved in build-sanitize/fuzzing/findings/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(csv_reader canon_reader km_reader any_maker)

need=()
command -v clang++ >/dev/null || need+=(clang)
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed" || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" -ne 0 ] && sudo=sudo || sudo=""
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi

# The fuzz targets are built in the sanitizers' tree, beside the suite.
BUILD_TARGETS="fuzz_list_makers $(printf 'fuzz_%s ' "${targets[@]}")" scripts/build.sh sanitize
# any_maker reads the maker from an input's first byte: one seed for each maker of the list.
makers=$(build-sanitize/fuzz/fuzz_list_makers | wc -l)

fixtures=tests/fixtures
seed() {  # seed TARGET: a corpus folder for the target, from the fixtures
    local dir=build-sanitize/fuzzing/corpus/$1
    mkdir -p "$dir"
    local i=0
    for file in "$fixtures"/*/book.*; do
        case $1 in
            canon_reader) [[ $file == */canon/* ]] && cp "$file" "$dir/seed-canon" ;;
            km_reader) [[ $file == */km/* ]] && cp "$file" "$dir/seed-km" ;;
            csv_reader) { printf ','; cat "$file"; } > "$dir/seed-$i" ;;
            any_maker)
                for ((label = 0; label < makers; ++label)); do
                    { printf "\\x$(printf %02x $label)"; cat "$file"; } > "$dir/seed-$i-$label"
                done ;;
        esac
        i=$((i + 1))
    done
    # Shapes that once cost far more than their size.
    for file in fuzz/seeds/*; do
        case $1 in
            canon_reader) [[ $file == *.abk ]] && cp "$file" "$dir/shape-${file##*/}" ;;
            csv_reader) [[ $file == *.csv ]] && { printf ','; cat "$file"; } > "$dir/shape-${file##*/}" ;;
            any_maker)
                for ((label = 0; label < makers; ++label)); do
                    { printf "\\x$(printf %02x $label)"; cat "$file"; } > "$dir/shape-${file##*/}-$label"
                done ;;
        esac
    done
    echo "$dir"
}

mkdir -p build-sanitize/fuzzing/findings
# run TARGET: fuzzes one target; its log tells what it did.
run() {
    local target=$1 corpus log=build-sanitize/fuzzing/fuzz_$1.log
    corpus=$(seed "$target")
    local status=0
    build-sanitize/fuzz/fuzz_"$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix=build-sanitize/fuzzing/findings/"$target"- >"$log" 2>&1 || status=$?
    echo "$status" >build-sanitize/fuzzing/fuzz_"$target".status
}
# The targets run side by side, as many at a time as the machine has cores.
jobs=${FUZZ_JOBS:-$(nproc)}
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    echo "fuzzing $target for ${seconds}s"
    run "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
    log=build-sanitize/fuzzing/fuzz_$target.log
    if [ "$(cat build-sanitize/fuzzing/fuzz_"$target".status)" = 0 ]; then
        echo "$target: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') executions, no fault"
    else
        echo "FAULT in $target: see $log and build-sanitize/fuzzing/findings/"
        tail -n 30 "$log"
        status=1
    fi
done
exit $status
