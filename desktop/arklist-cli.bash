# bash completion for arklist-cli                            -*- shell-script -*-

_arklist_cli() {
    local cur prev words cword
    _init_completion || return

    local commands="list search dups resort find export library extract"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --sort)
            COMPREPLY=($(compgen -W "0 1 2 3 4" -- "$cur"))
            return
            ;;
        --codepage)
            COMPREPLY=($(compgen -W "437 850 852 866 932 936 949 950 1250 1251 1252 28591" -- "$cur"))
            return
            ;;
        --start | -C)
            _filedir -d
            return
            ;;
        --drives | --min-size | --max-size | --after | --before)
            return
            ;;
        --nested)
            COMPREPLY=($(compgen -W "0 1 2 3" -- "$cur"))
            return
            ;;
        --format)
            if [[ ${words[1]} == export ]]; then
                COMPREPLY=($(compgen -W "csv jsonl sqlite postgres" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "tsv csv jsonl" -- "$cur"))
            fi
            return
            ;;
        --db)
            _filedir '@(db|sqlite|sqlite3)'
            return
            ;;
        --password-file)
            _filedir
            return
            ;;
        -o)
            if [[ ${words[1]} == export ]]; then
                _filedir
            else
                _filedir '@([aA][rR][kK])'
            fi
            return
            ;;
    esac

    case ${words[1]} in
        list)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--sort --info --codepage --help" -- "$cur"))
            else
                _filedir '@([zZ][iI][pP]|[aA][rR][kK])'
            fi
            ;;
        search)
            COMPREPLY=($(compgen -W "--start --all-drives --drives --sort --codepage --readahead --nested -o --hidden --types --report --report-all --reuse --library --help" -- "$cur"))
            ;;
        dups)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--content --codepage --help" -- "$cur"))
            else
                _filedir '@([aA][rR][kK])'
            fi
            ;;
        export)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--format -o --db --codepage --spreadsheet-safe --help" -- "$cur"))
            else
                _filedir '@([aA][rR][kK])'
            fi
            ;;
        resort)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--sort --codepage --help" -- "$cur"))
            else
                _filedir '@([aA][rR][kK])'
            fi
            ;;
        library)
            if ((cword == 2)) || [[ ${words[cword - 1]} == --db && cword == 3 ]]; then
                COMPREPLY=($(compgen -W "list add remove find rescan --db --help" -- "$cur"))
            elif [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--db --format --codepage --full --glob --regex --archive --min-size --max-size --after --before --help" -- "$cur"))
            else
                _filedir '@([aA][rR][kK])'
            fi
            ;;
        find)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--glob --regex --archive --match-case --min-size --max-size --after --before --format --codepage --start --hidden --types --nested --db --help" -- "$cur"))
            elif ((cword > 2)); then
                _filedir '@([aA][rR][kK])'
            fi
            ;;
        extract)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--glob --regex --match-case -C --overwrite --password-file --codepage --help" -- "$cur"))
            elif ((cword == 2)); then
                _filedir '@([aA][rR][kK])'
            fi
            ;;
    esac
} &&
    complete -F _arklist_cli arklist-cli

# ex: filetype=sh
