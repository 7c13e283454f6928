# For the example servers' tests, sourced after "server" is set: a folder
# to work in (the current one), fail() to count failures, and the server
# started on a free port, at $url; both go when the test ends.
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Port 0: the system picks a free one, which the server prints.
"$server" 0 > server.out 2> server.err &
pid=$!
for _ in $(seq 1 100); do
    grep -q '^http://' server.out && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1 # polled until the server says it listens
done
url=$(sed -n 's|^\(http://127.0.0.1:[0-9]*/\).*|\1|p' server.out)
if [ -z "$url" ]; then
    echo "FAIL: the server did not start: $(cat server.err)" >&2
    exit 1
fi
echo "server at $url"
