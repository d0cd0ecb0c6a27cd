# Sorts the units (lines of compile_commands.awk) by what they compile, so
# that the check preprocesses no more than it judges. Prints, per unit, its
# number and one of:
#   test            only tests' sources, which may include anything
#   header <name>   a source generated in the build tree that includes one
#                   header and nothing else (a header compiled on its own):
#                   worth preprocessing only when no other unit reached it
#   source          anything else
# Variables: root and build, the real paths of the source and build trees
# (when the build names them otherwise, every unit counts as a source, which
# costs time but hides nothing); packages, the source tree's packages
# separated by spaces.
function test_source(path,    rel, package) {
    if (index(path, root "/") != 1 || index(path, build "/") == 1) return 0
    rel = substr(path, length(root) + 2)
    package = rel; sub(/\/.*/, "", package)
    return (package in is_package) && index(rel, package "/tests/") == 1
}
BEGIN {
    FS = "\t"
    split(packages, list, " ")
    for (i in list) is_package[list[i]] = 1
}
{
    source = $2
    if (test_source(source)) {
        print NR "\ttest"
        next
    }
    includes = 0; tests = 0; other = 0; name = ""
    while ((status = (getline line < source)) > 0) {
        if (line ~ /^[ \t]*(\/\*.*\*\/)?[ \t]*$/ || line ~ /^[ \t]*\/\//) continue
        if (line ~ /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">][ \t]*$/) {
            includes++
            name = line
            sub(/^[ \t]*#[ \t]*include[ \t]*/, "", name); sub(/[ \t]*$/, "", name)
            if (name ~ /^"\// && test_source(substr(name, 2, length(name) - 2))) tests++
            continue
        }
        other++
    }
    close(source)
    if (status < 0) print NR "\tsource"
    else if (includes > 0 && tests == includes && other == 0) print NR "\ttest"
    else if (includes == 1 && other == 0 && name !~ /^"\// && index(source, build "/") == 1) print NR "\theader\t" name
    else print NR "\tsource"
}
