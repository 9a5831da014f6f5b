#!/usr/bin/env bash
# Every document that lists the error reports gives each error the same
# words, what happened and what the teacher can do: the README's table, the
# technician's README.Debian and the programs' manual pages.
#   error_advice_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d /tmp/zafirek-advice.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Each table as "NUMBER what happened and what to do", one line per error,
# blanks folded and mark-up removed: the cells may wrap anywhere.
normal() { sed -e 's/`//g' -e 's/\\(mu/x/g' -e 's/\\-/-/g' -e 's/[[:space:]]\{1,\}/ /g' -e 's/ $//'; }
readme_table() {
    awk -F '|' '/^\| Error \|/ { on = 1; next } on && /^\|---/ { next }
        on && /^\| [0-9]+ \|/ { gsub(/^ +| +$/, "", $2); print $2 "\t" $3 " " $4; next }
        on { exit }' README.md
}
# The fixed columns of README.Debian, where the header's words begin.
debian_table() {
    awk '/^  Error  What happened/ { what = index($0, "What happened"); can = index($0, "What the teacher"); on = 1; next }
        !on || /^  -----/ { next }
        /^$/ { exit }
        /^  [0-9]+ / { if (number != "") print number "\t" happened " " advice; number = $1; happened = advice = "" }
        { happened = happened " " substr($0, what, can - what); advice = advice " " substr($0, can) }
        END { print number "\t" happened " " advice }' debian/zafirek2.README.Debian
}
# tbl rows: NUMBER|T{ text T}.
man_table() {
    awk '/^[0-9]+\|T\{$/ { number = $0; sub(/\|.*/, "", number); text = ""; on = 1; next }
        on && /^T\}$/ { print number "\t" text; on = 0; next }
        on { text = text " " $0 }' "$1"
}

readme_table | normal >"$work/README.md"
[ "$(wc -l <"$work/README.md")" -ge 10 ] || fail "the README's error table was not found"
debian_table | normal >"$work/README.Debian"
man_table man/zafirek2.1 | normal >"$work/zafirek2.1"
man_table man/zafirek2-term.1 | normal >"$work/zafirek2-term.1"
# zafirek2-term never opens a window: its error 5 is the terminal's alone.
grep -v '^5 ' "$work/zafirek2-term.1" >"$work/term" && mv "$work/term" "$work/zafirek2-term.1"
grep -v '^5 ' "$work/README.md" >"$work/README.md.term"
for doc in README.Debian zafirek2.1 zafirek2-term.1; do
    reference=$work/README.md
    [ "$doc" != zafirek2-term.1 ] || reference=$work/README.md.term
    diff "$reference" "$work/$doc" >"$work/diff" ||
        fail "$doc gives other words than the README for an error:"$'\n'"$(cat "$work/diff")"
done
echo "error advice: the README, README.Debian and the manual pages agree on $(wc -l <"$work/README.md") errors"
