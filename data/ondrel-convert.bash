# bash completion for ondrel-convert
# The long option that a word names, also shortened as getopt_long takes it ("--vend"), when
# it names only one.
_ondrel_convert_long_option() {
    local word=$1 option found=""
    for option in vendor type name output report encoding region merge dry-run quiet help version; do
        [[ $word == "--$option" ]] && { echo "--$option"; return; }
        if [[ --$option == "$word"* ]]; then
            [[ -n $found ]] && return
            found=--$option
        fi
    done
    echo "$found"
}

# The values of an option that takes one, for the word `cur`.
_ondrel_convert_values() {
    local option=$1 cur=$2
    case $option in
        -v | --vendor)
            compgen -W " auto canon km lexmark samsung xerox fujixerox fuji-xerox sharp " -- "$cur" ;;
        -t | --type)
            compgen -W "normal speed" -- "$cur" ;;
        --encoding)
            compgen -W "utf-8 windows-1252 windows-1250 windows-1251 iso-8859-1 iso-8859-15 cp932 shift_jis euc-jp iso-2022-jp gbk big5 euc-kr" -- "$cur" ;;
        --region)
            compgen -W "none AT BE CH DE DK ES FR GB IT JP NL PL SE US" -- "$cur" ;;
        -o | --output | --report)
            compgen -f -- "$cur" ;;
        -n | --name)
            ;;
        *)
            return 1 ;;
    esac
}

_ondrel_convert() {
    local cur prev option values
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    # --type=VALUE: bash splits the word at "=" when COMP_WORDBREAKS holds it (the default),
    # else the value is the rest of the word.
    if [[ $cur == "=" && $prev == --* ]]; then
        option=$(_ondrel_convert_long_option "$prev")
        cur=""
    elif [[ $prev == "=" && $COMP_CWORD -ge 2 && ${COMP_WORDS[COMP_CWORD-2]} == --* ]]; then
        option=$(_ondrel_convert_long_option "${COMP_WORDS[COMP_CWORD-2]}")
    elif [[ $cur == --*=* ]]; then
        option=$(_ondrel_convert_long_option "${cur%%=*}")
        local given=${cur%%=*}=
        mapfile -t COMPREPLY < <(_ondrel_convert_values "$option" "${cur#*=}" | sed "s|^|$given|")
        return
    else
        option=$prev
        [[ $prev == --* ]] && option=$(_ondrel_convert_long_option "$prev")
    fi
    if values=$(_ondrel_convert_values "$option" "$cur"); then
        mapfile -t COMPREPLY < <(printf '%s\n' "$values" | sed '/^$/d')
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "-v --vendor -t --type -n --name -o --output --report --encoding --region --merge --dry-run -q --quiet -h --help --version --" -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _ondrel_convert ondrel-convert
