#!/usr/bin/env bash
# Drives the real window program under Xvfb with real key events.
#   sdl_e2e.sh SCENARIO PROGRAM PROBE FRAMES
# (FRAMES: the library that counts the program's frames.)
# Each run has its own X display and temporary directory and ends every
# process it started. Exit 77 (skipped) only when Xvfb is not installed and
# CI is not true; in CI a missing Xvfb fails.
set -euo pipefail
# Every wait below is bounded; this bounds them all, well inside the test's own
# time-out, so that the clean-up always runs.
if [ -z "${E2E_BOUNDED:-}" ]; then
    E2E_BOUNDED=1 exec timeout -s TERM 540 bash "$0" "$@"
fi
[ -n "${E2E_TRACE:-}" ] && set -x

scenario=$1
program=$(realpath "$2")
probe=$(realpath "$3")
frames_library=$(realpath "$4")

work=$(mktemp -d /tmp/zafirek-e2e.XXXXXX)
xvfb_pid="" wm_pid="" app_pid="" window="" display_file=""
app_dir=$work  # where the program runs
app_prefix=()  # what the program is started through

stop_pid() {  # stop_pid PID: TERM, then KILL after 3 s
    local pid=$1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
stop_x() {
    stop_pid "$app_pid"; app_pid=""
    stop_pid "$wm_pid"; wm_pid=""
    stop_pid "$xvfb_pid"; xvfb_pid=""
}
cleanup() {
    local status=$?
    stop_x
    if [ "$status" -ne 0 ]; then
        echo "--- program output"; cat "$work"/app.out "$work"/app.err 2>/dev/null || true
        echo "--- last screen"; cat "$work"/screen.txt 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'echo "FAIL: stopped by a signal"; exit 143' TERM INT HUP

fail() { echo "FAIL: $*"; exit 1; }

# Every wait polls for the state it needs, for up to this long: ample for a
# machine busy with other work, and well inside the bound above.
WAIT_S=${WAIT_S:-60}

# until_ok WHAT COMMAND...: polls COMMAND until it succeeds, for up to $WAIT_S.
until_ok() {
    local what=$1 deadline=$((SECONDS + WAIT_S))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${WAIT_S} s waiting for $what"
        sleep 0.1
    done
}

xvfb_started() {
    [ -s "$display_file" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
    return 1
}

# start_x SIZE [wm]: a fresh X server on a free display, optionally with a window manager.
start_x() {
    if ! command -v Xvfb >/dev/null; then
        [ "${CI:-}" = true ] && fail "Xvfb is not installed (scripts/packages/sdl.txt)"
        echo "SKIP: Xvfb is not installed"; exit 77
    fi
    local size=$1
    display_file="$work/display.$RANDOM"
    : >"$display_file"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$display_file" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    until_ok "Xvfb to start" xvfb_started
    export DISPLAY=":$(head -1 "$display_file")"
    if [ "${2:-}" = wm ]; then
        # Windows mapped while it is still starting are not made full screen.
        rm -f "$work/wm.ready"
        openbox --startup "touch $work/wm.ready" >"$work/wm.log" 2>&1 &
        wm_pid=$!
        until_ok "openbox to start" test -e "$work/wm.ready"
    fi
}

# start_app [ENV=VALUE ...]: runs the program in the work directory and finds its window.
start_app() {
    (cd "$app_dir" && exec "${app_prefix[@]}" env "$@" "$program" >"$work/app.out" 2>"$work/app.err") &
    app_pid=$!
    window=""
    until_ok "the program's window" window_shown
    [ "$(xdotool getwindowname "$window")" = "ZAFIREK-2" ] || fail "window title"
    timeout "$WAIT_S" xdotool windowfocus --sync "$window" || fail "window did not take the focus"
}

window_shown() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start"
    window=$(timeout 5 xdotool search --onlyvisible --name '^ZAFIREK-2$' 2>/dev/null | head -1) || true
    [ -n "$window" ]
}

# shot: the screen as the probe reads it, in $work/screen.txt.
shot() {
    # import waits for a click when its window is gone
    [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null || fail "the program has ended"
    timeout "$WAIT_S" import -silent -window "$window" -depth 8 ppm:"$work/shot.ppm" 2>/dev/null || return 1
    "$probe" screen "$work/shot.ppm" >"$work/screen.txt" 2>&1
}

# row N COL TEXT: the text stands in row N from column COL.
row_has() {
    local line
    line=$(grep "^row $(printf %02d "$1")|" "$work/screen.txt") || return 1
    line=${line#row ??|}
    [ "${line:$(($2 - 1)):${#3}}" = "$3" ]
}

shows_row() { shot && row_has "$@"; }

# wait_row N COL TEXT: polls the screen until the text stands there.
wait_row() { until_ok "row $1 column $2 to show '$3'" shows_row "$@"; }

screen_has() { grep -qx -- "$1" "$work/screen.txt" || fail "screen lacks '$1'"; }

# A window is mapped, resized and drawn in turns: these wait for all at once.
shows_picture() {  # shows_picture SIZE SCALE: the title screen, that big, at that scale
    shot && grep -qx -- "window $1" "$work/screen.txt" && grep -qx -- "scale $2" "$work/screen.txt" &&
        step_shown title
}
wait_picture() { until_ok "the title screen in a window of $1 at scale $2" shows_picture "$1" "$2"; }

# step_shown STEP: the last shot shows the screen of that step.
step_shown() {
    local row col text keys
    IFS='|' read -r row col text keys <<<"$(step_line "$1")" && row_has "$row" "$col" "$text"
}

keys() { xdotool key --delay 40 "$@"; }
typed() { xdotool type --delay 40 -- "$1"; }

app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# wait_exit: the program ends by itself; its status goes to $exit_status.
wait_exit() {
    until_ok "the program to end" app_ended
    exit_status=0
    wait "$app_pid" || exit_status=$?
    app_pid=""
}

# The shared walk from the title screen (steps.sh), on the window.
. "$(dirname "$(realpath "$0")")/../steps.sh"
step_wait() { wait_row "$@"; }
step_type() { typed "$1"; }
step_enter() { keys Return; }
LOGIN_KEYS=()
# The login name as typed, then the keys of LOGIN_KEYS: letters xdotool cannot type.
step_field() {
    typed "$2"
    if [ "$1" = NAME ] && [ ${#LOGIN_KEYS[@]} -gt 0 ]; then keys "${LOGIN_KEYS[@]}"; fi
}

login() {  # login NAME SECTION [KEY...]: from the title screen to the instruction screen
    LOGIN_KEYS=("${@:3}")
    walk_steps title instructions "$1" "$2" || fail "the walk to the instruction screen"
    LOGIN_KEYS=()
}

scenario_title() {
    start_x 1024x768 wm
    start_app
    wait_picture 1024x768 3x3
    row_has 1 3 "VERSION 2.0" || fail "version line"
    row_has 5 10 "ZAFIREK-2 " || fail "title"
    # The box: four pen lines in colour 1 around rows 3 to 8.
    screen_has "colour1 60,20-260,60 480"
}

scenario_keys() {
    start_x 1024x768 wm
    start_app
    wait_step title
    keys s x F1 Up Return ctrl+s
    typed "sabc"
    # Keys are taken in order: had any of those left the title, they would
    # stand in the name entry before ABX.
    send_step_keys title
    wait_step name
    typed "ABX"
    wait_row 13 1 "? ABX "
    keys BackSpace
    wait_row 13 1 "? AB  "
    screen_has "mark 13 5"
    keys ctrl+b  # one key, character 2, drawn with its glyph
    wait_row 13 1 "? AB~ "
    keys Escape
    wait_row 13 1 "?     "
    screen_has "mark 13 3"
    # A held key repeats, as on a PC: characters and keys without one alike.
    xdotool keydown a
    wait_row 13 1 "? aaaa"
    xdotool keyup a
    keys Escape
    wait_row 13 1 "?     "
    send_step_keys name KAYA
    walk_steps section instructions KAYA OPA || fail "the walk to the instruction screen"
    row_has 1 1 "KAYA" || fail "the instruction screen does not name KAYA"
    send_step_keys instructions
    wait_step speed
}

# has_bytes FILE HEX: the file holds these bytes in a row.
has_bytes() { od -An -tx1 -v "$1" | tr -d ' \n' | grep -q "$2"; }

scenario_turkish() {
    # Turkish letters are typed as their code page 857 bytes, other letters are dropped;
    # the score file keeps the login name as typed.
    start_x 1024x768 wm
    start_app
    wait_step title
    # xdotool types some capitals as small letters; Shift with the key gives the capital.
    login "" OPB shift+Ccedilla shift+Gbreve shift+Iabovedot shift+Odiaeresis \
        shift+Scedilla shift+Udiaeresis ccedilla gbreve
    keys F10
    wait_row 5 1 "TEACHER'S MENU"
    [ -e "$work/!BCGIOS.ZF2" ] || fail "no score file for the upper-case letters"
    has_bytes "$work/!BCGIOS.ZF2" 80a698999e9a87a7 || fail "upper-case letters: $(head -1 "$work/!BCGIOS.ZF2" | od -c)"
    typed "3"; keys Return
    wait_step title
    login "ıöşüéß€B" OPB
    keys F10
    wait_row 5 1 "TEACHER'S MENU"
    [ -e "$work/!BIOSUB.ZF2" ] || fail "no score file for the lower-case letters"
    has_bytes "$work/!BIOSUB.ZF2" 8d949f8142 || fail "lower-case letters: $(head -1 "$work/!BIOSUB.ZF2" | od -c)"
}

scenario_abort() {
    # F10 alone and with each shift key stops the lesson; "3" restarts, "1" ends.
    start_x 1024x768 wm
    start_app
    local key
    for key in F10 shift+F10 ctrl+F10 alt+F10; do
        wait_step title
        keys "$key"
        wait_row 5 1 "TEACHER'S MENU"
        typed "3"; keys Return
    done
    wait_step title
    login MERT OPC
    keys F10
    wait_row 21 1 "YOUR CHOICE: ? "
    typed "1"; keys Return
    wait_exit
    [ "$exit_status" -eq 0 ] || fail "status $exit_status after RETURN TO DOS"
    [ -e "$work/!CMERT.ZF2" ] || fail "no score file"
}

scenario_nodisplay() {
    # Without any display the window back end steps aside with its reason; with no
    # terminal either, the program reports error 5 and fails.
    (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$program" </dev/null >"$work/app.out" 2>"$work/app.err") &
    app_pid=$!
    wait_exit
    [ "$exit_status" -ne 0 ] || fail "status 0 without a display"
    grep -q "Error 5  at pgm-ctr:" "$work/app.err" || fail "no report for error 5"
    grep -q "no window: no display" "$work/app.err" || fail "the reason is missing"
}

scenario_handover() {
    # "2" at the teacher's menu: a missing NAVIKOR is error 53 on the screen and on standard
    # error with a failing status; a present one replaces the program after its window closed.
    start_x 1024x768 wm
    start_app
    wait_step title
    keys F10
    wait_row 21 1 "YOUR CHOICE: ? "
    typed "2"; keys Return
    wait_row 23 1 "Error 53  at pgm-ctr: 130 "
    keys space
    wait_exit
    [ "$exit_status" -ne 0 ] || fail "status 0 after a fatal error"
    grep -q "Error 53  at pgm-ctr:" "$work/app.err" || fail "no report on standard error"

    printf '%s\n' '#!/bin/sh' \
        "if xdotool search --onlyvisible --name '^ZAFIREK-2\$' >/dev/null 2>&1; then" \
        '    echo "window still open" >navikor.ran' 'else' '    echo started >navikor.ran' 'fi' \
        'exit 7' >"$work/NAVIKOR"
    chmod +x "$work/NAVIKOR"
    start_app
    wait_step title
    keys F10
    wait_row 21 1 "YOUR CHOICE: ? "
    typed "2"; keys Return
    wait_exit
    [ "$(cat "$work/navikor.ran" 2>/dev/null)" = started ] || fail "NAVIKOR: $(cat "$work/navikor.ran" 2>&1)"
    [ "$exit_status" -eq 7 ] || fail "status $exit_status, not NAVIKOR's"
}

# fullscreen_case SIZE WM SCALE: full screen at start, the picture at SCALE.
fullscreen_case() {
    start_x "$1" "$2"
    start_app
    wait_picture "$1" "$3"
}

scenario_fullscreen() {
    local size wm scale
    while read -r size wm scale; do
        fullscreen_case "$size" "$wm" "$scale"
        stop_x
    done <<'EOF'
800x600 wm 2x2
1280x1024 wm 4x5
1600x1200 wm 5x6
1920x1080 wm 4x5
1280x800 wm 3x4
EOF
    # Alt+Enter: a window and back, with and without a window manager.
    for wm in wm nowm; do
        fullscreen_case 1024x768 "$wm" 3x3
        keys alt+Return
        wait_picture 640x400 2x2
        keys alt+Return
        wait_picture 1024x768 3x3
        send_step_keys title
        wait_step name
        stop_x
    done
}

scenario_close() {
    # Each way of asking to close ends the program with status 0 and keeps the lesson.
    local how wm
    while read -r how wm; do
        start_x 1024x768 "$wm"
        start_app
        wait_step title
        login DENIZ OPD
        case $how in
            term) kill -TERM "$app_pid" ;;
            hup) kill -HUP "$app_pid" ;;
            quit) kill -QUIT "$app_pid" ;;
            alt-f4) keys alt+F4 ;;
        esac
        wait_exit
        [ "$exit_status" -eq 0 ] || fail "$how: status $exit_status"
        [ -e "$work/!DDENIZ.ZF2" ] || fail "$how: no score file"
        rm -f "$work/!DDENIZ.ZF2"
        stop_x
    done <<'EOF'
term wm
hup wm
quit wm
alt-f4 wm
alt-f4 nowm
EOF
}

# display_lost_case HOW: the X server ends (or drops the program) at the first
# question, alone or together with SIGTERM to the program; the lesson is saved
# every time and the status says the display was lost where it went first.
display_lost_case() {
    start_x 1024x768 wm
    # With its display gone SDL is not shut down (it would wait for the server's
    # answers): what it holds is still allocated when the program ends.
    start_app ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    walk_steps title question DENIZ OPD 3 || fail "$1: the walk to the first question"
    local gone_first=1
    case $1 in
        x) kill -KILL "$xvfb_pid" ;;
        x-then-term)
            kill -KILL "$xvfb_pid"
            until_ok "Xvfb to end" eval '! kill -0 "$xvfb_pid" 2>/dev/null'
            kill -TERM "$app_pid" 2>/dev/null || true ;;  # it may have ended already
        term-then-x) kill -TERM "$app_pid"; kill -KILL "$xvfb_pid"; gone_first=0 ;;
        together) kill -TERM "$app_pid" "$xvfb_pid"; gone_first=0 ;;
        windowkill) xdotool windowkill "$window" ;;
        # Another client destroys the window; in the middle of switching to a
        # window and back, in the second case.
        windowclose) xdotool windowclose "$window" ;;
        windowclose-switching)
            xdotool key --delay 0 alt+Return alt+Return alt+Return alt+Return &
            sleep 0.05
            xdotool windowclose "$window"
            wait $! || true ;;
    esac
    wait_exit
    [ -e "$work/!DDENIZ.ZF2" ] || fail "$1: the lesson was lost (status $exit_status): $(cat "$work/app.err")"
    grep -q "DENIZOPD" "$work/!DDENIZ.ZF2" || fail "$1: the score file lacks the login"
    if [ "$gone_first" = 1 ]; then
        [ "$exit_status" -eq 3 ] || fail "$1: status $exit_status, not 3 (the display was lost)"
    else
        [ "$exit_status" -eq 3 ] || [ "$exit_status" -eq 0 ] || fail "$1: status $exit_status"
    fi
    if grep -qE "XIO|X Error" "$work/app.err"; then fail "$1: libX11 ended the program: $(cat "$work/app.err")"; fi
    rm -f "$work/!DDENIZ.ZF2"
    stop_x
}

# lost-HOW: ten rounds of display_lost_case HOW (three of the slow switching).
scenario_lost() {
    local how=$1 round rounds=${ROUNDS:-10}
    [ "$how" != windowclose-switching ] || rounds=${ROUNDS:-3}
    for round in $(seq "$rounds"); do
        display_lost_case "$how"
        echo "round $round: $how saved (status $exit_status)"
    done
}

screen_shows() { shot && grep -qF -- "$1" "$work/screen.txt"; }

scenario_closefail() {
    # The closing save fails (the class folder was removed): the report stays in the
    # window for its usual time, then the program ends with status 1, the report on
    # standard error and in the state folder's log.
    local how
    for how in alt-f4 term; do
        start_x 1024x768 wm
        mkdir -p "$work/class"
        app_dir=$work/class
        start_app XDG_STATE_HOME="$work/state"
        walk_steps title question DENIZ OPD 3 || fail "$how: the walk to the first question"
        rm -rf "$work/class"
        case $how in
            alt-f4) keys alt+F4 ;;
            term) kill -TERM "$app_pid" ;;
        esac
        until_ok "$how: the report in the window" screen_shows "Error 76  at pgm-ctr: 410"
        wait_exit
        [ "$exit_status" -eq 1 ] || fail "$how: status $exit_status after a failed closing save"
        grep -q "Error 76  at pgm-ctr: 410" "$work/app.err" || fail "$how: no report on standard error"
        grep -qF "/class (deleted): Error 76  at pgm-ctr: 410 (!DDENIZ.ZF2 was not saved)" \
            "$work/state/zafirek2/errors.log" ||
            fail "$how: the log: $(cat "$work/state/zafirek2/errors.log" 2>&1)"
        rm -rf "$work/state"
        app_dir=$work
        stop_x
    done
}

frame_count() { grep -c . "$work/frames.log" 2>/dev/null || echo 0; }

scenario_frames() {
    # One frame a screen: the title is the first frame the window shows, drawn once;
    # nothing empty is drawn before it.
    start_x 1024x768 wm
    # A sanitizer build wants its runtime loaded first.
    local preload=$frames_library asan
    asan=$(ldd "$program" 2>/dev/null | awk '/libasan/ {print $3}')
    [ -z "$asan" ] || preload="$asan:$preload"
    start_app LD_PRELOAD="$preload" SDL_FRAMES_LOG="$work/frames.log"
    wait_step title
    [ "$(frame_count)" -eq 1 ] || fail "$(frame_count) frames drawn by the time the title shows"
    send_step_keys title
    wait_step name
    [ "$(frame_count)" -eq 2 ] || fail "$(frame_count) frames drawn by the name screen"
}

# as_ordinary_user: the program runs as nobody when the test runs as root (libX11
# keeps no Compose cache for root), in a work folder it may write, from a copy
# there: the build folder may lie below folders only root may enter.
as_ordinary_user() {
    [ "$(id -u)" -eq 0 ] || return 0
    command -v setpriv >/dev/null || fail "setpriv (util-linux) is not installed"
    app_prefix=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    cp "$program" "$work/zafirek2"
    program=$work/zafirek2
    chown 65534:65534 "$work"
}

scenario_compose() {
    # Dead keys and compose sequences give Turkish letters, at the first start, which
    # keeps the compiled Compose table in ~/.cache/zafirek2, and at the next, which reads it.
    start_x 1024x768 wm
    as_ordinary_user
    mkdir -p "$work/home"
    [ ${#app_prefix[@]} -eq 0 ] || chown 65534:65534 "$work/home"
    local start cache="$work/home/.cache/zafirek2" kept=""
    for start in first next; do
        start_app -u XCOMPOSECACHE -u XDG_CACHE_HOME HOME="$work/home"
        wait_step title
        [ -n "$(ls -A "$cache" 2>/dev/null)" ] || fail "$start start: no Compose table kept in $cache"
        if [ "$start" = first ]; then
            kept=$(stat -c '%i %Y' "$cache"/*)
        else
            [ "$(stat -c '%i %Y' "$cache"/*)" = "$kept" ] || fail "the kept Compose table was made again"
        fi
        login "" OPB dead_cedilla c dead_breve g Multi_key comma s Multi_key period i \
            dead_diaeresis o dead_abovedot I
        keys F10
        wait_row 5 1 "TEACHER'S MENU"
        [ -e "$work/!BCGSIO.ZF2" ] || fail "$start start: no score file for the composed letters"
        has_bytes "$work/!BCGSIO.ZF2" 87a79f8d9498 ||
            fail "$start start: composed letters: $(head -1 "$work/!BCGSIO.ZF2" | od -c)"
        rm -f "$work/!BCGSIO.ZF2"
        typed "1"; keys Return
        wait_exit
    done
}

# check_tones FILE SECONDS: the recording holds one run of tone in tune, that long,
# and the device was let go at once after it (a running device records silence).
check_tones() {
    "$probe" tones "$1" >"$work/tones.txt"
    cat "$work/tones.txt"
    awk -v want="$2" '
        function near(value, want, share) { return value > want * (1 - share) && value < want * (1 + share) }
        $1 == "samples" { end_s = $2 / 48000 }
        $1 == "tone" { n++; last_s = $2 + $3; length_s = $3; hz = $4 }
        END {
            if (n != 1) { print "FAIL: " n " tone runs, not 1"; exit 1 }
            if (!near(length_s, want, 0.05)) { print "FAIL: the tones last " length_s " s, not " want; exit 1 }
            if (!near(hz, 1193182 / 1492, 0.01)) { print "FAIL: " hz " Hz"; exit 1 }
            if (end_s - last_s > 0.2) { print "FAIL: the device stayed open " end_s - last_s " s after the tone"; exit 1 }
        }' "$work/tones.txt"
}

scenario_beep() {
    # An empty login name beeps: two at once queue one behind the other on one device,
    # which is let go once they have played; a third beep opens it again.
    start_x 1024x768 wm
    start_app SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
    wait_step title
    send_step_keys title
    wait_row 13 1 "? "
    rm -f "$work/audio.raw"
    xdotool key --delay 20 Return Return
    until_ok "the two beeps to be played" beep_recorded
    check_tones "$work/audio.raw" 0.494 || fail "two queued beeps"
    rm -f "$work/audio.raw"  # the disk driver makes it again when the device opens
    keys Return
    until_ok "the third beep to be played" beep_recorded
    check_tones "$work/audio.raw" 0.247 || fail "one beep"
}

# audio_threads: how many sound threads the program runs (SDL names them SDLAudio...).
audio_threads() { cat /proc/"$app_pid"/task/*/comm 2>/dev/null | grep -c '^SDLAudio' || true; }

file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }

# beep_recorded: the recording (made afresh when the device opened) holds a tone,
# and the device has been let go.
beep_recorded() {
    [ -s "$work/audio.raw" ] && [ "$(audio_threads)" -eq 0 ] &&
        "$probe" tones "$work/audio.raw" 2>/dev/null | grep -q '^tone '
}

scenario_quiet() {
    # No sound stream runs while nothing sounds: not at the title, not once a beep is over.
    # A beep after such a silence starts at once on the reopened device, whole and in tune.
    start_x 1024x768 wm
    start_app SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
    wait_row 18 2 "PRESS S TO START THE LESSON"
    [ "$(audio_threads)" -eq 0 ] || fail "a sound thread runs at the title"
    local size
    size=$(file_size "$work/audio.raw")
    sleep 1  # a running stream writes 96 KB a second of silence
    [ "$(file_size "$work/audio.raw")" -eq "$size" ] || fail "the sound stream grows at the title"
    keys S
    wait_row 13 1 "? "
    rm -f "$work/audio.raw"
    keys Return
    until_ok "the first beep to be played" beep_recorded
    size=$(file_size "$work/audio.raw")
    sleep 1
    [ "$(file_size "$work/audio.raw")" -eq "$size" ] || fail "the sound stream goes on after the beep"
    # The device was closed; the disk driver starts a new file when it opens again.
    rm -f "$work/audio.raw"
    keys Return
    until_ok "the second beep to be played" beep_recorded
    "$probe" tones "$work/audio.raw" >"$work/tones.txt"
    cat "$work/tones.txt"
    awk '
        function near(value, want, share) { return value > want * (1 - share) && value < want * (1 + share) }
        $1 == "tone" { n++; start = $2; length_s = $3; hz = $4 }
        END {
            if (n != 1) { print "FAIL: " n " tone runs after the silence, not 1"; exit 1 }
            if (start > 0.05) { print "FAIL: " start " s of silence ahead of the beep"; exit 1 }
            if (!near(length_s, 0.247, 0.05)) { print "FAIL: the beep lasts " length_s " s"; exit 1 }
            if (!near(hz, 1193182 / 1492, 0.01)) { print "FAIL: " hz " Hz"; exit 1 }
        }' "$work/tones.txt"
    wait_row 13 1 "? "
}

scenario_nosoundcard() {
    # Without a sound card the program runs silently: no message of the sound library
    # on the terminal it was started from, at the start or at a beep.
    start_x 1024x768 wm
    start_app SDL_AUDIODRIVER=alsa ALSA_CARD=NoSuchCard
    wait_row 18 2 "PRESS S TO START THE LESSON"
    keys S
    wait_row 13 1 "? "
    keys Return Return
    typed "EMRE"; keys Return
    wait_row 10 2 "WRITE YOUR SECTION  (OPA, OPB ...)"
    stop_pid "$app_pid"; app_pid=""
    if [ -s "$work/app.err" ]; then fail "messages on standard error: $(head -3 "$work/app.err")"; fi
}

case $scenario in
    lost-*) scenario_lost "${scenario#lost-}" ;;
    *) "scenario_$scenario" ;;
esac
echo "PASS: $scenario"
