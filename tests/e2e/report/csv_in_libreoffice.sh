#!/bin/bash
# The report's CSV files opened by LibreOffice Calc (headless), split on
# commas and, as a Turkish spreadsheet does, on semicolons: with names and
# typed answers that hold formula starts, no cell may be a formula. Then the
# files the report writes in Turkish, opened as a Calc set to Turkish in
# tr_TR.UTF-8 does: in columns, dates as dates. And the English ones in an
# English Calc, the same way.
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

# Each language's files in a Calc of that language: every row of every file
# has the header's columns, the date column holds dates, the numbers numbers.
here=$(dirname "$0")
. "$here/../turkish_locale.sh"
language_check() {  # language_check NAME SEPARATOR LANGUAGE-ID DAY-TEXT
    local name=$1 separator=$2 id=$3 out="$work/out-$1"
    "$report" --csv "$work/$name" "$work/scores" 2>/dev/null
    soffice -env:UserInstallation="file://$work/profile" --headless \
        --infilter="CSV:$separator,34,76,1,,$id" --convert-to fods --outdir "$out" \
        "$work/$name"-*.csv >/dev/null 2>&1
    for csv in students verbs answers sections; do
        local sheet="$out/$name-$csv.fods" widths
        widths=$(awk -f "$here/fods_cells.awk" "$sheet" 2>/dev/null | sort -u | tr '\n' ' ')
        local header
        header=$(head -1 "$work/$name-$csv.csv" | tr -cd "$(printf "\\$(printf %03o "$separator")")" | wc -c)
        if [ "$widths" != "$((header + 1)) " ]; then
            echo "FAIL $name-$csv.csv in a $name Calc: rows of $widths cells, not $((header + 1))"
            failures=$((failures + 1))
        else
            echo "ok   $name-$csv.csv in a $name Calc: every row in $((header + 1)) columns"
        fi
    done
    local dates
    dates=$(awk '/<table:table-row[ >]/ { row++ } row > 1' "$out/$name-students.fods" |
        grep -c 'office:value-type="date"' || true)
    local students
    students=$(($(wc -l <"$work/$name-students.csv") - 1))
    if [ "$dates" != "$students" ]; then
        echo "FAIL $name-students.csv: $dates of $students dates read as dates"
        failures=$((failures + 1))
    fi
    grep -q "$4" "$work/$name-students.csv" || {
        echo "FAIL $name-students.csv: no '$4'"
        failures=$((failures + 1))
    }
}
(
    make_turkish_locale "$work/locales" >/dev/null
    language_check turkish 59 1055 ';şube;tarih;'
    exit $failures
) || failures=$?
(
    export LC_ALL=C.UTF-8
    unset LANGUAGE
    language_check english 44 1033 ',section,date,'
    exit $failures
) || failures=$?
[ "$failures" = 0 ]
