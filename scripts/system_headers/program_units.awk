# Sorts the units by the files their objects hold, for the judgement of
# symbols; tree.awk comes first. Reads the real path of every file ("path
# <TAB>real path"), each unit's object ("<unit><TAB><object><TAB><source>
# <TAB><kind>", its kind as units.awk says), then the files of each unit ("<unit><TAB><path>", as units.awk and the
# shell wrote them). Prints:
#   object <unit> <object> <source> <kind>
#                                    the object of a unit with a file other
#                                    than a test's: what it defines is the
#                                    project's own
#   test_object <object>             the object of any other unit
#   built  <object> <path>           a file that object was compiled from
#   whole  <unit> <object> <file>    a unit whose files are all judged: its
#                                    object is judged as it is; <file> names
#                                    its one file (from the source tree), or
#                                    is empty for a batch of several
#   member <unit> <path> <file>      a judged file of a whole unit
#   alone  <unit> <path> <file>      a judged file of a unit that also holds
#                                    the layer's or the module's code:
#                                    compiled on its own to be judged
BEGIN { FS = "\t" }
FILENAME == ARGV[1] { real[$1] = $2; next }
FILENAME == ARGV[2] { object[$1] = $2; source[$1] = $3; kind[$1] = $4; next }
{
    file = ($2 in real) ? real[$2] : $2
    count[$1]++
    path[$1, count[$1]] = $2
    name[$1, count[$1]] = relative(file)
    is_judged[$1, count[$1]] = judged(file)
    if (!test_file(file)) program[$1] = 1
    if (judged(file)) judged_count[$1]++
}
END {
    for (unit in object) if (!(unit in program)) print "test_object\t" object[unit]
    for (unit in program) {
        print "object\t" unit "\t" object[unit] "\t" source[unit] "\t" kind[unit]
        for (i = 1; i <= count[unit]; i++) print "built\t" object[unit] "\t" path[unit, i]
        if (!(unit in judged_count)) continue
        whole = judged_count[unit] == count[unit]
        if (whole) print "whole\t" unit "\t" object[unit] "\t" (count[unit] == 1 ? name[unit, 1] : "")
        for (i = 1; i <= count[unit]; i++)
            if (is_judged[unit, i]) print (whole ? "member" : "alone") "\t" unit "\t" path[unit, i] "\t" name[unit, i]
    }
}
