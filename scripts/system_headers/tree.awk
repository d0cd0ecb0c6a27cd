# Where a file stands in the source tree: the one rule of which files the
# check judges, shared by the awk programs that need it (awk -f tree.awk -f
# <program>). Variables: root and build (real paths of the source tree and
# the build tree), packages (the source tree's packages, separated by
# spaces).
#
# A file is judged when it is a package's source, or a source generated into
# the package's folder of the build tree (by that package's build), except
# for the package's tests/ folder, the layer's own sources (kimbly/src/platform) and the socket
# module's (tarnwick/src/net), which may reach the system. The layer's and
# the module's public headers are judged like any other, since every includer
# gets what they hold.
function within(path, folder) {
    return folder != "" && (path == folder || index(path, folder "/") == 1)
}
function relative(path) {
    return within(path, root) ? substr(path, length(root) + 2) : path
}
function private_to_the_system(path) {
    return within(path, root "/kimbly/src/platform") || within(path, root "/tarnwick/src/net")
}
# The path below the package folder, in the source tree or the build tree
# ("" outside every package).
function in_package(path,    rel, package) {
    if (within(path, build)) rel = substr(path, length(build) + 2)
    else if (within(path, root)) rel = substr(path, length(root) + 2)
    else return ""
    package = rel; sub(/\/.*/, "", package)
    if (!(package in is_package) || package == rel) return ""
    return substr(rel, length(package) + 2)
}
function test_file(path) {
    return in_package(path) ~ /^tests\//
}
function judged(path,    rest) {
    rest = in_package(path)
    return rest != "" && rest !~ /^tests\// && !private_to_the_system(path)
}
function in_bench(path,    rel) {
    rel = relative(path)
    return rel ~ /^bench\// || rel ~ /^[^\/]+\/bench\//
}
BEGIN {
    split(packages, package_list, " ")
    for (i in package_list) is_package[package_list[i]] = 1
}
