# Sorts the units (lines of compile_commands.awk) by what they compile, so
# that the check preprocesses no more than it judges; tree.awk comes first.
# Prints, per unit, its number and one of:
#   test            only tests' sources, which may include anything
#   header <name>   a source generated in the build tree that includes one
#                   header and nothing else (a header compiled on its own):
#                   worth preprocessing only when no other unit reached it
#   source          anything else
# and writes to the file `files` the sources whose code the unit's object
# holds, "<unit><TAB><path>" each: the sources a batch of a unity build
# includes by their absolute paths, or else the unit's source itself (none
# for a header compiled on its own, which the shell finds where the compiler
# would). Variables: those of tree.awk (when the build names the trees
# otherwise than by their real paths, every unit counts as a source, which
# costs time but hides nothing), and files.
function in_source_tree(path) {
    return within(path, root) && !within(path, build)
}
BEGIN { FS = "\t" }
{
    source = $2
    if (test_file(source)) {
        print NR "\ttest"
        next
    }
    includes = 0; tests = 0; absolute = 0; other = 0; name = ""; split("", batch)
    while ((status = (getline line < source)) > 0) {
        if (line ~ /^[ \t]*(\/\*.*\*\/)?[ \t]*$/ || line ~ /^[ \t]*\/\//) continue
        if (line ~ /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">][ \t]*$/) {
            includes++
            name = line
            sub(/^[ \t]*#[ \t]*include[ \t]*/, "", name); sub(/[ \t]*$/, "", name)
            if (name ~ /^"\//) {
                batch[++absolute] = substr(name, 2, length(name) - 2)
                if (test_file(batch[absolute])) tests++
            }
            continue
        }
        other++
    }
    close(source)
    generated = within(source, build)
    if (status >= 0 && generated && other == 0 && includes > 0 && absolute == includes) {
        for (i = 1; i <= absolute; i++) print NR "\t" batch[i] > files
    } else if (!(status >= 0 && generated && includes == 1 && other == 0 && name !~ /^"\//)) {
        print NR "\t" source > files
    }
    if (status < 0) print NR "\tsource"
    else if (includes > 0 && tests == includes && other == 0) print NR "\ttest"
    else if (includes == 1 && other == 0 && name !~ /^"\// && generated) print NR "\theader\t" name
    else print NR "\tsource"
}
