#!/bin/bash
# Every paragraph of the English manual pages has its translation in each
# man/po/<language>.po, none fuzzy or left over: a changed page fails here
# until `cmake --build build --target zafirek_man_pot` and a translator
# have caught up.
#   man_translations_complete.sh SOURCE_DIR
set -euo pipefail
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/zafirek-man-po.XXXXXX")
trap 'rm -rf "$work"' EXIT
masters=()
for page in "$root"/man/*.1; do masters+=(--master "$page"); done
failures=0
for po in "$root"/man/po/*.po; do
    cp "$po" "$work/copy.po"
    po4a-updatepo --format man "${masters[@]}" --po "$work/copy.po" --master-charset UTF-8 \
        >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
    statistics=$(msgfmt --check --statistics -o /dev/null "$work/copy.po" 2>&1)
    left=$(grep -c '^#~ msgid' "$work/copy.po" || true)
    if grep -Eq 'untranslated|fuzzy' <<<"$statistics" || [ "$left" != 0 ]; then
        echo "FAIL man/po/$(basename "$po"): $statistics; $left no longer in the pages"
        msgattrib --untranslated --only-fuzzy "$work/copy.po" 2>/dev/null | grep '^msgid' | head -5
        failures=$((failures + 1))
    else
        echo "ok   man/po/$(basename "$po"): $statistics"
    fi
done
[ "$failures" = 0 ]
