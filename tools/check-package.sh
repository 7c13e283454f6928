#!/usr/bin/env bash
# Builds the two Debian packages (marovexc: the command-line tool and the
# CMake package; marovex: the window), checks them with lintian, installs
# them with apt as a user would, the tool alone first, checks what they
# bring, and removes them again, leaving the machine as it was. Needs root
# (or sudo); CI runs it on a fresh machine.
#   tools/check-package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

"$root/tools/dev.sh" package
tool_deb=$(ls "$root"/build/marovexc_*.deb)
window_deb=$(ls "$root"/build/marovex_*.deb)
"$root/tools/dev.sh" install lintian desktop-file-utils

echo "=== lintian"
lintian --fail-on error "$tool_deb" "$window_deb"

echo "=== control fields"
tool_depends=$(dpkg-deb -f "$tool_deb" Depends)
if grep -qi 'qt' <<< "$tool_depends"; then
    echo "marovexc depends on Qt: $tool_depends" >&2
    exit 1
fi
version=$(dpkg-deb -f "$tool_deb" Version)
if ! grep -q "marovexc (= $version)" <<< "$(dpkg-deb -f "$window_deb" Depends)"; then
    echo "the window's package does not depend on marovexc $version: $(dpkg-deb -f "$window_deb" Depends)" >&2
    exit 1
fi
# Without a CJK font every caption is a box: a system that installs no
# Recommends (servers, containers) must get one all the same.
if ! grep -q "fonts-wqy-microhei | fonts-noto-cjk" <<< "$(dpkg-deb -f "$window_deb" Depends)"; then
    echo "the window's package does not depend on a CJK font for the captions: $(dpkg-deb -f "$window_deb" Depends)" >&2
    exit 1
fi

for package in marovexc marovex; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        echo "$package is installed already; not touching it" >&2
        exit 1
    fi
done
remove_both() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q marovex marovexc >/dev/null 2>&1 || true
}
trap remove_both EXIT

echo "=== apt-get install marovexc"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$tool_deb"
marovexc --version
man -w marovexc >/dev/null
if ldd "$(command -v marovexc)" | grep -qi 'libQt'; then
    echo "marovexc links Qt" >&2
    exit 1
fi

# find_package(Marovex) with no CMAKE_PREFIX_PATH, from the installed package.
work=$(mktemp -d)
printf 'from the package' > "$work/greeting.txt"
cp "$root/resources/icon/hicolor/16x16/apps/marovex.png" "$work/icon.png"
cmake -S "$root/tests/consumer" -B "$work/build" -G Ninja -DASSET_DIR="$work" >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/consumer" | grep -q "embedded: from the package"
rm -rf "$work"

echo "=== apt-get install marovex"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$window_deb"
desktop-file-validate /usr/share/applications/marovex.desktop
man -w marovex >/dev/null

echo "=== apt-get remove"
files=$(dpkg -L marovexc marovex)
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q marovex marovexc
trap - EXIT
left=()
while IFS= read -r path; do
    [ -f "$path" ] || [ -L "$path" ] && left+=("$path")
done <<< "$files"
if [ ${#left[@]} -ne 0 ]; then
    echo "left behind: ${left[*]}" >&2
    exit 1
fi
echo "packages: lintian clean of errors, installed, used and removed without a trace"
