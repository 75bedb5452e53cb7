# bash completion for pellucor-batch

_pellucor_batch() {
    local cur prev words cword
    _init_completion || return

    case $prev in
        --template | --describe)
            _filedir tem
            return
            ;;
        --output | --watch)
            _filedir -d
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'keep jpg gif bmp tga tif pcx png ico' -- "$cur"))
            return
            ;;
        --overwrite)
            COMPREPLY=($(compgen -W 'ask all skip' -- "$cur"))
            return
            ;;
        --shard-plan)
            _filedir
            return
            ;;
        --quality | --dpi | --jobs | --memory-limit | --shard)
            # a value of the user's choosing
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--template --output --format --quality --keep-jpeg-compression
            --dpi --jobs --overwrite --upload --memory-limit --shard --shard-plan --watch --quiet
            --describe --help --version' -- "$cur"))
        return
    fi
    # Inputs: folders and the photo types the photo list admits.
    _filedir '@(bmp|jpg|jpeg|jp2|gif|tga|png|tif|tiff|psd|pcx|ico|cur|pxm|wbmp|crw|raw)'
} &&
    complete -F _pellucor_batch pellucor-batch
