# Sourced by the benchmarks that walk folders.
#
# make_tree FOLDER COUNT: a folder of COUNT files of 2 to 6 bytes, 100 to a
# subfolder, each name unique so that the files can also be named one by one.
make_tree() {
    local folder=$1 count=$2
    rm -rf "$folder" && mkdir -p "$folder"
    (cd "$folder" && seq -w 0 "$((count - 1))" | awk -v OFS= '{
        dir = "d" substr($0, 1, length($0) - 2)
        if (dir != last) { system("mkdir -p " dir); last = dir }
        file = dir "/f" $0 ".bin"
        printf "%s", substr($0, 1, 2 + NR % 5) > file
        close(file)
    }')
}
