#!/usr/bin/env bash
# Measures ondrel-convert end to end on generated exports of each maker: its CPU time (-q)
# against the floor of any conversion, cat reading the export and writing the output
# (cat EXPORT >/dev/null; cat OUTPUT >COPY), side by side in alternating pairs (medians),
# the CPU time of a run traced to /dev/null against the quiet one, and the peak memory quiet,
# traced, and with standard output, /dev/null and a FIFO as the output; then the core alone
# under Google Benchmark. Prints Markdown tables and the goals met or missed.
# Usage: scripts/bench.sh [SIZES...]   (default: 10000 100000 1000000)
#        scripts/bench.sh shapes         the shapes of export that once cost far more than
#                                        their size, against their bound
#        scripts/bench.sh merge [SIZES]  a merge of 10 exports of SIZES contacts each (100,000
#                                        and 500,000) of three makers, a third of them shared
#                                        with the next export, against converting the ten one
#                                        by one, and the memory a contact kept: of people with
#                                        names of their own, of an office's people, and of 10
#                                        exports of 20,000 entries of 800 names
#        scripts/bench.sh report [SIZE]  a merge as above of 10 exports of SIZE contacts each
#                                        (100,000) with the report page against without a
#                                        report, in alternating pairs, and the peak memory of each
#        scripts/bench.sh crafted        a merge of crafted exports (20,000 nameless entries,
#                                        10,000 orders of one name's words, 8,192 names of
#                                        one word) against an ordinary export of the same size
#        scripts/bench.sh numbers        a conversion of 1,000,000 contacts of an office with
#                                        --region DE: libphonenumber on RE2 against Debian's
#                                        build, and the wall time on 4 cores and on all
#        scripts/bench.sh window         the fleet dialog (offscreen) with an export of 300,000
#                                        contacts: the time until its table shows, and the
#                                        longest pause of the event loop while it converts
set -euo pipefail
cd "$(dirname "$0")/.."

# cpu_of COMMAND...: the CPU time (user and system) of the command and its processes, in
# seconds, to the tenth of a millisecond; what it prints is dropped.
cpu_of() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.4f", $1 + $2 }'
}
# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

shapes=false
crafted=false
merge=false
report=false
if [ "${1:-}" = window ]; then
    scripts/build.sh bench-window >&2
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # dialog_runs INPUT ROWS_NOTE: three runs of the dialog with the export or folder INPUT, a
    # table row each.
    dialog_runs() {
        for run in 1 2 3; do
            rm -f "$work/out.csv"
            QT_QPA_PLATFORM=offscreen build-bench-window/bench/fleet_dialog_benchmark "$1" \
                "$work/out.csv" 2>/dev/null |
                awk -F'\t' -v note="$2" '{ printf "| %s%s | %s | %s | %s | %s |\n", $1, note, $2, $3, $4, $5 }'
        done
    }
    build-bench-window/bench/ondrel-make-export Xerox 300000 "$work/in.csv" >/dev/null
    echo "| rows in the table | table shown after ms | longest pause then ms | conversion ms | longest pause while converting ms |"
    echo "|---|---|---|---|---|"
    dialog_runs "$work/in.csv" "" | tee "$work/rows"
    # A folder of 5,000 exports of ten contacts: listed, looked at and merged.
    mkdir "$work/folder"
    build-bench-window/bench/ondrel-make-export Xerox 10 "$work/one.csv" >/dev/null
    for ((k = 0; k < 5000; k++)); do cp "$work/one.csv" "$work/folder/export-$k.csv"; done
    dialog_runs "$work/folder" " (5,000 exports)" | tee "$work/folder-rows"
    echo
    awk -F' [|] ' '{ t = $2 + 0; p = $5 + 0; if (t > worst) worst = t; if (p > pause) pause = p }
        END { print "- table within 1 s of choosing the export: " (worst <= 1000 ? "met" : "missed") }' "$work/rows"
    # The conversion's pauses, and for the folder the listing's and the look's too.
    { awk -F' [|] ' '{ print $5 + 0 }' "$work/rows"; awk -F' [|] ' '{ print $3 + 0; print $5 + 0 }' "$work/folder-rows"; } |
        awk '{ if ($1 > pause) pause = $1 }
        END { print "- the window repaints throughout, also listing a folder of 5,000 exports (no pause over 100 ms): " (pause <= 100 ? "met" : "missed") }'
    exit 0
fi
if [ "${1:-}" = numbers ]; then
    # A single conversion of 1,000,000 contacts of an office (their numbers in many writings)
    # with --region DE: the CPU time with libphonenumber on RE2 against Debian's build on ICU's
    # regular expressions (a tree of its own, build-bench-icu/), in alternating pairs; and the
    # wall time on 4 cores and on all against the run's own CPU time.
    scripts/build.sh bench >&2
    cmake --preset bench -B build-bench-icu -DONDREL_DEPS_LINUX=/nonexistent >/dev/null
    cmake --build build-bench-icu --target ondrel-convert >&2
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    build-bench/bench/ondrel-make-export --office Xerox 1000000 "$work/in.csv"
    # times BUILD [taskset CPUS]: "user+sys wall" of one conversion
    times() {
        local build=$1
        shift
        { /usr/bin/time -f "%U %S %e" "$@" "$build/src/cli/ondrel-convert" -q --region DE -v xerox \
            -t normal -o "$work/out.csv" "$work/in.csv" 2>&1 >/dev/null; } | tail -n 1 |
            awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }'
    }
    : >"$work/re2"; : >"$work/icu"; : >"$work/four"; : >"$work/all"
    for ((r = 0; r < 3; r++)); do
        times build-bench taskset -c 0 >>"$work/re2"
        times build-bench-icu taskset -c 0 >>"$work/icu"
        times build-bench taskset -c 0-3 >>"$work/four"
        times build-bench >>"$work/all"
    done
    re2=$(cut -d' ' -f1 "$work/re2" | median)
    icu=$(cut -d' ' -f1 "$work/icu" | median)
    four_cpu=$(cut -d' ' -f1 "$work/four" | median)
    four_wall=$(cut -d' ' -f2 "$work/four" | median)
    all_cpu=$(cut -d' ' -f1 "$work/all" | median)
    all_wall=$(cut -d' ' -f2 "$work/all" | median)
    echo "| run | CPU s | wall s |"
    echo "|---|---|---|"
    echo "| Debian's libphonenumber (ICU regex), one core | $icu | |"
    echo "| libphonenumber on RE2, one core | $re2 | |"
    echo "| on RE2, 4 cores | $four_cpu | $four_wall |"
    echo "| on RE2, every core ($(nproc)) | $all_cpu | $all_wall |"
    echo
    awk -v r="$re2" -v i="$icu" -v c="$four_cpu" -v w="$four_wall" 'BEGIN {
        printf "- CPU at most half of Debian'"'"'s build: %s (%.2f)\n", (r <= i / 2 ? "met" : "missed"), r / i
        printf "- wall time on 4 cores at most a third of its CPU time: %s (%.2f)\n", (w <= c / 3 ? "met" : "missed"), w / c }'
    exit 0
fi
if [ "${1:-}" = shapes ]; then
    shapes=true
    shift
elif [ "${1:-}" = merge ]; then
    merge=true
    shift
elif [ "${1:-}" = report ]; then
    report=true
    shift
elif [ "${1:-}" = crafted ]; then
    crafted=true
    shift
fi
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && ! $merge && ! $report && ! $crafted && sizes=(10000 100000 1000000)
need=()
[ -x /usr/bin/time ] || need+=(time)
dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "ok installed" || need+=(libbenchmark-dev)
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" -ne 0 ] && sudo=sudo || sudo=""
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
scripts/build.sh bench >&2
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
run_convert() {
    "$convert" "${options[@]}" -v "$vendor" -t normal -o "$work/out.csv" "$work/in" >/dev/null 2>&1 || true
}
shapes_missed=()
# What any conversion must do at the least: read the export, write the output.
copy_both() { cat "$work/in" >/dev/null; cat "$work/out.csv" >"$work/copy2"; }

if $shapes; then
    # The bound of a record of S bytes: about twice S and 16 MiB; of the other shapes, five
    # times the export, 32 bytes for each line and header column, and 10 MiB; of a realistic
    # export, 16 MiB whatever its size.
    echo "| shape | options | MB | lines | header columns | convert s | s per MB | peak MiB | bound MiB |"
    echo "|---|---|---|---|---|---|---|---|---|"
    for shape in canon-keys cr-rows short-rows empty-header xerox-line fax-value mail-value \
        km-line bad-byte-end cr-only-latin left-out; do
        options=()
        sizes_mb=(1 10)
        case $shape in
            xerox-line | km-line) sizes_mb=(20 200) ;;
            fax-value | mail-value) sizes_mb=(50) ;;
            left-out) sizes_mb=(50 200) ;;
            bad-byte-end) sizes_mb=(10 200) ;;
            cr-only-latin) options=(--encoding iso-8859-15) sizes_mb=(10 200) ;;
        esac
        for mb in "${sizes_mb[@]}"; do
            vendor=$(build-bench/bench/ondrel-make-export --shape "$shape" $((mb * 1000000)) "$work/in")
            read -r lines columns < <(awk 'BEGIN { RS = "\r\n|\r|\n" }
                NR == 1 { commas = gsub(/,/, ",") } END { print NR, commas + 1 }' "$work/in")
            [ "$shape" = canon-keys ] && columns=0
            run_convert  # warms the page cache
            convert_s=$(best_of 3 run_convert)
            # A shape may fail to convert (exit 1 or 3): its cost counts all the same.
            peak_kb=0
            for output in "$work/out.csv" -; do
                kb=$({ /usr/bin/time -f %M "$convert" "${options[@]}" -v "$vendor" -t normal \
                    -o "$output" "$work/in" 2>&1 >/dev/null || true; } | tail -n 1)
                [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
            done
            bytes=$(stat -c %s "$work/in")
            awk -v s="$shape" -v o="${options[*]:-}" -v b="$bytes" -v l="$lines" -v c="$columns" \
                -v t="$convert_s" -v p="$peak_kb" 'BEGIN {
                mb = b / 1e6
                if (s ~ /-line$/ || s ~ /-value$/) bound = 2 * b / 1048576 + 16
                else if (s == "bad-byte-end" || s == "cr-only-latin" || s == "left-out") bound = 16
                else bound = (5 * b + 32 * (l + c)) / 1048576 + 10
                printf "| %s | %s | %.0f | %d | %d | %.3f | %.3f | %.1f | %.1f |\n",
                    s, o, mb, l, c, t, t / mb, p / 1024, bound
                if (p / 1024 > bound) missed = 1
                exit missed }' || shapes_missed+=("$shape/$mb")
        done
    done
    echo
    echo "- every shape within its bound: ${shapes_missed[*]:-met}"
    exit 0
fi

if $report; then
    size=${sizes[0]:-100000}
    makers=(Xerox Sharp Canon)
    inputs=()
    for ((k = 0; k < 10; k++)); do
        build-bench/bench/ondrel-make-export "${makers[$((k % 3))]}" "$size" "$work/export-$k" \
            $((k * size * 2 / 3))
        inputs+=("$work/export-$k")
    done
    # merge_with [OPTION...]: the merge of the ten, with the options given.
    merge_with() {
        "$convert" -q --merge -v auto -t normal -o "$work/fleet.csv" "$@" "${inputs[@]}" \
            >/dev/null 2>&1
    }
    : >"$work/plain-times"
    : >"$work/page-times"
    for ((r = 0; r < 3; r++)); do
        cpu_of merge_with >>"$work/plain-times"
        echo >>"$work/plain-times"
        cpu_of merge_with --report "$work/page.html" >>"$work/page-times"
        echo >>"$work/page-times"
    done
    plain_s=$(median <"$work/plain-times")
    page_s=$(median <"$work/page-times")
    peak() { { /usr/bin/time -f %M "$convert" -q --merge -v auto -t normal -o "$work/fleet.csv" \
        "$@" "${inputs[@]}" 2>&1 >/dev/null || true; } | tail -n 1; }
    plain_kb=$(peak)
    page_kb=$(peak --report "$work/page.html")
    page_mb=$(stat -c %s "$work/page.html")
    echo "| contacts | merge CPU s | with the page CPU s | ratio | peak MiB | with the page peak MiB | page KB |"
    echo "|---|---|---|---|---|---|---|"
    awk -v n=$((size * 10)) -v m="$plain_s" -v p="$page_s" -v a="$plain_kb" -v b="$page_kb" \
        -v s="$page_mb" 'BEGIN {
        printf "| %d | %.3f | %.3f | %.2f | %.1f | %.1f | %.0f |\n", n, m, p, p / m, a / 1024, b / 1024, s / 1000
        print ""
        print "- the page in at most 1.2 times the merge'"'"'s CPU time: " (p <= 1.2 * m ? "met" : "missed")
        print "- the page in the merge'"'"'s memory (at most 2 MiB more): " (b - a <= 2048 ? "met" : "missed") }'
    exit 0
fi

if $crafted; then
    # sharp_export SHAPE COUNT FILE: a Sharp export of COUNT entries of the shape; each has a
    # fax number of its own.
    sharp_export() {
        awk -v shape="$1" -v n="$2" 'BEGIN {
            print "search-string,name,fax-number,mail-address,category"
            split("Anna Bert Carla Dieter Emil Frieda Gustav Hanna", w, " ")
            for (i = 0; i < n; i++) {
                if (shape == "ordinary") name = "Person " i " Example"
                else if (shape == "nameless") name = ""
                else if (shape == "one-word") name = sprintf("W%07d", i)
                else {  # the i-th order of the eight words, by its factorial digits
                    for (k = 1; k <= 8; k++) left[k] = w[k]
                    m = 8; r = i; name = ""
                    for (f = 8; f >= 1; f--) {
                        fact = 1; for (g = 2; g < f; g++) fact *= g
                        d = int(r / fact); r = r % fact
                        name = name (name == "" ? "" : " ") left[d + 1]
                        for (k = d + 1; k < m; k++) left[k] = left[k + 1]
                        m--
                    }
                }
                printf "e%d,%s,030%07d,,1\n", i, name, 1000000 + i
            }
        }' >"$3"
    }
    sharp_export ordinary 10 "$work/small.csv"
    echo "| shape | entries | merge CPU s | ordinary CPU s | ratio |"
    echo "|---|---|---|---|---|"
    missed=()
    for pair in nameless:20000 permutations:10000 one-word:8192; do
        shape=${pair%%:*} count=${pair##*:}
        sharp_export "$shape" "$count" "$work/crafted.csv"
        sharp_export ordinary "$count" "$work/ordinary.csv"
        merge_of() { "$convert" -q --merge -v sharp -t normal --region DE -o "$work/out.csv" \
            "$1" "$work/small.csv" >/dev/null 2>&1 || true; }
        crafted_s=$(for r in 1 2 3; do cpu_of merge_of "$work/crafted.csv"; echo; done | median)
        ordinary_s=$(for r in 1 2 3; do cpu_of merge_of "$work/ordinary.csv"; echo; done | median)
        awk -v s="$shape" -v n="$count" -v c="$crafted_s" -v o="$ordinary_s" \
            'BEGIN { printf "| %s | %d | %.3f | %.3f | %.2f |\n", s, n, c, o, c / o; exit !(c <= 2 * o) }' ||
            missed+=("$shape")
    done
    echo
    echo "- every crafted export within 2 times an ordinary one: ${missed[*]:-met}"
    exit 0
fi
if $merge; then
    # Ten exports of each size given (contacts an export; default 100,000 and 500,000: a
    # million and five million in all), a third of each shared with the next, with --region DE
    # on both sides: once with the old generator's people (a name of their own each), once an
    # office's (30% of the entries of 800 shared names, department numbers, many writings),
    # then ten exports of 20,000 whose every entry has one of the 800 names.
    [ ${#sizes[@]} -eq 0 ] && sizes=(100000 500000)
    makers=(Xerox Sharp Canon)
    # merge_rows PEOPLE SIZE...: a table row for each size, its figures in $work/merge-rows.
    merge_rows() {
        local people=$1
        shift
        : >"$work/merge-rows"
        for size in "$@"; do
            inputs=()
            for ((k = 0; k < 10; k++)); do
                build-bench/bench/ondrel-make-export $people "${makers[$((k % 3))]}" "$size" \
                    "$work/export-$k" $((k * size * 2 / 3))
                inputs+=("$work/export-$k")
            done
            merge_run() { "$convert" -q --merge --region DE -v auto -t normal -o "$work/fleet.csv" "${inputs[@]}" >/dev/null 2>&1; }
            one_by_one() {
                for input in "${inputs[@]}"; do
                    "$convert" -q --region DE -v auto -t normal -o "$work/one.csv" "$input" >/dev/null 2>&1
                done
            }
            : >"$work/merge-times"
            : >"$work/single-times"
            for ((r = 0; r < 3; r++)); do
                cpu_of merge_run >>"$work/merge-times"
                echo >>"$work/merge-times"
                cpu_of one_by_one >>"$work/single-times"
                echo >>"$work/single-times"
            done
            merge_s=$(median <"$work/merge-times")
            single_s=$(median <"$work/single-times")
            peak_kb=$({ /usr/bin/time -f %M "$convert" -q --merge --region DE -v auto -t normal \
                -o "$work/fleet.csv" "${inputs[@]}" 2>&1 >/dev/null || true; } | tail -n 1)
            kept=$("$convert" -q --merge --region DE -v auto -t normal -o "$work/fleet.csv" "${inputs[@]}" 2>&1 |
                awk '/ of [0-9]+ contacts/ { print $1; exit }')
            echo "$((size * 10)) $kept $merge_s $single_s $peak_kb" >>"$work/merge-rows"
            awk -v n=$((size * 10)) -v k="$kept" -v m="$merge_s" -v s="$single_s" -v p="$peak_kb" -v who="$people" 'BEGIN {
                printf "| %s | %d | %d | %.3f | %.3f | %.2f | %.2f | %.1f |\n", who == "" ? "own names" : who == "--office" ? "an office'"'"'s" : "800 names", n, k, m, s, m / s, m / n * 1e6, p / 1024 }'
            rm -f "${inputs[@]}" "$work/fleet.csv" "$work/one.csv"
        done
    }
    # goals LIMIT: whether every row is within LIMIT times one by one, and the memory a contact
    # kept: the growth of the peak over the growth of the contacts kept from the smallest size
    # to the largest, so that what any run holds does not count.
    goals() {
        awk -v limit="$1" -v label="$2" 'NR == 1 { k0 = $2; p0 = $5 } { k = $2; p = $5; if ($3 > limit * $4) slow = slow " " $1 }
            END {
                print "- " label ": merge at most " limit " times one by one at every size: " (slow == "" ? "met" : "missed at" slow)
                if (NR > 1) {
                    b = (p - p0) * 1024 / (k - k0)
                    printf "- %s: at most 48 bytes of memory a contact kept: %s (%.1f)\n", label, (b <= 48 ? "met" : "missed"), b
                }
            }' "$work/merge-rows"
    }
    echo "| people | contacts | kept | merge CPU s | one by one CPU s | ratio | CPU µs a contact | peak MiB |"
    echo "|---|---|---|---|---|---|---|---|"
    merge_rows "" "${sizes[@]}"
    goals 1.5 "own names" >"$work/goals"
    merge_rows --office "${sizes[@]}"
    goals 1.5 "an office's" >>"$work/goals"
    merge_rows --names-shared 20000
    goals 2 "800 names" >>"$work/goals"
    echo
    cat "$work/goals"
    exit 0
fi

quiet_convert() {
    "$convert" -q -v "$vendor" -t normal -o "$work/out.csv" "${1:-$work/in}" >/dev/null 2>&1 || true
}
traced_convert() { "$convert" -v "$vendor" -t normal -o "$work/out.csv" "$work/in" >/dev/null 2>&1 || true; }
# A run of one contact: the start, the files and the end that every run costs.
one_contact() { quiet_convert "$work/one"; }
# peak_kib OUTPUT [OPTION...]: the peak memory of a conversion to OUTPUT, in KiB
peak_kib() {
    local output=$1
    shift
    { /usr/bin/time -f %M "$convert" "$@" -v "$vendor" -t normal -o "$output" "$work/in" \
        2>&1 >/dev/null || true; } | tail -n 1
}
# The largest peak of the outputs that cannot be replaced: standard output, /dev/null, a FIFO.
peak_other_outputs() {
    local most=0 kb
    for output in - /dev/null; do
        kb=$(peak_kib "$output" -q)
        [ "$kb" -gt "$most" ] && most=$kb
    done
    rm -f "$work/fifo"
    mkfifo "$work/fifo"
    cat "$work/fifo" >/dev/null &
    kb=$(peak_kib "$work/fifo" -q)
    wait
    [ "$kb" -gt "$most" ] && most=$kb
    echo "$most"
}

results=$work/results
echo "| maker | contacts | export MiB | convert CPU s | cat CPU s | ratio | traced CPU s | traced/quiet | peak MiB quiet | peak MiB traced | peak MiB -, /dev/null, FIFO |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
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
        : >"$work/traced-times"
        for ((r = 0; r < pairs; r++)); do
            cpu_of quiet_convert >>"$work/convert-times"
            echo >>"$work/convert-times"
            cpu_of copy_both >>"$work/cat-times"
            echo >>"$work/cat-times"
            cpu_of traced_convert >>"$work/traced-times"
            echo >>"$work/traced-times"
        done
        convert_s=$(median <"$work/convert-times")
        cat_s=$(median <"$work/cat-times")
        traced_s=$(median <"$work/traced-times")
        quiet_kb=$(peak_kib "$work/out.csv" -q)
        traced_kb=$(peak_kib "$work/out.csv")
        other_kb=$(peak_other_outputs)
        one_kb=$({ /usr/bin/time -f %M "$convert" -q -v "$vendor" -t normal -o "$work/out.csv" \
            "$work/one" 2>&1 >/dev/null || true; } | tail -n 1)
        bytes=$(stat -c %s "$work/in")
        awk -v v="$vendor" -v n="$size" -v b="$bytes" -v c="$convert_s" -v k="$cat_s" \
            -v t="$traced_s" -v q="$quiet_kb" -v tk="$traced_kb" -v o="$other_kb" -v one="$one_kb" 'BEGIN {
            ratio = k > 0 ? c / k : 0
            traced = c > 0 ? t / c : 0
            printf "| %s | %d | %.1f | %.3f | %.3f | %.1f | %.3f | %.2f | %.1f | %.1f | %.1f |\n",
                v, n, b / 1048576, c, k, ratio, t, traced, q / 1024, tk / 1024, o / 1024
            peak = q > tk ? q : tk
            peak = peak > o ? peak : o
            printf "%s\t%d\t%f\t%f\t%f\t%f\n", v, n, ratio, traced, peak / 1024, one / 1024 >> "'"$results"'" }'
    done
done
echo
# The goals: at most 8 MiB above a run of one contact for every output, and 3 times the
# copy's CPU time, from 100,000 contacts on (below, both programs take milliseconds); a run
# traced to /dev/null at most 1.6 times the quiet one at 1,000,000 contacts.
awk -F '\t' '{
        if ($2 >= 100000 && $5 > $6 + 8) { memory = memory sprintf(" %s/%d (%.1f MiB, one contact %.1f)", $1, $2, $5, $6) }
        if ($2 >= 100000 && $3 > 3) { speed = speed sprintf(" %s/%d (%.1fx)", $1, $2, $3) }
        if ($2 >= 1000000 && $4 > 1.6) { traced = traced sprintf(" %s/%d (%.2fx)", $1, $2, $4) }
    } END {
        print "- peak memory at most 8 MiB above one contact'"'"'s: " (memory == "" ? "met" : "missed by" memory)
        print "- CPU time at most 3 times the copy: " (speed == "" ? "met" : "missed by" speed)
        print "- traced at most 1.6 times quiet at 1,000,000: " (traced == "" ? "met" : "missed by" traced)
    }' "$results"
rm -f /tmp/ondrel-bench-*
echo
build-bench/bench/core_benchmark --benchmark_filter="${BENCH_FILTER:-.}" 2>/dev/null
rm -f /tmp/ondrel-bench-*
