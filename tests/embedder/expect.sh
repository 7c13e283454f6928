# For the embedder projects' tests, sourced in the project's folder:
# expect PROGRAM [RUNNER...] checks that the program prints the greeting,
# then every file of greeting.txt and site/ but the source maps as
# "name=content" in the table's order (byte-wise by name), as they are now.
expect() {
    local program=$1
    shift
    {
        cat greeting.txt
        { echo "greeting.txt greeting.txt"; (cd site && find . -type f ! -name '*.map' | sed 's|^\./\(.*\)|\1 site/\1|'); } \
            | LC_ALL=C sort | while read -r name file; do
                printf '%s=' "$name"
                cat "$file"
                echo
            done
    } > expected
    "$@" "$program" > printed || fail "$program failed"
    cmp -s expected printed || fail "$program printed $(cat printed)"
}
