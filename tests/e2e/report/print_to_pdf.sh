#!/bin/bash
# The report page printed by Chromium to A4 PDF and turned into pages
# (poppler): the class table alone is one A4 page with nothing cut at its
# right margin and every date and time on one line; the whole report leaves
# no heading as the last line of a page and gives each student one page.
# In English and in Turkish.
#   print_to_pdf.sh REPORT MAKE_CLASS
set -uo pipefail
report=$1
make_class=$2
missing() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $1"
        exit 1
    fi
    echo "skipped: $1"
    exit 0
}
command -v chromium >/dev/null || missing "chromium is not installed"
command -v pdftoppm >/dev/null || missing "pdftoppm is not installed (poppler-utils)"
work=$(mktemp -d "${TMPDIR:-/tmp}/zafirek-print.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# A PDF of PAGE (a file:// address), into PDF.
print() {
    chromium --headless --no-sandbox --disable-gpu --no-first-run --no-pdf-header-footer \
        --user-data-dir="$work/profile" --print-to-pdf="$2" "$1" >/dev/null 2>&1
    [ -s "$2" ] || fail "Chromium printed nothing for $1"
}
pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }

# The ink in a strip of a page: how many pixels are not white.
ink() {  # ink PDF PAGE X Y WIDTH HEIGHT (pixels at 50 dpi)
    pdftoppm -gray -r 50 -f "$2" -l "$2" -x "$3" -y "$4" -W "$5" -H "$6" -singlefile "$1" "$work/strip"
    tail -c $(($5 * $6)) "$work/strip.pgm" | od -An -tu1 -v | tr -s ' ' '\n' | awk '$1 != "" && $1 < 250' | wc -l
}

check() {  # check LANGUAGE DATE-PATTERN, with the report's language in the environment
    local language=$1 date=$2 before=$failures
    local folder=$work/$language
    mkdir -p "$folder/scores"
    "$make_class" "$folder/scores" 30 >/dev/null
    "$report" --html "$folder/class.html" "$folder/scores" 2>/dev/null
    local students
    students=$(ls "$folder/scores" | wc -l)

    print "file://$folder/class.html#class-table" "$folder/table.pdf"
    [ "$(pages "$folder/table.pdf")" = 1 ] ||
        fail "$language: the class table of $students students alone takes $(pages "$folder/table.pdf") pages"
    pdfinfo "$folder/table.pdf" | grep -q 'Page size:.*(A4)' || fail "$language: the page is not A4"
    # A4 at 50 dpi is 413 x 585 pixels; the right margin is 12 mm, 23 pixels.
    local cut
    cut=$(ink "$folder/table.pdf" 1 395 0 18 585)
    [ "$cut" = 0 ] || fail "$language: the class table runs into the right margin ($cut pixels)"
    local dates
    dates=$(pdftotext -layout "$folder/table.pdf" - | grep -cE "$date [0-9]{2}:[0-9]{2}:[0-9]{2}")
    [ "$dates" = "$students" ] ||
        fail "$language: $dates of $students dates and times on one line in the class table"

    print "file://$folder/class.html" "$folder/whole.pdf"
    # The headings the page holds, as text.
    grep -oE '<(h1|h2|h3|figcaption)[^>]*>[^<]+' "$folder/class.html" | sed 's/^<[^>]*>//; s/ *$//' |
        sort -u >"$folder/headings"
    pdftotext -layout "$folder/whole.pdf" "$folder/whole.txt"
    awk 'BEGIN { RS = "\f" } {
            n = split($0, line, "\n"); last = "";
            for (i = n; i > 0; i--) if (line[i] ~ /[^ ]/) { last = line[i]; break }
            gsub(/^ +| +$/, "", last); if (last != "") print NR "\t" last
        }' "$folder/whole.txt" >"$folder/last-lines"
    while IFS=$'\t' read -r page last; do
        if grep -qxF -- "$last" "$folder/headings"; then
            fail "$language: page $page ends with the heading '$last'"
        fi
    done <"$folder/last-lines"
    local whole
    whole=$(pages "$folder/whole.pdf")
    # The class's pages, then one page per student.
    [ "$whole" -le $((students + 6)) ] || fail "$language: $whole pages for $students students"
    pdftoppm -r 20 -png "$folder/whole.pdf" "$work/$language-page"
    [ "$(ls "$work/$language"-page-*.png | wc -l)" = "$whole" ] || fail "$language: pdftoppm made other pages"
    [ "$failures" != "$before" ] ||
        echo "ok   $language: class table alone 1 A4 page; the whole report $whole pages, no heading last on one"
}

(
    export LC_ALL=C.UTF-8
    unset LANGUAGE
    check english '[0-9]{4}-[0-9]{2}-[0-9]{2}'
    exit $failures
) || failures=$((failures + $?))
(
    export LC_ALL=C.UTF-8 LANGUAGE=tr
    check turkish '[0-9]{2}\.[0-9]{2}\.[0-9]{4}'
    grep -q "Sınıf" "$work/turkish/whole.txt" || fail "turkish: the printed report is not Turkish"
    exit $failures
) || failures=$((failures + $?))
[ "$failures" = 0 ]
