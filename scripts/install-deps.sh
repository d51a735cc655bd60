#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tolvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages listed in packaging/debian-packages.txt (or in the list
# given as the argument) that are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=${1:-$root/packaging/debian-packages.txt}
mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$list")

# What the installed packages provide counts as installed: a Node.js from another source
# provides npm, and Debian's npm would conflict with it.
mapfile -t provided < <(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
    awk -F'|' '$1 ~ /^ii/ && $2 != "" {print $2}' | tr ',' '\n' | sed -E 's/\(.*//; s/ //g')
is_provided() {
    local name
    for name in "${provided[@]}"; do [[ $name == "$1" ]] && return 0; done
    return 1
}

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || is_provided "$package" || missing+=("$package")
done
((${#missing[@]})) || exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
