# Drives the terminal program in a tmux pane of its own: start it from a plain
# shell, press keys, read the pane back by rows and columns. Sourced by the
# end-to-end scripts, with the program's path as their first argument.
set -u

PROGRAM=$(readlink -f "${1:?usage: $0 path/to/zafirek2-term}")
[ -x "$PROGRAM" ] || { echo "not a program: $PROGRAM" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }

# Another UTF-8 locale may be asked for (the Turkish run sets it up).
export LC_ALL=${ZAFIREK_TEST_LOCALE:-C.UTF-8} LANG=${ZAFIREK_TEST_LOCALE:-C.UTF-8}
unset TMUX
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zafirek-term.XXXXXX")
SOCKET="zafirek-term-$$-$RANDOM"
PANE=main
# Every wait polls for the state it needs, for up to this long: ample for a
# machine busy with other work.
STEP_TIMEOUT_S=${STEP_TIMEOUT_S:-60}

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

cleanup() {
    tm kill-server 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

pane() { tm capture-pane -p -t "$PANE"; }

fail() {
    echo "FAIL: $*" >&2
    echo "--- the pane:" >&2
    pane | cat -n >&2
    show_pane_processes >&2
    exit 1
}

# Ends the test unless strace can trace here: skipped with a message, failed
# under CI=true.
need_strace() {
    local why=""
    if ! command -v strace >/dev/null; then
        why="strace is not installed (scripts/packages/terminal.txt)"
    elif ! strace -f -qq -o /dev/null true 2>/dev/null; then
        why="strace cannot trace a program here"
    fi
    [ -z "$why" ] && return 0
    [ "${CI:-}" = true ] && fail "$why"
    echo "SKIPPED: $why"
    exit 0
}

# From here on the program runs under strace with the options given, as
# start_program starts it (need_strace first).
run_under_strace() {
    need_strace
    # The leak checker cannot work in a process that strace already traces.
    export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    printf 'exec strace -f -qq -o /dev/null %s %q\n' "$*" "$PROGRAM" >"$WORK/under-strace.sh"
    chmod +x "$WORK/under-strace.sh"
    PROGRAM="$WORK/under-strace.sh"
}

# Every process the pane's shell started, the sanitizer's helpers included.
pane_descendants() {
    local shell_pid
    shell_pid=$(tm display-message -p -t "$PANE" '#{pane_pid}' 2>/dev/null) || return 0
    ps -e -o pid=,ppid= | awk -v root="$shell_pid" '
        { parent[$1] = $2 }
        END { for (p in parent) for (q = parent[p]; q != ""; q = parent[q])
                  if (q == root) { print p; break } }'
}

# Why a process has not ended: its state, signals and where every thread
# waits, as the kernel and a debugger see it.
show_pane_processes() {
    local pid tid
    for pid in $(pane_descendants); do
        [ -d "/proc/$pid" ] || continue
        echo "--- process $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        grep -E '^(State|TracerPid|SigPnd|ShdPnd|SigBlk|SigIgn|SigCgt):' "/proc/$pid/status" 2>/dev/null
        for tid in $(ls "/proc/$pid/task" 2>/dev/null); do
            echo "thread $tid: $(awk '{print "state", $3}' "/proc/$pid/task/$tid/stat" 2>/dev/null)" \
                "wchan $(cat "/proc/$pid/task/$tid/wchan" 2>/dev/null)"
            sed 's/^/    kernel: /' "/proc/$pid/task/$tid/stack" 2>/dev/null
        done
        case "$(readlink "/proc/$pid/exe" 2>/dev/null)" in
            */bash | */sh | */dash) continue ;;
        esac
        if command -v gdb >/dev/null; then
            timeout 60 gdb -nx -batch -p "$pid" -ex 'thread apply all bt' </dev/null 2>&1 |
                grep -v -e '^\[New LWP' -e '^warning: ' || true
        elif command -v eu-stack >/dev/null; then
            timeout 60 eu-stack -p "$pid" 2>&1 || true
        else
            echo "(neither gdb nor eu-stack is installed: no backtrace)"
        fi
    done
}

# Text of row $1 (1-based) of the pane.
row_text() { pane | sed -n "${1}p"; }

# The text of length ${#3} at row $1, column $2.
text_at() {
    local line
    line="$(row_text "$1")$(printf '%80s' '')"
    printf '%s' "${line:$(($2 - 1)):${#3}}"
}

# Polls until `test_now "$@"` holds, for at most $STEP_TIMEOUT_S seconds.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + STEP_TIMEOUT_S))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

is_at() { [ "$(text_at "$1" "$2" "$3")" = "$3" ]; }
# Row $1 is exactly $2, apart from trailing blanks.
row_is() { [ "$(row_text "$1" | sed 's/ *$//')" = "$2" ]; }

expect_at() { wait_until "'$3' at row $1, column $2" is_at "$1" "$2" "$3"; }
expect_row() { wait_until "row $1 to read '$2'" row_is "$1" "$2"; }

keys() { tm send-keys -t "$PANE" "$@"; }
type_text() { tm send-keys -t "$PANE" -l "$1"; }

# A plain shell in an 80 x 30 pane, in the scratch directory.
start_shell() {
    tm new-session -d -x 80 -y 30 -s "$PANE" -c "$WORK" \
        "env -u PROMPT_COMMAND PS1='$ ' bash --norc --noprofile -i"
    wait_until "the shell prompt" last_row_is '$'
}

# Runs the program from the shell, noting the terminal's modes before and
# after and the exit status. A script in between keeps the interactive shell
# from mending the modes before they are noted.
start_program() {
    type_program_command
    keys Enter
    wait_until "the program to start" program_pid_now
}

# The command that start_program runs, typed but not yet entered.
type_program_command() {
    rm -f "$WORK/stty.before" "$WORK/stty.after" "$WORK/exit.status"
    cat >"$WORK/run.sh" <<'RUN'
stty -g > stty.before
"$1"
echo $? > exit.status
stty -g > stty.after
RUN
    keys "bash run.sh '$PROGRAM'"
}

program_pid_now() {
    local shell_pid runner_pid
    shell_pid=$(tm display-message -p -t "$PANE" '#{pane_pid}')
    runner_pid=$(pgrep -P "$shell_pid" -x bash | head -1)
    [ -n "$runner_pid" ] || return 1
    PROGRAM_PID=$(pgrep -P "$runner_pid" | head -1)
    [ -n "$PROGRAM_PID" ]
}

program_ended() { [ -s "$WORK/stty.after" ]; }

# Waits for the program to end; its exit status is then in $EXIT_STATUS.
wait_program_end() {
    wait_until "the program to end" program_ended
    EXIT_STATUS=$(cat "$WORK/exit.status")
}

pane_flag() { tm display-message -p -t "$PANE" "#{$1}"; }

# Bytes typed into the pane that the program has not read yet (FIONREAD).
tty_unread() {
    perl -e 'open(my $tty, "<", $ARGV[0]) or die "$ARGV[0]: $!\n"; my $n = pack("i", 0);
        ioctl($tty, 0x541B, $n) or die "FIONREAD: $!\n"; print unpack("i", $n), "\n"' \
        "$(pane_flag pane_tty)"
}
tty_input_read() { [ "$(tty_unread)" = 0 ]; }

# The terminal as the program found it: same modes, main screen, cursor shown,
# keypad back to normal, and the shell echoing what is typed.
expect_terminal_restored() {
    cmp -s "$WORK/stty.before" "$WORK/stty.after" ||
        fail "terminal modes changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")"
    [ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
    [ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor left hidden"
    [ "$(pane_flag keypad_cursor_flag)" = 0 ] || fail "cursor keys left in application mode"
    local word="echoed$RANDOM"
    wait_until "a shell prompt" last_row_is '$'
    keys "echo $word" Enter
    wait_until "the shell to echo" echo_seen "$word"
}

last_row_is() { [ "$(pane | sed '/^ *$/d' | tail -1 | sed 's/ *$//')" = "$1" ]; }

echo_seen() { pane | grep -qx "\\$ echo $1" && pane | grep -qx "$1"; }

# The shared walk from the title screen (steps.sh), on the pane.
. "$(dirname "${BASH_SOURCE[0]}")/../steps.sh"
step_wait() { expect_at "$@"; }
step_type() { type_text "$1"; }
step_enter() { keys Enter; }

# Title screen, login and section, instructions, the speed (fast unless $3
# says otherwise): the first verb.
reach_first_word() {
    walk_steps title question "${1:-AYSE}" "${2:-OPA}" "${3:-3}" || fail "the walk to the first question"
}

# The option (1-4) the choice cursor is over, 0 for none.
option_now() {
    local option
    for option in 1 2 3 4; do
        is_at 19 $((10 * option - 8)) "XXXXX" && { echo "$option"; return; }
    done
    echo 0
}
option_is_not() { [ "$(option_now)" != "$1" ]; }
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Waits for the choice cursor to step; $stepped is then the time (now_ms) and
# $before the option it stepped to.
wait_cursor_step() {
    wait_until "the cursor to step" option_is_not "$(option_now)"
    stepped=$(now_ms)
    before=$(option_now)
}

# Waits for the choice cursor over option $1 (1-4) and presses a key there.
pick_option() {
    expect_at 19 $((10 * $1 - 8)) "XXXXX"
    keys Space
}
