#!/usr/bin/env bash
# Follows the README on a machine where nothing was installed by hand: a
# minimal Debian 12 root (debootstrap --variant=minbase) with this commit in
# it, used as root, with no LANG and nothing else installed, as a newcomer
# on a fresh system or in a container would. In it:
#   1. a copy of the bare root builds the command-line tool alone
#      (MAROVEX_GUI=0 tools/dev.sh build) and must need no Qt;
#   2. tools/dev.sh run, from the bare root, must open the window (on an
#      Xvfb of this machine) and build nothing it does not run;
#   3. tools/dev.sh test must pass and run every test that tests/ defines
#      (listed from the source, so a test that was silently not registered,
#      or skipped, fails the stage);
#   4. MAROVEX_GUI=0 tools/dev.sh test, the README's Windows build, and its
#      web example command (the server answers with its page);
#   5. the Debian packages: built, checked with lintian, installed, used and
#      removed (tools/check-package.sh).
# Everything runs in its own mount and PID namespace: whatever happens, its
# mounts and processes end with it, and the root is removed afterwards.
# Downloaded packages are kept in MAROVEX_CI_CACHE (default
# /var/cache/marovex-ci) for the next run on this machine; a machine without
# them downloads them. MAROVEX_CI_KEEP=1 keeps the roots afterwards, to look
# into.
#   .ci/fresh-debian.sh          (as root; installs debootstrap and Xvfb here)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-debian.sh needs root (debootstrap, chroot, mounts)" >&2
    exit 1
fi

# Inside the namespaces: the stage itself (see the bottom of this file).
if [ "${1:-}" != --inside ]; then
    "$repo/tools/dev.sh" install debootstrap xvfb xdotool git ca-certificates curl procps
    cache=${MAROVEX_CI_CACHE:-/var/cache/marovex-ci}
    mkdir -p "$cache/debs" "$cache/apt/partial"
    mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
    work=$(mktemp -d /var/tmp/marovex-fresh.XXXXXX)
    status=0
    # The namespaces' mounts vanish with their last process. unshare holds
    # back SIGTERM and SIGINT until its child ends, so a stop is passed on as
    # SIGKILL to unshare, whose --kill-child then takes every process inside
    # with it.
    unshare --mount --pid --fork --kill-child --propagation private \
        bash "$0" --inside "$work" "$cache" &
    inside=$!
    trap 'kill -KILL "$inside" 2>/dev/null; wait "$inside" || true; rm -rf --one-file-system "$work"; exit 130' \
        INT TERM HUP
    wait "$inside" || status=$?
    trap - INT TERM HUP
    if [ "${MAROVEX_CI_KEEP:-0}" = 1 ]; then
        echo "the roots are kept in $work"
    else
        rm -rf --one-file-system "$work"
    fi
    exit "$status"
fi

work=$2
cache=$3
root=$work/root
log=$work/log
mkdir -p "$log"
step_times=()
timed() {
    local name=$1 start=$SECONDS
    shift
    echo "=== fresh root: $name"
    "$@"
    step_times+=("$name: $((SECONDS - start)) s")
}

# The mirror that this machine's apt uses for bookworm, else Debian's own.
debian_mirror() {
    local file uri
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             /(^|\n)Suites:[^\n]*bookworm( |\n|$)/ && !/(^|\n)Enabled: *no/ {
                 for (i = 1; i <= NF; i++) if ($i ~ /^URIs:/) { sub(/^URIs: */, "", $i); split($i, u, " "); print u[1]; exit }
             }' "$file"
    done | head -n 1
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' "$file"
    done | head -n 1
}
mirror=$(debian_mirror | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}

make_root() {
    debootstrap --variant=minbase --cache-dir="$cache/debs" bookworm "$root" "$mirror" > "$log/debootstrap" 2>&1 \
        || { tail -n 30 "$log/debootstrap"; return 1; }
    # This machine's Debian sources and apt settings (a proxy, say), but not
    # the container rule that deletes downloaded packages: those go to the
    # cache. dpkg skips fsync: only speed differs.
    if compgen -G "/etc/apt/sources.list.d/*.sources" > /dev/null \
       && grep -lqs 'debian' /etc/apt/sources.list.d/*.sources; then
        rm -f "$root/etc/apt/sources.list"
        cp $(grep -ls 'debian' /etc/apt/sources.list.d/*.sources) "$root/etc/apt/sources.list.d/"
    fi
    for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
        [ -f "$file" ] || continue
        case $(basename "$file") in docker-clean) continue ;; esac
        grep -qs 'Acquire\|APT::' "$file" && cp "$file" "$root/etc/apt/apt.conf.d/$(basename "$file")"
    done
    echo force-unsafe-io > "$root/etc/dpkg/dpkg.cfg.d/marovex-ci-unsafe-io"
    # The commit, as a newcomer's clone would hold it (without git in the
    # root: a tarball's user has none either).
    git clone --quiet --no-hardlinks "$repo" "$root/root/marovex"
    git -C "$root/root/marovex" checkout --quiet "$(git -C "$repo" rev-parse HEAD)"
    cp -a "$root" "$work/cli-root"
}

# Mounts what a running system has, and the package cache.
mount_system() {
    local target=$1
    mount -t proc proc "$target/proc"
    mount --rbind /sys "$target/sys"
    mount --rbind /dev "$target/dev"
    mount -t tmpfs tmpfs "$target/tmp"
    mkdir -p "$target/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$target/tmp/.X11-unix"
    mount --bind "$cache/apt" "$target/var/cache/apt/archives"
}

# Runs a shell command in a root as root with a bare environment: no LANG,
# no LC_*, nothing of this machine's.
in_root() {
    local target=$1
    shift
    chroot "$target" /usr/bin/env -i HOME=/root \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        "${extra_env[@]}" /bin/bash -c "cd /root/marovex && $*"
}
extra_env=()

# What apt said it fetched and took, for the README's figures.
apt_figures() {
    grep -h -E '^(Need to get|After this operation)' "$@" || true
}

cli_only() {
    in_root "$work/cli-root" 'MAROVEX_GUI=0 tools/dev.sh build' > "$log/cli-build" 2>&1 \
        || { tail -n 40 "$log/cli-build"; return 1; }
    apt_figures "$log/cli-build"
    local tool=$work/cli-root/root/marovex/build-cli/src/cli/marovexc
    in_root "$work/cli-root" 'build-cli/src/cli/marovexc --version' || return 1
    if chroot "$work/cli-root" dpkg-query -W -f='${Package}\n' | grep -i '^libqt\|^qt'; then
        echo "FAIL: the command-line build installed Qt" >&2
        return 1
    fi
    # The C and C++ runtimes and zlib, nothing else.
    local unexpected
    unexpected=$(in_root "$work/cli-root" 'ldd build-cli/src/cli/marovexc' \
                 | grep -v -E 'linux-vdso|ld-linux|lib(c|m|gcc_s|stdc\+\+|z)\.so' || true)
    if [ -n "$unexpected" ]; then
        echo "FAIL: marovexc links more than the runtimes and zlib: $unexpected" >&2
        return 1
    fi
    # The README's hand-made build into the same folder: dev.sh and plain
    # cmake must agree on it, whichever came first.
    in_root "$work/cli-root" 'cmake -S . -B build-cli -DMAROVEX_GUI=OFF && cmake --build build-cli' \
        > "$log/cli-cmake-after" 2>&1 || { echo "FAIL: cmake -S . -B build-cli after dev.sh" >&2; return 1; }
    in_root "$work/cli-root" 'cmake -S . -B build-hand -DMAROVEX_GUI=OFF && cmake --build build-hand &&
                              MAROVEX_GUI=0 MAROVEX_BUILD_DIR=$PWD/build-hand tools/dev.sh build' \
        > "$log/cli-cmake-first" 2>&1 || { echo "FAIL: tools/dev.sh build in a folder that cmake made first" >&2; return 1; }
    [ -x "$tool" ]
}

# The tests that tests/ defines, by name, from the source.
defined_tests() {
    grep -h -o -E '(marovex_add_test|add_web_test|add_test)\((NAME )?[A-Za-z0-9_]+' "$root/root/marovex/tests/CMakeLists.txt" \
        | sed -E 's/.*[( ]//' | grep -v -x NAME | sort -u
}

full_test() {
    in_root "$root" 'tools/dev.sh test' > "$log/test" 2>&1
    local status=$?
    apt_figures "$log/test"
    if [ "$status" -ne 0 ]; then
        grep -E 'tests passed|Failed|\*\*\*' "$log/test" | tail -n 40
        sed -n '/The following tests FAILED/,$p' "$log/test"
        echo "FAIL: tools/dev.sh test exited $status" >&2
        return 1
    fi
    local passed missing
    passed=$(sed -n -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([A-Za-z0-9_]+) \.+ +Passed.*/\1/p' "$log/test" | sort -u)
    missing=$(comm -23 <(defined_tests) <(echo "$passed"))
    grep -E 'tests passed' "$log/test"
    if [ -n "$missing" ]; then
        echo "FAIL: defined but not registered, not run or skipped:" $missing >&2
        grep -E "Test +#[0-9]+: ($(echo $missing | tr ' ' '|')) " "$log/test" || true
        grep -E '^SKIP|not built' "$log/test" || true
        return 1
    fi
    echo "all $(defined_tests | wc -l) tests that tests/ defines ran and passed"
    # What passing tests left out inside (a compiler or tool missing, say).
    local inner=$root/root/marovex/build/Testing/Temporary/LastTest.log
    echo "skipped inside passing tests:"
    grep -h -E '^SKIP|SKIP ' "$inner" | sed 's/^/  /' || echo "  nothing"
}

window() {
    local display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > "$log/xvfb" 2>&1 &
    local xvfb=$!
    for _ in $(seq 1 100); do
        [ -S "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.1   # polled until Xvfb has made its socket
    done
    extra_env=(DISPLAY="$display")
    in_root "$root" 'tools/dev.sh run' > "$log/run" 2>&1 &
    local run=$!
    extra_env=()
    local shown=
    for _ in $(seq 1 600); do
        shown=$(DISPLAY=$display xdotool search --onlyvisible --class marovex 2>/dev/null | head -n 1) || true
        [ -n "$shown" ] && break
        kill -0 "$run" 2>/dev/null || break
        sleep 0.5   # polled until the window is mapped, while dev.sh builds
    done
    local title=
    [ -n "$shown" ] && title=$(DISPLAY=$display xdotool getwindowname "$shown")
    pkill -x marovex 2>/dev/null
    kill "$run" 2>/dev/null
    wait "$run" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    if [ -z "$shown" ]; then
        tail -n 40 "$log/run"
        echo "FAIL: tools/dev.sh run showed no window" >&2
        return 1
    fi
    apt_figures "$log/run"
    echo "tools/dev.sh run showed the window \"$title\""
    # It builds what it runs: no test program yet.
    if [ -e "$root/root/marovex/build/tests/tst_cli" ]; then
        echo "FAIL: tools/dev.sh run built the tests" >&2
        return 1
    fi
}

cli_tests() {
    in_root "$root" 'MAROVEX_GUI=0 tools/dev.sh test' > "$log/cli-test" 2>&1 \
        || { sed -n '/tests passed/,$p' "$log/cli-test"; tail -n 40 "$log/cli-test"; return 1; }
    grep -E 'tests passed' "$log/cli-test"
}

windows_build() {
    in_root "$root" 'cmake -S . -B build-windows -G Ninja -DMAROVEX_GUI=OFF \
                        -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
                     && cmake --build build-windows' > "$log/windows" 2>&1 \
        || { tail -n 40 "$log/windows"; return 1; }
    if grep -q 'Manually-specified variables were not used' "$log/windows"; then
        grep -A4 'Manually-specified' "$log/windows"
        echo "FAIL: the Windows build warns of unused variables" >&2
        return 1
    fi
    [ -f "$root/root/marovex/build-windows/src/cli/marovexc.exe" ]
}

# tools/dev.sh build && build/examples/web/marovex-web-example 8080, on a
# free port (0) so that nothing of this machine can be in the way.
web_example() {
    in_root "$root" 'tools/dev.sh build' > "$log/web" 2>&1 || { tail -n 40 "$log/web"; return 1; }
    in_root "$root" 'exec build/examples/web/marovex-web-example 0' > "$log/web-server" 2>&1 &
    local server=$! url=
    for _ in $(seq 1 100); do
        url=$(sed -n 's|^\(http://127.0.0.1:[0-9]*/\).*|\1|p' "$log/web-server")
        [ -n "$url" ] && break
        sleep 0.1   # polled until the server prints where it listens
    done
    local page=
    [ -n "$url" ] && page=$(curl -s -S "$url" || true)
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    if ! grep -q '<html' <<< "$page"; then
        cat "$log/web-server"
        echo "FAIL: the example server did not serve its page" >&2
        return 1
    fi
    echo "the example server served its page at $url"
}

packages() {
    in_root "$root" 'tools/check-package.sh' > "$log/packages" 2>&1 || { tail -n 40 "$log/packages"; return 1; }
    grep -E '^===' "$log/packages"
}

status=0
run_step() { timed "$@" || { status=1; echo "FAIL: $1" >&2; }; }
timed "debootstrap, bookworm minbase from $mirror" make_root
mount_system "$work/cli-root"
mount_system "$root"
echo "the bare root: $(chroot "$root" dpkg-query -W | wc -l) packages"
run_step "MAROVEX_GUI=0 tools/dev.sh build" cli_only
run_step "tools/dev.sh run" window
run_step "tools/dev.sh test" full_test
run_step "MAROVEX_GUI=0 tools/dev.sh test" cli_tests
run_step "the Windows build" windows_build
run_step "the web example" web_example
run_step "Debian packages" packages
# CMake's word for an option that a README command passes in vain.
if grep -l 'Manually-specified variables were not used' "$log"/*; then
    echo "FAIL: a configure step above warned of variables it did not use" >&2
    status=1
fi
echo "disk used by the root: $(du -sh --one-file-system "$root" | cut -f1)"
printf '=== fresh root: %s\n' "${step_times[@]}"
exit "$status"
