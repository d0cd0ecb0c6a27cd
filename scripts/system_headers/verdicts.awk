# Reads still-to-move, then the judge's lines, and prints one line per
# include that breaks the rule, "F<TAB><file>: <header it reaches>", and one
# per line of still-to-move that a judged file no longer needs, "S<TAB>...".
FILENAME == ARGV[1] {
    if ($0 ~ /^#/ || $0 == "") next
    split($0, field, " ")
    listed[field[1] "\t" field[2]] = 1
    next
}
$1 == "J" { judged[$2] = 1; next }
$1 == "V" {
    if (($2 "\t" $3) in listed) { used[$2 "\t" $3] = 1; next }
    print "F\t" $2 ": " $4
}
END {
    for (entry in listed) {
        split(entry, part, "\t")
        if (part[1] in judged && !(entry in used))
            print "S\t" part[1] ": no longer includes " part[2] ": remove its line from scripts/system_headers/still-to-move"
    }
}
