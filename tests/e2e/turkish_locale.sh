# Makes the Turkish UTF-8 locale in a folder of the test's own and points the
# C library at it (LOCPATH), so nothing the machine's users rely on changes.
# Sourced; `make_turkish_locale FOLDER` exports LOCPATH, LC_ALL and LANG.
# Without the tools the test is skipped, and fails under CI=true.

turkish_locale_missing() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $1" >&2
        exit 1
    fi
    echo "SKIPPED: $1"
    exit 0
}

make_turkish_locale() {
    local folder=$1
    command -v localedef >/dev/null || turkish_locale_missing "localedef is not installed"
    [ -f /usr/share/i18n/locales/tr_TR ] ||
        turkish_locale_missing "no tr_TR locale source (Debian package locales)"
    mkdir -p "$folder"
    # Warnings about the locale source alone give a non-zero status.
    localedef -i tr_TR -f UTF-8 "$folder/tr_TR.UTF-8" 2>"$folder/localedef.log" || true
    [ -f "$folder/tr_TR.UTF-8/LC_CTYPE" ] || {
        echo "FAIL: localedef made no locale: $(cat "$folder/localedef.log")" >&2
        exit 1
    }
    export LOCPATH=$folder
    # The shell itself cannot take a locale from LOCPATH; the programs it starts do.
    export LC_ALL=tr_TR.UTF-8 LANG=tr_TR.UTF-8 2>/dev/null
    local charmap
    charmap=$(locale charmap 2>&1)
    [ "$charmap" = UTF-8 ] || {
        echo "FAIL: the Turkish locale is not in use: $charmap" >&2
        exit 1
    }
}
