# Judges the records of includes.awk. Reads, in order: the allow-list
# (allowed-headers), the compiler's own search folders (one a line), the real
# path of every file named in the records ("path<TAB>real path"), then the
# records; tree.awk comes first and says which files are judged. Variables:
# those of tree.awk, and resolve (where to write the includes whose file must
# still be looked for; empty when there are none).
#
# A judged file may include a file of the source or build tree other than
# the layer's and the module's own sources, or a header of the allow-list
# found under its name in a search folder: never a file by its absolute path
# or a path that climbs out.
#
# Prints "V<TAB>includer<TAB>spelled<TAB>file" for each include that breaks
# the rule (and "V<TAB>file<TAB>asm<TAB>asm statement" for a judged file
# that holds one: machine code is the layer's too), "J<TAB>includer" for each judged file met, and exits 2 after
# "U<TAB>message" lines when it cannot judge.
function real(path) {
    if (path in realpath) return realpath[path]
    print "U\tno real path for " path
    unknown = 1
    return path
}
function allowed(name, includer, compilers,    prefix) {
    if (compilers && (("std " name) in allow)) return 1
    for (prefix in lib_prefix) if (index(name, prefix) == 1) return 1
    if (in_bench(includer)) for (prefix in bench_prefix) if (index(name, prefix) == 1) return 1
    return 0
}
function inner(spelled) {
    return substr(spelled, 2, length(spelled) - 2)
}
function fault(includer, spelled, file) {
    print "V\t" relative(includer) "\t" spelled "\t" file
}
function judge_include(unit, includer, spelled, file,    name, i, folder, quoted) {
    # A batch of a unity build, generated into the build tree, holds the
    # sources it names by their absolute paths: each is judged on its own.
    if (within(real(includer), build) && spelled ~ /^"\// && within(real(file), root) && !within(real(file), build))
        return
    # The layer's and the module's own headers may hold system headers:
    # they are theirs alone.
    if (private_to_the_system(real(file))) { fault(real(includer), spelled, file); return }
    if (within(real(file), root) || within(real(file), build)) return
    name = inner(spelled)
    quoted = substr(spelled, 1, 1) == "\""
    if (name !~ /^\//) {
        for (i = 1; i <= folders[unit]; i++) {
            if (kind[unit, i] == "q" && !quoted) continue
            folder = folder_of[unit, i]
            if (file == folder "/" name) {
                if (allowed(name, real(includer), folder in compiler_folder)) return
                break
            }
        }
    }
    fault(real(includer), spelled, file)
}
BEGIN { FS = "\t" }
FILENAME == ARGV[1] {
    if ($0 ~ /^#/ || $0 == "") next
    split($0, entry, " ")
    allow[entry[1] " " entry[2]] = 1
    if (entry[1] == "lib") lib_prefix[entry[2]] = 1
    if (entry[1] == "bench") bench_prefix[entry[2]] = 1
    next
}
FILENAME == ARGV[2] { compiler_folder[$0] = 1; next }
FILENAME == ARGV[3] { realpath[$1] = $2; next }
$1 == "dir" {
    n = ++folders[$2]
    kind[$2, n] = $3
    folder_of[$2, n] = $4
    next
}
$1 == "forced" {
    # The compiler reads stdc-predef.h before every unit on its own.
    for (i = 1; i <= folders[$2]; i++)
        if ($4 == folder_of[$2, i] "/stdc-predef.h" && folder_of[$2, i] in compiler_folder) next
    if (!within(real($4), root) && !within(real($4), build))
        print "V\t" relative(real($3)) "\t-include\t" $4
    next
}
$1 == "asm" {
    if (judged(real($3))) print "V\t" relative(real($3)) "\tasm\tasm statement"
    next
}
$1 == "in" || $1 == "skip" {
    includer = real($3)
    if (!judged(includer)) next
    if (!(includer in met)) { met[includer] = 1; print "J\t" relative(includer) }
    if ($1 == "in") { judge_include($2, $3, $4, $5); next }
    # A skipped include names a file the unit read before; which one is left
    # to the shell, which looks where the compiler would have.
    name = inner($4)
    line = $2 "\t" $3 "\t" $4
    if (name ~ /^\//) line = line "\t" name
    else {
        if (substr($4, 1, 1) == "\"") {
            here = $3; sub(/\/[^\/]*$/, "", here)
            line = line "\t" here "/" name
        }
        for (i = 1; i <= folders[$2]; i++)
            if (kind[$2, i] == "a" || substr($4, 1, 1) == "\"") line = line "\t" folder_of[$2, i] "/" name
    }
    if (resolve == "") { print "U\tno file found for " $4 " in " $3; unknown = 1 }
    else print line > resolve
    next
}
END { exit unknown ? 2 : 0 }
