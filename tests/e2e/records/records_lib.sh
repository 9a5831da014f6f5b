# What the records' shell tests share: a failure, a skip that fails under
# CI=true, a check for a tool with the Debian package that has it, and a
# check that a save helper's score file is whole.
STEP_TIMEOUT_S=${STEP_TIMEOUT_S:-60}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    [ "${CI:-}" = true ] && fail "$*"
    echo "SKIPPED: $*"
    exit 77
}
need() { command -v "$1" >/dev/null || skip "$1 is not installed (Debian package $2)"; }

# Whole: 102 lines, each with CR LF, and the first and last line of one save.
# Prints the save it holds.
check_whole() {
    local file=$1 first last
    [ -f "$file" ] || fail "no file $file"
    [ "$(wc -l <"$file")" = 102 ] || fail "$file cut: $(wc -l <"$file") lines"
    [ "$(grep -c $'\r$' "$file")" = 102 ] || fail "$file: lines without CR LF"
    first=$(head -1 "$file" | tr -d '\r')
    last=$(tail -1 "$file" | tr -d '\r')
    [ "${first#WRITER }" = "${last#END }" ] || fail "$file mixed: '$first' ... '$last'"
    [ "$(grep -c -F -- "${first#WRITER }" "$file")" = 102 ] || fail "$file mixed inside"
    echo "${first#WRITER }"
}
