#!/usr/bin/env bash
# An example web server, asked with curl for every file of its site:
# the body byte for byte against the file on disk (with and without
# --compressed, and gzip as sent), the Content-Type, Content-Encoding only
# for a client that takes gzip, the ETag and 304 Not Modified, 404 for what
# it does not hold (the source map left out among them), and every HTTP rule
# of the table's responder. Then LOAD_CLIENT holds a thousand connections
# with half-sent requests while a thousand other clients ask for the page:
# each of those must be answered, within WAIT seconds (120 by default: a
# server that gives each connection a thread answers when the half-sent
# ones have timed out; one that limits what one client holds, at once).
#   examples/web/test.sh SERVER SITE_DIR LOAD_CLIENT [WAIT]
set -uo pipefail
server=$1
site=$(cd "$2" && pwd)
load_client=$3
wait_seconds=${4:-120}

# Two thousand connections, each a file at either end: the server's limit
# is raised before it starts.
ulimit -n 4096 2> /dev/null || ulimit -n "$(ulimit -Hn)"
source "$(dirname "${BASH_SOURCE[0]}")/serve.sh"

# status, headers and body of one request: get NAME PATH [curl options]
get() {
    local name=$1 path=$2
    shift 2
    curl -s -S -o "$name.body" -D "$name.headers" -w '%{http_code}' "$@" "$url$path" > "$name.status" \
        || fail "curl $path failed"
}
header() { sed -n "s/^$2: *\(.*\)\r$/\1/Ip" "$1.headers" | head -1; }

type_of() {
    case "$1" in
        *.html) echo "text/html; charset=utf-8" ;;
        *.css) echo "text/css; charset=utf-8" ;;
        *.js) echo "text/javascript; charset=utf-8" ;;
        *.png) echo "image/png" ;;
        *.ttf) echo "font/ttf" ;;
        *) echo "application/octet-stream" ;;
    esac
}

compressed_files=0
while IFS= read -r file; do
    # Plain: the file's own bytes, never gzip.
    get plain "$file"
    [ "$(cat plain.status)" = 200 ] || fail "$file: status $(cat plain.status)"
    cmp -s plain.body "$site/$file" || fail "$file: the body is not the file"
    [ "$(header plain Content-Type)" = "$(type_of "$file")" ] \
        || fail "$file: Content-Type \"$(header plain Content-Type)\""
    [ -z "$(header plain Content-Encoding)" ] || fail "$file: encoded for a client that takes no gzip"
    etag=$(header plain ETag)
    [[ "$etag" =~ ^\"[0-9a-f]{16}\"$ ]] || fail "$file: ETag \"$etag\" is not a strong tag"

    # A client that takes gzip gets the stored member where there is one.
    get gzip "$file" -H 'Accept-Encoding: gzip'
    if [ "$(header gzip Content-Encoding)" = gzip ]; then
        compressed_files=$((compressed_files + 1))
        gzip -dc < gzip.body | cmp -s - "$site/$file" || fail "$file: the gzip body does not inflate to the file"
        [ "$(wc -c < gzip.body)" -lt "$(wc -c < "$site/$file")" ] || fail "$file: sent gzip, and no smaller"
        [ "$(header gzip ETag)" != "$etag" ] || fail "$file: the gzip representation has the plain one's tag"
        [ "$(header gzip Vary)" = Accept-Encoding ] || fail "$file: no Vary: Accept-Encoding"
    else
        cmp -s gzip.body "$site/$file" || fail "$file: the body is not the file"
    fi

    # curl --compressed, as a browser asks.
    get browser "$file" --compressed
    cmp -s browser.body "$site/$file" || fail "$file: curl --compressed does not get the file"

    # The tag just sent: not modified, without a body; another tag: the file.
    get cached "$file" -H "If-None-Match: $etag"
    [ "$(cat cached.status)" = 304 ] || fail "$file: If-None-Match with its ETag gave $(cat cached.status)"
    [ ! -s cached.body ] || fail "$file: 304 with a body"
    [ "$(header cached ETag)" = "$etag" ] || fail "$file: 304 without its ETag"
    get stale "$file" -H 'If-None-Match: "0000000000000000"'
    [ "$(cat stale.status)" = 200 ] && cmp -s stale.body "$site/$file" || fail "$file: a stale tag did not get the file"
done < <(cd "$site" && find . -type f ! -name '*.map' | sed 's|^\./||' | sort)

[ "$compressed_files" -ge 1 ] || fail "no file was sent gzip-compressed"

# gzip refused by its weight: the file as it is.
get refused index.html -H 'Accept-Encoding: br, gzip;q=0'
[ -z "$(header refused Content-Encoding)" ] && cmp -s refused.body "$site/index.html" \
    || fail "gzip;q=0 got $(header refused Content-Encoding)"

get index ""
cmp -s index.body "$site/index.html" || fail "/ is not index.html"
get missing "missing.html"
[ "$(cat missing.status)" = 404 ] || fail "a missing file gave $(cat missing.status)"
get map "js/app.js.map"
[ "$(cat map.status)" = 404 ] || fail "the source map left out was served"
get post "index.html" --data x
[ "$(cat post.status)" = 405 ] || fail "POST gave $(cat post.status)"
[ "$(header post Allow)" = "GET, HEAD" ] || fail "405 without Allow: GET, HEAD"

# Accept-Encoding as RFC 9110 reads it: weights and names in any case, and a
# coding named beats "*".
for rule in 'gzip;Q=0|' 'GZIP|gzip' '*;q=0, gzip|gzip' '*;q=0|' 'identity, gzip;q=0.5|' '*|gzip'; do
    get coded index.html -H "Accept-Encoding: ${rule%%|*}"
    [ "$(header coded Content-Encoding)" = "${rule#*|}" ] \
        || fail "Accept-Encoding: ${rule%%|*} got \"$(header coded Content-Encoding)\", not \"${rule#*|}\""
done
# If-None-Match matches the representation sent, by its own tag: the gzip
# one's tag gets a client that takes no gzip the file, and a 304 carries the
# tag it matched and no length but the 200's.
get plain index.html
get gzip index.html -H 'Accept-Encoding: gzip'
get other index.html -H "If-None-Match: $(header gzip ETag)"
[ "$(cat other.status)" = 200 ] && cmp -s other.body "$site/index.html" \
    || fail "the gzip tag gave a client without gzip $(cat other.status)"
get cached index.html -H 'Accept-Encoding: gzip' -H "If-None-Match: W/$(header gzip ETag)"
[ "$(cat cached.status)" = 304 ] && [ "$(header cached ETag)" = "$(header gzip ETag)" ] \
    || fail "the gzip tag, weak, gave $(cat cached.status) with ETag $(header cached ETag)"
length=$(header cached Content-Length)
[ -z "$length" ] || [ "$length" = "$(wc -c < gzip.body)" ] || fail "a 304 says Content-Length: $length"
# With -I, curl writes the headers where the body would go: nothing else.
get head index.html -I
[ "$(cat head.status)" = 200 ] && cmp -s head.body head.headers \
    && [ "$(header head Content-Length)" = "$(wc -c < plain.body)" ] \
    || fail "HEAD gave $(cat head.status), Content-Length $(header head Content-Length)"
# Paths that would reach another file: a NUL, "..", "." and "//".
for path in 'index.html%00.png' 'css/../index.html' './index.html' '/index.html' 'css%2F..%2Findex.html'; do
    get odd "$path" --path-as-is
    [ "$(cat odd.status)" = 404 ] || fail "/$path gave $(cat odd.status)"
done
get folder css/ # a folder's index, which css/ has none of
[ "$(cat folder.status)" = 404 ] || fail "/css/ gave $(cat folder.status)"

# A thousand half-sent requests from one client (127.0.0.1) and a thousand
# requests from 250 others (127.0.1.x, also this machine) at once: every one
# of the others is answered in full within the wait.
port=${url##*:}
port=${port%/}
"$load_client" "$port" 1000 1000 /index.html "$wait_seconds"
status=$?
[ "$status" = 0 ] || [ "$status" = 77 ] || fail "not every client was answered beside half-sent requests"
get same_client index.html --retry 15 --retry-delay 1 --retry-all-errors --max-time 5
[ "$(cat same_client.status)" = 200 ] || fail "after its slow requests timed out, the client was not served"
kill -0 "$pid" 2> /dev/null || fail "the server died under the load"

# A port that is not a number, or out of range, is refused, never read as
# another port.
for wrong in abc 80x -1 65536 ""; do
    timeout 10 "$server" "$wrong" > wrong.out 2> wrong.err
    status=$?
    [ "$status" = 2 ] && grep -q '^usage: ' wrong.err \
        || fail "port '$wrong' gave exit $status: $(cat wrong.out wrong.err)"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "every file served byte for byte, plain and gzip; every HTTP rule answered as it should be; half-sent requests hold nobody up"
