#!/usr/bin/env bash
# The bash completion of ondrel-convert: what it offers for a command line being typed, the
# words as bash splits them (at "=" too, as COMP_WORDBREAKS has it by default).
# Usage: completion_test.sh COMPLETION_SCRIPT
set -uo pipefail
source "$1"
failed=0
# offers "EXPECTED" WORD...: the last WORD is the one being completed
offers() {
    local expected=$1
    shift
    COMP_WORDS=(ondrel-convert "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _ondrel_convert
    local got="${COMPREPLY[*]}"
    if [ "$got" != "$expected" ]; then
        echo "ondrel-convert $*: offered '$got', not '$expected'"
        failed=1
    fi
}
offers "normal speed" --type = ""
offers "speed" --type = sp
offers "canon" --vend = ca
offers "fujixerox fuji-xerox" -v fu
offers "utf-8" --encoding = utf
offers "normal speed" -t ""
offers "normal speed" --ty ""
offers "--type=normal --type=speed" --type=
offers "--vendor=sharp" --vendor=sh
offers "--merge" --me
# "--ve" is --vendor or --version: no values.
offers "" --ve = ca
exit $failed
