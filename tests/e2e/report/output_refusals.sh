#!/bin/bash
# The real zafirek2-report refuses, as a usage error that writes nothing, the
# outputs a teacher can give by a slip: a score file after --html (as the
# shell's *.ZF2 puts it there), one file for two outputs, a pipe, a link to
# /dev/null; and writes the page to standard output for "-".
#   output_refusals.sh REPORT MAKE_CLASS
set -euo pipefail
report=$1
make_class=$2
work=$(mktemp -d /tmp/zafirek-refusals.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scores"
"$make_class" "$work/scores" 3
cp -a "$work/scores" "$work/before"
failures=0

# Runs the report with the arguments after the expected status and the text
# its first line of standard error must hold.
expect() {
    local status=$1 message=$2
    shift 2
    local got=0
    timeout 20 "$report" "$@" >"$work/out" 2>"$work/err" || got=$?
    if [ "$got" != "$status" ]; then
        echo "FAIL $*: status $got, not $status"; cat "$work/err"; failures=$((failures + 1)); return
    fi
    if [ -n "$message" ] && ! head -1 "$work/err" | grep -qF -- "$message"; then
        echo "FAIL $*: no \"$message\" in:"; cat "$work/err"; failures=$((failures + 1)); return
    fi
    if ! diff -r "$work/before" "$work/scores" >/dev/null; then
        echo "FAIL $*: a score file changed"; failures=$((failures + 1)); return
    fi
    echo "ok   $*"
}

cd "$work"
first=$(cd scores && ls -- *.ZF2 | head -1)
expect 2 "--html: scores/$first: a score file's name" --html scores/*.ZF2
expect 2 "the same file as a-students.csv of --csv a" --csv a --html a-students.csv scores
[ ! -e a-students.csv ] && [ ! -e a-verbs.csv ] || { echo "FAIL: a CSV was written"; failures=$((failures + 1)); }
mkfifo pipe
expect 2 "--html: pipe: not a regular file" --html pipe scores
[ -p pipe ] || { echo "FAIL: the pipe was replaced"; failures=$((failures + 1)); }
ln -s /dev/null null-link
expect 2 "--html: null-link: a symbolic link" --html null-link scores
[ -L null-link ] && [ "$(readlink null-link)" = /dev/null ] ||
    { echo "FAIL: the link was replaced"; failures=$((failures + 1)); }
cp "scores/$first" copy.txt
expect 2 "--html: copy.txt: holds a score file" --html copy.txt scores
expect 0 "" --html - scores
head -c 15 out | grep -qx '<!doctype html>' || { echo "FAIL: no page on standard output"; failures=$((failures + 1)); }
expect 0 "" --html page.html --csv class scores
[ -f page.html ] && [ -f class-answers.csv ] || { echo "FAIL: the outputs were not written"; failures=$((failures + 1)); }
expect 1 "" --html page.html scores pipe  # a pipe as an input is skipped, not read
expect 2 "--version is given alone, not with scores" --version scores

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
