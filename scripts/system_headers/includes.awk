# Reads what `c++ -E -dI -Wp,-v` printed for one translation unit: first its
# standard error, which holds the search list, then its lines that begin with
# '#': line markers and every #include directive as the preprocessor met it,
# after macros. A directive is followed by a marker entering the file it
# found, unless an include guard or #pragma once skipped the file because the
# unit read it before; the compiler's own include report (-H) leaves such
# includes out, which is why the directives are read instead.
#
# Prints one tab-separated record per fact, each once:
#   dir    <unit> q|a <folder>               the search list in order (q: only for "")
#   in     <unit> <includer> <spelled> <file> an include and the file it entered
#   skip   <unit> <includer> <spelled>        an include of a file read before
#   forced <unit> <source> <file>             a file the command line included
#   asm    <unit> <file>                      a file whose code holds an asm
#                                             statement, after macros
# The lines of code it is given are those that may hold one.
# Variables: unit (the unit's number), source (its source file), cwd (the
# folder the command ran in).
function absolute(path) {
    return (path ~ /^\// || path ~ /^</) ? path : cwd "/" path
}
function emit(record) {
    if (!(record in seen)) { seen[record] = 1; print record }
}
function settle() {
    if (pending) emit("skip\t" unit "\t" includer "\t" spelled)
    pending = 0
}
FILENAME == ARGV[1] {
    if ($0 ~ /^#include "\.\.\." search starts here:/) { kind = "q"; next }
    if ($0 ~ /^#include <\.\.\.> search starts here:/) { kind = "a"; next }
    if ($0 ~ /^End of search list\./) { kind = ""; next }
    if (kind != "" && $0 ~ /^ /) emit("dir\t" unit "\t" kind "\t" absolute(substr($0, 2)))
    next
}
/^# [0-9]+ "/ {
    first = index($0, "\"")
    last = first
    for (i = length($0); i > first; i--) if (substr($0, i, 1) == "\"") { last = i; break }
    path = substr($0, first + 1, last - first - 1)
    gsub(/\\\\/, "\001", path); gsub(/\\"/, "\"", path); gsub(/\001/, "\\", path)
    split(substr($0, last + 1), flags, " ")
    path = absolute(path)
    if (flags[1] == "1") {
        if (pending) emit("in\t" unit "\t" includer "\t" spelled "\t" path)
        else emit("forced\t" unit "\t" source "\t" path)
        pending = 0
    } else if (flags[1] == "2") {
        settle()
    }
    current = path
    next
}
/^#(include|include_next|import)[ \t]/ {
    settle()
    spelled = $0
    sub(/^#[a-z_]+[ \t]+/, "", spelled); sub(/[ \t]+$/, "", spelled)
    includer = current
    pending = 1
    next
}
!/^#/ {
    settle()
    # Outside its literals, which may name anything.
    gsub(/"([^"\\]|\\.)*"|'([^'\\]|\\.)*'/, "")
    if ($0 ~ /(^|[^A-Za-z0-9_])(asm|__asm|__asm__)([^A-Za-z0-9_]|$)/) emit("asm\t" unit "\t" current)
}
END { settle() }
