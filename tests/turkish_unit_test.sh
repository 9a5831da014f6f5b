#!/bin/bash
# The unit and scenario tests again under the Turkish locale.
#   $1: the test program
set -u
TESTS=$(readlink -f "${1:?usage: $0 path/to/zafirek_tests}")
. "$(dirname "$0")/e2e/turkish_locale.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zafirek-turkish.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
make_turkish_locale "$WORK/locales"
"$TESTS" --gtest_brief=1
