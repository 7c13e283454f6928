# What the shell tests share, sourced after `set -uo pipefail`: a work
# folder of their own, removed on exit, and checks that count their failures
# instead of stopping at the first.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Exits 1 when a check failed, else prints what passed.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$1"
}
