#!/usr/bin/env bash
# tools/dev.sh run by a user who is not root, on a machine without sudo: it
# must say which packages are missing and what to do, not "sudo: command not
# found". Runs as nobody (needs root and runuser), with a PATH that holds no
# sudo, and asks for a package that is not installed.
#   tests/devsh_without_sudo.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
    echo "SKIP: needs root and runuser"
    exit 77
fi
bin=$(mktemp -d)
chmod 755 "$bin"
trap 'rm -rf "$bin"' EXIT
# The checkout may be where nobody cannot reach (under /root, 0700 on a
# fresh system): nobody runs a copy.
mkdir "$bin/tools"
cp "$source_dir/tools/dev.sh" "$bin/tools/dev.sh"
chmod 755 "$bin/tools" "$bin/tools/dev.sh"
for tool in bash env id dirname dpkg-query grep; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
missing=marovex-no-such-package
set +e
out=$(runuser -u nobody -- env PATH="$bin" bash "$bin/tools/dev.sh" install "$missing" 2>&1)
status=$?
set -e
echo "$out"
if [ "$status" -ne 1 ] || ! grep -q "These packages are missing: $missing" <<< "$out" \
    || ! grep -q "Run this again as root, or have" <<< "$out" || grep -q "command not found" <<< "$out"; then
    echo "tools/dev.sh without root and sudo: exit $status, and not the expected words" >&2
    exit 1
fi
echo "tools/dev.sh without root and sudo says what to do"
