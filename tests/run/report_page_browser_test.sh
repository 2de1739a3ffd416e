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
# Chromium prints on Letter; the same page on A4, as a printer there would have it.
sed 's|</head>|<style>@page { size: A4; }</style></head>|' office.kovalt.report.html >a4.html
browser() {  # browser PAGE OPTION...
    local page=$1
    shift
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-pdf-header-footer \
        "$@" "file://$work/$page" >/dev/null 2>&1
}
browser office.kovalt.report.html --window-size=1000,1400 --screenshot="$out/report-page.png"
browser office.kovalt.report.html --print-to-pdf="$out/report-page.pdf"
browser a4.html --print-to-pdf="$out/report-page-a4.pdf"
pdftoppm -f 1 -l 1 -r 70 -png -singlefile "$out/report-page.pdf" "$out/report-printed"
failed=0
expect() {  # expect PDF PAGE TEXT
    if ! pdftotext -f "$2" -l "$2" -layout "$1" - | grep -qF -- "$3"; then
        echo "$(basename "$1") page $2 lacks: $3"
        failed=1
    fi
}
for pdf in "$out/report-page.pdf" "$out/report-page-a4.pdf"; do
    for figure in "Summary" "12" "1,057" "216" "838" "floor5-xerox.csv"; do
        expect "$pdf" 1 "$figure"
    done
    expect "$pdf" 2 "Conflicts to decide (3)"
    for value in "+49 30 7768330" "(030) 8783761" "nele.klein@branch.acme.example" \
        "nele.klein@acme.example" "030 6796146" "030/6606394"; do
        expect "$pdf" 2 "$value"
    done
done
# Black and white: the page uses no colour but greys.
if grep -oE '#[0-9a-fA-F]{3,6}' office.kovalt.report.html | sort -u |
    grep -viE '^#(000|fff|333|555|888|ccc|e6e6e6)$'; then
    echo "a colour that is no grey"
    failed=1
fi
exit $failed
