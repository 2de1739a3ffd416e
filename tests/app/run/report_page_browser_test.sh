#!/usr/bin/env bash
# The page of the twelve-printer office in a real browser: well-formed (by a parser), shown and
# printed by Chromium headless, and the printed text holds the summary's figures on the first
# page and each conflict's two values on the second.
# Usage: report_page_browser_test.sh ONDREL_CONVERT FIXTURES OUTPUT_FOLDER
set -euo pipefail
convert=$1 fixtures=$2 out=$3
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$fixtures/people/." "$work/"
cd "$work"
mapfile -t exports <exports.txt
"$convert" -q --region DE --merge -v auto -t normal -o office.csv \
    --report office.kovalt.report.html "${exports[@]}" 2>/dev/null
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
    office.kovalt.report.html
browser() {
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-pdf-header-footer \
        "$@" "file://$work/office.kovalt.report.html" >/dev/null 2>&1
}
browser --window-size=1000,1400 --screenshot="$out/report-page.png"
browser --print-to-pdf="$out/report-page.pdf"
pdftoppm -f 1 -l 1 -r 70 -png -singlefile "$out/report-page.pdf" "$out/report-printed"
page() { pdftotext -f "$1" -l "$1" -layout "$out/report-page.pdf" -; }
failed=0
expect() {  # expect PAGE TEXT
    if ! page "$1" | grep -qF -- "$2"; then
        echo "page $1 lacks: $2"
        failed=1
    fi
}
for figure in "Summary" "12" "1,057" "218" "836" "floor5-xerox.csv"; do expect 1 "$figure"; done
expect 2 "Conflicts to decide (3)"
for value in "+49 30 7768330" "(030) 8783761" "nele.klein@branch.acme.example" \
    "nele.klein@acme.example" "030 6796146" "030/6606394"; do
    expect 2 "$value"
done
exit $failed
