# bash completion for ondrel-convert
_ondrel_convert() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        -v | --vendor)
            mapfile -t COMPREPLY < <(compgen -W " auto canon km lexmark samsung xerox fujixerox fuji-xerox sharp " -- "$cur")
            return ;;
        -t | --type)
            mapfile -t COMPREPLY < <(compgen -W "normal speed" -- "$cur")
            return ;;
        --encoding)
            mapfile -t COMPREPLY < <(compgen -W "utf-8 windows-1252 iso-8859-1 iso-8859-15 cp932 cp1251" -- "$cur")
            return ;;
        -n | --name)
            return ;;
        -o | --output | --report)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "-v --vendor -t --type -n --name -o --output --report --encoding --merge --dry-run -q --quiet -h --help --version --" -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _ondrel_convert ondrel-convert
