# Judges what the build compiles against what the source tree holds;
# tree.awk comes first. Reads, in order: the folders whose sources are data
# (data-folders), the real path of every file named ("path<TAB>real path"),
# each unit's kind (as units.awk prints it), the units (lines of
# compile_commands.awk), the files each unit's object holds ("<unit><TAB>
# <path>"), the files the units' includes entered (one a line), then the
# sources on disk (real paths, one a line).
#
# Only C++ is judged (the preprocessor's and the symbols' view of an
# assembly file, or of a language the compiler knows otherwise, misses
# what it does), and only what a compile command builds. Prints
# "V<TAB><file><TAB><fault>" for each judged unit that is not C++, and each
# judged source on disk that no unit compiles or includes, in a package the
# build compiles (a build that leaves a whole package out does not judge
# it).
function real(path) {
    return (path in realpath) ? realpath[path] : path
}
function package_of(path,    rest) {
    rest = relative(path)
    if (within(path, build)) rest = substr(path, length(build) + 2)
    sub(/\/.*/, "", rest)
    return rest
}
function language(command, source,    n, i, word, x) {
    n = split(command, word, /[ \t]+/)
    x = ""
    for (i = 1; i < n; i++) {
        if (word[i] == "-x") x = word[i + 1]
        else if (word[i] ~ /^-x./) x = substr(word[i], 3)
    }
    if (x != "" && x != "none") return x ~ /^c\+\+/ ? "c++" : x
    return source ~ /\.(cc|cp|cxx|cpp|CPP|c\+\+|C|ii)$/ ? "c++" : "other"
}
function data(path,    folder) {
    for (folder in data_folder) if (within(path, root "/" folder)) return 1
    return 0
}
BEGIN { FS = "\t" }
FILENAME == ARGV[1] {
    if ($0 !~ /^#/ && $0 ~ /[^ ]/) data_folder[$0] = 1
    next
}
FILENAME == ARGV[2] { realpath[$1] = $2; next }
FILENAME == ARGV[3] { kind[$1] = $2; next }
FILENAME == ARGV[4] {
    source = real($2)
    compiled[source] = 1
    built_package[package_of(source)] = 1
    if (kind[FNR] != "test" && judged(source) && language($3, $2) != "c++")
        print "V\t" relative(source) "\tnot C++"
    next
}
FILENAME == ARGV[5] {
    compiled[real($2)] = 1
    built_package[package_of(real($2))] = 1
    next
}
FILENAME == ARGV[6] { compiled[real($0)] = 1; next }
{
    if (!($0 in compiled) && judged($0) && !data($0) && package_of($0) in built_package)
        print "V\t" relative($0) "\tcompiled by no command of the build"
}
