#!/bin/bash
# Under the Turkish locale, where the capital of i is İ, the score file's name
# on disk is still upper-cased letter by letter in plain ASCII, and the
# terminal tests of keys and of a whole lesson pass as they do elsewhere.
here=$(dirname "$(readlink -f "$0")")
. "$here/../turkish_locale.sh"
LOCALES=$(mktemp -d "${TMPDIR:-/tmp}/zafirek-locales.XXXXXX")
trap 'rm -rf "$LOCALES"' EXIT
make_turkish_locale "$LOCALES"
export ZAFIREK_TEST_LOCALE=tr_TR.UTF-8
for script in keys_test.sh lesson_test.sh; do
    bash "$here/$script" "$1" >/dev/null || { echo "FAIL: $script under the Turkish locale" >&2; exit 1; }
done

. "$here/tmux_lib.sh"
trap 'cleanup; rm -rf "$LOCALES"' EXIT
[ "$(locale charmap)" = UTF-8 ] && [ "$LC_ALL" = tr_TR.UTF-8 ] || fail "not under the Turkish locale"
start_shell
start_program
reach_first_word "iğne" OPA
keys F10
expect_at 5 1 "TEACHER'S MENU"
keys 1 Enter
wait_program_end
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
names=$(cd "$WORK" && ls -- *.ZF2 2>/dev/null)
[ "$names" = '!AIGNE.ZF2' ] || fail "the score file is named '$names', not '!AIGNE.ZF2'"
# The header keeps the name as typed: i, ğ as code page 857 byte A7, n, e.
[ "$(head -c 10 "$WORK/!AIGNE.ZF2" | od -An -tx1 | tr -d ' \n')" = 214169a76e652e5a4632 ] ||
    fail "header begins $(head -c 10 "$WORK/!AIGNE.ZF2" | od -An -tx1)"
expect_terminal_restored
echo "PASS"
