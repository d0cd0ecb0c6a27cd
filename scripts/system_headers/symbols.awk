# Judges the symbols that compiled program files reach but the project does
# not define; tree.awk comes first. Reads, in order: the allow-list
# (allowed-symbols), the sanitizers each unit was built with ("<unit><TAB>
# <name>"), the judged files of each unit ("<unit><TAB><real path>"), every
# symbol the project's objects define (one a line), the demangled name of
# each symbol and section name met ("<name><TAB><demangled>", as c++filt -p
# prints it), the callers of the symbols that an allow-list entry allows
# from some callers only ("<object><TAB><symbol><TAB><section>": each
# section of the object that refers to the symbol), where the code of each
# such section lies ("<object><TAB><section><TAB><real path>", from the
# object's line tables), then the undefined
# symbols themselves ("<unit><TAB><file, or empty for the whole unit><TAB>
# <symbol><TAB><object>").
#
# A symbol is judged by the entity it names: the demangled name without
# template arguments, ABI tags and the standard library's inline namespaces,
# and what a vtable, a typeinfo or a thunk is for (std::basic_ofstream<char,
# std::char_traits<char> >::~basic_ofstream becomes
# std::basic_ofstream::~basic_ofstream). An entry of the allow-list allows
# the entity it names and everything inside it; '*' stands for any text. A
# typeinfo names a type and calls nothing: it is not judged. What the
# object's own copy of an inline function of a library, named by an
# "inline" entry, refers to is that library's, as what its compiled code
# refers to would be: the compiler keeps each such copy in a section of its
# own, named after it, unless it optimises it into its callers. A copy is
# the library's only when its code lies outside the source and build trees:
# the program's own code in the library's namespace is the program's. The callers
# are read only for the symbols that would be refused otherwise.
#
# Prints "V<TAB><unit><TAB><file><TAB><name><TAB><object><TAB><symbol>" for
# each symbol that is refused.
function literal(text, from, to,    at, out) {
    out = ""
    while ((at = index(text, from)) > 0) {
        out = out substr(text, 1, at - 1) to
        text = substr(text, at + length(from))
    }
    return out text
}
function entity(name,    i) {
    sub(/^(typeinfo name for|typeinfo for|vtable for|VTT for|construction vtable for|guard variable for|TLS init function for|TLS wrapper function for|non-virtual thunk to|virtual thunk to|covariant return thunk to|reference temporary #[0-9]+ for) /, "", name)
    name = literal(name, "(anonymous namespace)", "{anonymous}")
    for (i = 1; i <= operators; i++) name = literal(name, operator_name[i], "operator\001" i "\002")
    gsub(/\[abi:[A-Za-z0-9_]+\]/, "", name)
    while (gsub(/<[^<>]*>/, "", name) || gsub(/\([^()]*\)/, "", name)) continue
    for (i = 1; i <= operators; i++) name = literal(name, "operator\001" i "\002", operator_name[i])
    gsub(/::__cxx11::|::_V2::/, "::", name)
    gsub(/^fmt::v[0-9]+::/, "fmt::", name)
    # A construction vtable is judged by the class being constructed.
    sub(/^.*-in-/, "", name)
    sub(/^ +/, "", name); sub(/ +$/, "", name)
    return name
}
function pattern(entry) {
    gsub(/[][\\.^$+?(){}|]/, "\\\\&", entry)
    gsub(/\*/, ".*", entry)
    return "^(" entry ")(::.*)?$"
}
function allowed(unit, name,    i) {
    for (i = 1; i <= entries; i++) {
        if (kind[i] == "inline") continue
        if (kind[i] == "bench" && !bench_unit[unit]) continue
        if (kind[i] ~ /^-fsanitize=/ && !((unit, substr(kind[i], 12)) in sanitized)) continue
        if (name ~ rule[i]) return 1
    }
    return 0
}
# Whether every section of the object that refers to the symbol is the copy
# of an inline function that an inline entry names, from a library's header.
function called_inline(object, symbol,    list, n, i, j, caller, found) {
    if (!((object, symbol) in callers)) return 0
    n = split(callers[object, symbol], list, SUBSEP)
    for (i = 1; i <= n; i++) {
        if (list[i] !~ /^\.text\./ || !((object, list[i]) in place)) return 0
        if (within(place[object, list[i]], root) || within(place[object, list[i]], build)) return 0
        caller = substr(list[i], 7)
        caller = entity((caller in demangled) ? demangled[caller] : caller)
        found = 0
        for (j = 1; j <= entries; j++)
            if (kind[j] == "inline" && caller ~ rule[j]) found = 1
        if (!found) return 0
    }
    return 1
}
BEGIN {
    FS = "\t"
    # Operators whose names hold the characters of template arguments and
    # parameter lists.
    operators = split("operator<=> operator<<= operator>>= operator<< operator>> operator<= operator>= operator->* operator-> operator< operator> operator()", operator_name, " ")
}
FILENAME == ARGV[1] {
    if ($0 ~ /^#/ || $0 !~ /[^ ]/) next
    kind[++entries] = $0
    sub(/ .*/, "", kind[entries])
    rule[entries] = pattern(substr($0, length(kind[entries]) + 2))
    next
}
FILENAME == ARGV[2] { sanitized[$1, $2] = 1; next }
FILENAME == ARGV[3] {
    if (!($1 in bench_unit)) bench_unit[$1] = 1
    if (!in_bench($2)) bench_unit[$1] = 0
    next
}
FILENAME == ARGV[4] { defined[$1] = 1; next }
FILENAME == ARGV[5] { demangled[$1] = $2; next }
FILENAME == ARGV[6] {
    if (($1, $2) in callers) callers[$1, $2] = callers[$1, $2] SUBSEP $3
    else callers[$1, $2] = $3
    next
}
FILENAME == ARGV[7] { if ($3 != "") place[$1, $2] = $3; next }
{
    if ($3 in defined) next
    name = ($3 in demangled) ? demangled[$3] : $3
    if (name ~ /^typeinfo (name )?for /) next
    if (!allowed($1, entity(name)) && !called_inline($4, $3)) print "V\t" $1 "\t" $2 "\t" name "\t" $4 "\t" $3
}
