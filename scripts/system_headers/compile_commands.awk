# Turns a compile_commands.json as CMake writes it (one "key": "value" pair a
# line) into one line per translation unit: folder, source and command,
# separated by tabs. Prints nothing and exits 1 when an entry lacks a field.
function unescape(text,    out, i, c, n) {
    out = ""
    n = length(text)
    for (i = 1; i <= n; i++) {
        c = substr(text, i, 1)
        if (c == "\\" && i < n) {
            c = substr(text, ++i, 1)
            if (c == "n") c = "\n"; else if (c == "t") c = "\t"
        }
        out = out c
    }
    return out
}
/^[ \t]*"(directory|command|file)"[ \t]*:[ \t]*"/ {
    key = $0
    sub(/^[ \t]*"/, "", key); sub(/".*/, "", key)
    value = $0
    sub(/^[ \t]*"[a-z]+"[ \t]*:[ \t]*"/, "", value); sub(/",?[ \t]*$/, "", value)
    entry[key] = unescape(value)
    next
}
/^[ \t]*}/ {
    if (!("directory" in entry) || !("command" in entry) || !("file" in entry)) bad = 1
    else print entry["directory"] "\t" entry["file"] "\t" entry["command"]
    delete entry
}
END { exit bad }
