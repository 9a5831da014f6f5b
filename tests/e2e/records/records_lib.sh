# What the records' shell tests share: a failure, a skip that fails under
# CI=true, and a check for a tool with the Debian package that has it.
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
