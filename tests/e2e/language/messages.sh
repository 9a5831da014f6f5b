#!/bin/bash
# The programs' messages in the teacher's language: Turkish under a Turkish
# locale (LANG, LC_ALL, LANGUAGE), English under C and where no catalogue has
# the language asked for.
#   messages.sh PROGRAM...
set -u
. "$(dirname "$0")/../turkish_locale.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/zafirek-messages.XXXXXX")
trap 'rm -rf "$work"' EXIT
make_turkish_locale "$work/locales"
unset LC_ALL LANG LANGUAGE
failures=0
expect() {  # expect WHAT TEXT-WANTED OUTPUT
    if grep -qF -- "$2" <<<"$3"; then
        echo "ok   $1"
    else
        echo "FAIL $1: no '$2' in:"
        echo "$3" | head -5
        failures=$((failures + 1))
    fi
}
refuse() {  # refuse WHAT TEXT-UNWANTED OUTPUT
    if grep -qF -- "$2" <<<"$3"; then
        echo "FAIL $1: '$2' in:"
        echo "$3" | head -5
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}
for program in "$@"; do
    name=$(basename "$program")
    # The report names a wrong option without quotes, as its other messages.
    quote="'"
    [ "$name" = zafirek2-report ] && quote=""
    # Each way of asking for the language, and the plain C locale.
    for environment in "LANG=tr_TR.UTF-8" "LC_ALL=tr_TR.UTF-8" "LANG=C.UTF-8 LC_MESSAGES=tr_TR.UTF-8" \
        "LANG=C.UTF-8 LANGUAGE=tr"; do
        wrong=$(env $environment "$program" --no-such-option 2>&1 </dev/null)
        expect "$name $environment: wrong option" "bilinmeyen seçenek $quote--no-such-option$quote" "$wrong"
        help=$(env $environment "$program" --help 2>&1 </dev/null | tr '[:upper:]' '[:lower:]')
        expect "$name $environment: help" "kullanım" "$help"
        refuse "$name $environment: no English left in the help" "usage" "$help"
    done
    for environment in "LANG=C" "LC_ALL=C LANGUAGE=tr" "LANG=de_DE.UTF-8 LANGUAGE=de"; do
        wrong=$(env $environment "$program" --no-such-option 2>&1 </dev/null)
        expect "$name $environment: English" "unknown option $quote--no-such-option$quote" "$wrong"
    done
    version=$(LANG=tr_TR.UTF-8 "$program" --version 2>&1)
    expect "$name: the version line stays as it is" "(ZAFIREK-2)" "$version"
done
# A lesson program with no terminal to run in says why in Turkish; the error
# report itself stays as the lesson screen shows it. The report tool says in
# Turkish what it could not read.
for program in "$@"; do
    case $(basename "$program") in
    zafirek2-report)
        said=$(LANG=tr_TR.UTF-8 "$program" "$work/no-such-folder" 2>&1 >/dev/null)
        expect "zafirek2-report: a folder that is not there" "no-such-folder: okunamıyor:" "$said"
        expect "zafirek2-report: nothing read" "bulunan tek dosya okunamadı; rapor yazılmadı" "$said"
        said=$(LANG=C "$program" "$work/no-such-folder" 2>&1 >/dev/null)
        expect "zafirek2-report: the same in English" "the one file found could not be read" "$said"
        ;;
    zafirek2-term)
        report=$(LANG=tr_TR.UTF-8 "$program" </dev/null 2>&1 >/dev/null)
        expect "zafirek2-term without a terminal: the report" "at pgm-ctr: " "$report"
        expect "zafirek2-term without a terminal: why, in Turkish" \
            "standart girdi ve çıktı bir terminal değil" "$report"
        ;;
    esac
done
[ "$failures" = 0 ]
