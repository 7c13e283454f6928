#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it with apt as
# a user would, checks what it brings, and removes it again, leaving the
# machine as it was. Needs root (or sudo); CI runs it on a fresh machine.
#   tools/check-package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

"$root/tools/dev.sh" package
deb=$(ls "$root"/build/marovex_*.deb)
"$root/tools/dev.sh" install lintian desktop-file-utils

echo "=== lintian"
lintian --fail-on error "$deb"

echo "=== control fields"
recommends=$(dpkg-deb -f "$deb" Recommends)
if [ "$recommends" != "fonts-wqy-microhei | fonts-noto-cjk" ]; then
    echo "the package recommends \"$recommends\", not a CJK font for the captions" >&2
    exit 1
fi

if dpkg-query -W -f='${Status}' marovex 2>/dev/null | grep -q 'install ok installed'; then
    echo "marovex is installed already; not touching it" >&2
    exit 1
fi
echo "=== apt-get install"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb"
trap '"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q marovex >/dev/null 2>&1 || true' EXIT

marovexc --version
desktop-file-validate /usr/share/applications/marovex.desktop
man -w marovexc >/dev/null

# find_package(Marovex) with no CMAKE_PREFIX_PATH, from the installed package.
work=$(mktemp -d)
printf 'from the package' > "$work/greeting.txt"
cp "$root/resources/icon/hicolor/16x16/apps/marovex.png" "$work/icon.png"
cmake -S "$root/tests/consumer" -B "$work/build" -G Ninja -DASSET_DIR="$work" >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/consumer" | grep -q "embedded: from the package"
rm -rf "$work"

echo "=== apt-get remove"
files=$(dpkg -L marovex)
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q marovex
trap - EXIT
left=()
while IFS= read -r path; do
    [ -f "$path" ] || [ -L "$path" ] && left+=("$path")
done <<< "$files"
if [ ${#left[@]} -ne 0 ]; then
    echo "left behind: ${left[*]}" >&2
    exit 1
fi
echo "package: lintian clean of errors, installed, used and removed without a trace"
