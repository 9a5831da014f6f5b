# Walks the steps of first_question.steps for a bash driver. The driver
# defines how to wait and type:
#   step_wait ROW COLUMN TEXT   returns once TEXT stands there (or fails)
#   step_type TEXT              types the characters
#   step_enter                  presses Enter
#   step_field FIELD VALUE      types a login field (optional; step_type VALUE)
STEPS_FILE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/first_question.steps
mapfile -t STEP_LINES < <(grep -v -e '^#' -e '^$' "$STEPS_FILE")

# The fields of step $1: "row|column|text|keys".
step_line() {
    local line
    for line in "${STEP_LINES[@]}"; do
        [ "${line%%|*}" = "$1" ] && { printf '%s\n' "${line#*|}"; return 0; }
    done
    echo "no step '$1' in $STEPS_FILE" >&2
    return 1
}

# Waits for the screen of step $1 (no keys sent).
wait_step() {
    local row col text keys
    IFS='|' read -r row col text keys <<<"$(step_line "$1")" || return 1
    step_wait "$row" "$col" "$text"
}

# Sends the keys of step $1, with login name $2, section $3 and speed $4.
send_step_keys() {
    local row col text keys
    IFS='|' read -r row col text keys <<<"$(step_line "$1")" || return 1
    while [ -n "$keys" ]; do
        if [[ $keys =~ ^\{([^}]+)\}(.*)$ ]]; then  # no [A-Z]: a Turkish locale leaves I out of it
            keys=${BASH_REMATCH[2]}
            case ${BASH_REMATCH[1]} in
                ENTER) step_enter ;;
                NAME) send_field NAME "$2" ;;
                SECTION) send_field SECTION "$3" ;;
                SPEED) send_field SPEED "$4" ;;
                *) echo "unknown key {${BASH_REMATCH[1]}} in $STEPS_FILE" >&2; return 1 ;;
            esac
        else
            local chunk=${keys%%\{*}
            [ -n "$chunk" ] || { echo "a stray { in step $1 of $STEPS_FILE" >&2; return 1; }
            keys=${keys#"$chunk"}
            step_type "$chunk"
        fi
    done
}

send_field() {
    if declare -F step_field >/dev/null; then
        step_field "$@"
    elif [ -n "$2" ]; then
        step_type "$2"
    fi
}

# walk_steps FROM TO [NAME [SECTION [SPEED]]]: from the screen of step FROM to
# that of step TO, each screen waited for and its keys sent; TO's keys are not.
walk_steps() {
    local from=$1 to=$2 name=${3-AYSE} section=${4-OPA} speed=${5-3}
    local line step on=0
    for line in "${STEP_LINES[@]}"; do
        step=${line%%|*}
        [ "$step" = "$from" ] && on=1
        [ "$on" = 1 ] || continue
        wait_step "$step" || return 1
        [ "$step" = "$to" ] && return 0
        send_step_keys "$step" "$name" "$section" "$speed" || return 1
    done
    echo "no step '$to' after '$from' in $STEPS_FILE" >&2
    return 1
}
