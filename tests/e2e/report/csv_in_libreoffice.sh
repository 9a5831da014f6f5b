#!/bin/bash
# The report's CSV files opened by LibreOffice Calc (headless), split on
# commas and, as a Turkish spreadsheet does, on semicolons: with names and
# typed answers that hold formula starts, no cell may be a formula.
#   csv_in_libreoffice.sh REPORT MAKE_CLASS
set -euo pipefail
report=$1
make_class=$2
if ! command -v soffice >/dev/null; then
    if [ "${CI:-}" = true ]; then
        echo "soffice missing (scripts/packages/tests.txt: libreoffice-calc-nogui)"
        exit 1
    fi
    echo "skipped: LibreOffice is not installed (libreoffice-calc-nogui)"
    exit 0
fi
work=$(mktemp -d /tmp/zafirek-calc.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scores"
"$make_class" "$work/scores" 12 formulas
"$report" --csv "$work/class" "$work/scores"
failures=0
for separator in 44 59; do
    out="$work/out-$separator"
    # Separator, quote ("), UTF-8 (76), from line 1.
    soffice -env:UserInstallation="file://$work/profile" --headless \
        --infilter="CSV:$separator,34,76,1" --convert-to fods --outdir "$out" \
        "$work"/class-*.csv >/dev/null 2>&1
    for csv in students verbs answers sections; do
        sheet="$out/class-$csv.fods"
        if [ ! -s "$sheet" ]; then
            echo "FAIL class-$csv.csv split on $separator: LibreOffice wrote nothing"
            failures=$((failures + 1))
        elif grep -q 'table:formula=' "$sheet"; then
            echo "FAIL class-$csv.csv split on $separator: formulas:"
            grep -o 'table:formula="[^"]*"' "$sheet" | head -5
            failures=$((failures + 1))
        else
            echo "ok   class-$csv.csv split on $separator: $(grep -c '<table:table-cell' "$sheet") cells, no formula"
        fi
    done
done
# The texts are there, as text.
grep -q "EV;&apos;=1+1\|EV;'=1+1" "$work/out-44/class-students.fods" ||
    { echo "FAIL: the name EV;=1+1 is not in the sheet as text"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
