#!/usr/bin/env bash
# Installs the Debian packages named in the given lists that are missing.
# As root it runs apt-get itself; otherwise through sudo.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
missing=()
for list in "$@"; do
  while read -r package; do
    package="${package%%#*}"
    package="${package// /}"
    [ -n "$package" ] || continue
    # A tool that is already on PATH counts, whoever installed it (npm comes
    # with some builds of Node.js, and Debian's npm would clash with them).
    if command -v "$package" >/dev/null 2>&1; then continue; fi
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done < "$here/packages/$list"
done
[ ${#missing[@]} -eq 0 ] && exit 0
apt=(apt-get)
[ "$(id -u)" -eq 0 ] || apt=(sudo apt-get)
echo "Installing: ${missing[*]}"
"${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
