#!/usr/bin/env bash
# An example web server's site in a real browser, headless Chromium: the
# page renders with its style sheet, script, image and web font (the page's
# script says which it got, in the page that Chromium dumps), the files
# stored gzip-compressed come gzip-encoded and are decoded, a second visit
# with the same profile revalidates each file and gets 304 Not Modified
# (read from Chromium's network log), and a deep link of the app gets the
# page at its own path.
#   examples/web/browser.sh SERVER [SCREENSHOT.png]
set -uo pipefail
server=$1
screenshot=${2:+$(realpath -m "$2")}

browser=$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)
if [ -z "$browser" ]; then
    echo "SKIP: Chromium is not installed (Debian: chromium)"
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/serve.sh"

# A profile of its own, kept between the visits for its cache and storage.
# Root (as in CI) runs Chromium only without its sandbox; the page is this
# test's own. D-Bus and the GPU are not there to be had.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
options=(--headless=new --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run
         --no-default-browser-check --disable-extensions --disable-background-networking
         --disable-component-update --disable-sync --user-data-dir="$work/profile"
         --virtual-time-budget=10000)
visit() { # NAME URL: the page after its scripts ran, and the network log
    timeout 120 "$browser" "${options[@]}" --log-net-log="$work/$1.json" --dump-dom "$2" > "$1.html" 2> "$1.err" \
        || fail "Chromium could not load $2: $(tail -3 "$1.err")"
}
output() { sed -n "s|.*<output id=\"$2\">\([^<]*\)</output>.*|\1|p" "$1.html"; }
answers() { grep -o "\"HTTP/1.1 $2 [A-Za-z ]*\"" "$1.json" | wc -l; }

visit first "$url"
[ "$(output first checks)" = "style font image script" ] \
    || fail "the page got \"$(output first checks)\" of its style, font, image and script"
[ "$(output first visits)" = 1 ] || fail "the first visit counted $(output first visits)"
[ "$(answers first 200)" = 5 ] || fail "$(answers first 200) of the 5 files came with 200"
# The page, the style sheet and the script are stored compressed: Chromium
# took them gzip-encoded, and the checks above show it decoded them.
encoded=$(grep -o -i '"Content-Encoding: gzip"' first.json | wc -l)
[ "$encoded" -ge 3 ] || fail "only $encoded files came gzip-encoded"

visit second "$url"
[ "$(output second checks)" = "style font image script" ] \
    || fail "the second visit got \"$(output second checks)\""
[ "$(output second visits)" = 2 ] || fail "the second visit counted $(output second visits)"
[ "$(answers second 304)" = 5 ] && [ "$(answers second 200)" = 0 ] \
    || fail "the second visit got $(answers second 304) 304s and $(answers second 200) 200s, not 5 304s"

visit deep "${url}visits/2026"
[ "$(output deep route)" = /visits/2026 ] && [ "$(output deep checks)" = "style font image script" ] \
    || fail "the deep link showed route \"$(output deep route)\" with \"$(output deep checks)\""

if [ -n "$screenshot" ]; then
    timeout 120 "$browser" "${options[@]}" --window-size=900,640 --screenshot="$screenshot" "$url" \
        > /dev/null 2>&1 || fail "no screenshot"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Chromium rendered the page with its style, font, image and script, decoded gzip, revalidated with 304s and followed a deep link"
