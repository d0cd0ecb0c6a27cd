# The judgement of what the compiled program files call, sourced by
# check-system-headers once the includes are judged: a hand-written
# declaration, or a standard header that reaches the system on its own
# (<cstdlib>'s std::system, <fstream>), passes the include judgement. Each
# undefined symbol of an object compiled unoptimised from judged files (the
# build's, or compiled again with the unit's flags), less what the project's
# own objects define, must be allowed by allowed-symbols.
# A unit of a unity build that also holds the layer's or the module's code
# cannot be judged whole: its judged files are compiled on their own, with
# the unit's flags. So are the files of a whole batch that reaches a refused
# symbol, to name the file that reaches it.
#
# Uses the driver's work folder, units, kinds, files, jobs, command_words
# and real_paths; leaves "<file>: <symbol>" lines in $work/symbol_faults, or
# stops with status 2 when it cannot judge.

cannot_judge() {
  echo "check-system-headers: $*" >&2
  exit 2
}

# Each unit's object and sanitizers, the units whose object the check
# compiles again (see below), and the header a header unit compiles, found
# where the compiler looks for it.
: >"$work/objects"
: >"$work/sanitizers"
: >"$work/recompiled"
while IFS=$'\t' read -r number kind name folder source command; do
  command_words "$folder" "$command" || cannot_judge "cannot read the command that compiles $source"
  [[ -n $object ]] || cannot_judge "the command that compiles $source names no object file"
  printf '%s\t%s\t%s\t%s\n' "$number" "$object" "$source" "$kind" >>"$work/objects"
  [[ $kind == test ]] && continue
  declare -A sanitizers=()
  search=()
  level= lines= lto=
  for ((i = 1; i < ${#words[@]}; i++)); do
    word=${words[i]}
    case $word in
      -O*) level=$word ;;
      -g0) lines= ;;
      -g*) lines=1 ;;
      -fno-lto) lto= ;;
      -flto*) lto=1 ;;
      -fsanitize=*) for sanitizer in ${word//,/ }; do sanitizers[${sanitizer#-fsanitize=}]=1; done ;;
      -fno-sanitize=*) for sanitizer in ${word//,/ }; do unset "sanitizers[${sanitizer#-fno-sanitize=}]"; done ;;
      -I | -isystem) search+=("${words[i + 1]}") ;;
      -I*) search+=("${word#-I}") ;;
      -isystem*) search+=("${word#-isystem}") ;;
    esac
  done
  for sanitizer in "${!sanitizers[@]}"; do
    printf '%s\t%s\n' "$number" "$sanitizer" >>"$work/sanitizers"
  done
  unset sanitizers
  # An optimised object holds what the compiler inlined into the program
  # from the libraries, calls the source never made (the C library's
  # syscall from <thread>, sincosf for a sin beside a cos); a unit compiled
  # otherwise than at -O0 with line tables is compiled again as unoptimised,
  # so that every build type gets the same answer.
  if [[ -n $lto || -z $lines || ( -n $level && $level != -O0 ) ]]; then
    echo "$number" >>"$work/recompiled"
  fi
  if [[ $kind == header ]]; then
    header=
    for folder_searched in "${search[@]}"; do
      [[ $folder_searched == /* ]] || folder_searched=$folder/$folder_searched
      if [[ -f $folder_searched/${name:1:-1} ]]; then
        header=$folder_searched/${name:1:-1}
        break
      fi
    done
    [[ -n $header ]] || cannot_judge "no file found for $name in $source"
    printf '%s\t%s\n' "$number" "$header" >>"$work/files"
  fi
done < <(paste <(awk -F'\t' '{ print $1 "\t" $2 "\t" ($3 == "" ? "-" : $3) }' "$work/kinds") "$work/units")

cut -f2 "$work/files" | real_paths >"$work/file_real_paths"
awk -v root="$root" -v build="$build" -v packages="${packages[*]}" -f "$tools/tree.awk" -f "$tools/program_units.awk" \
  "$work/file_real_paths" "$work/objects" "$work/files" >"$work/program_units"
lines_of() {
  awk -F'\t' -v kind="$1" '$1 == kind { sub(/^[^\t]*\t/, ""); print }' "$work/program_units"
}

# Every object must be there, and newer than the files it was compiled from:
# the check judges what the build made.
while IFS=$'\t' read -r number object source _; do
  [[ -f $object ]] || cannot_judge "no object file $object for $source: build first"
done < <(lines_of object)
while IFS=$'\t' read -r object file; do
  [[ ! $file -nt $object ]] || cannot_judge "$file is newer than its object file $object: build first"
done < <(lines_of built)

# The files named on standard input that are there.
existing() {
  local path
  while IFS= read -r path; do
    if [[ -f $path ]]; then echo "$path"; fi
  done
}

# symbols <nm options...> < objects: nm on the objects named on standard
# input, a batch of them to each job.
symbols() {
  mkdir -p "$work/nm"
  xargs -d '\n' -r -P "$jobs" -n 8 bash -c 'nm "$@" >"$(mktemp -p "$0")"' "$work/nm" "$@"
  cat /dev/null "$work/nm"/*
  rm -rf "$work/nm"
}

# What the project defines: a call into the layer or the module is the way
# to reach the system. The tests' support, which benchmarks use, counts for
# its C++ names only: a C name a test defines may stand in for the C
# library's. A header compiled on its own is linked into nothing.
{
  lines_of object | awk -F'\t' '$4 != "header" { print $2 }' | symbols -P --defined-only |
    awk 'NF >= 2 && $2 ~ /^[A-TV-Zui]$/ { print $1 }'
  lines_of test_object | existing | symbols -P --defined-only |
    awk 'NF >= 2 && $1 ~ /^_Z/ && $2 ~ /^[A-TV-Zui]$/ { print $1 }'
} | sort -u >"$work/defined"

# compile_alone "<unit><TAB><file><TAB><output>": the file compiled on its
# own with the unit's flags, through the build's compiler launcher.
compile_alone() {
  local number file output folder source command words object word replaced=0 arguments=()
  IFS=$'\t' read -r number file output <<<"$1"
  IFS=$'\t' read -r folder source command < <(sed -n "${number}p" "$work/units")
  command_words "$folder" "$command"
  for word in "${words[@]}"; do
    if [[ $word == "$source" ]]; then
      word=$file
      replaced=1
    fi
    arguments+=("$word")
  done
  if ((!replaced)); then
    echo "check-system-headers: cannot find $source in the command that compiles it" >"$work/failed/${output##*/}"
  elif ! (cd "$folder" && $launcher "${arguments[@]}" $unoptimised -c -o "$output" 2>"$output.log"); then
    { echo "check-system-headers: cannot compile $file on its own:"; cat "$output.log"; } >"$work/failed/${output##*/}"
    rm -f "$output"
  fi
}
launcher=
if [[ -f $build/CMakeCache.txt ]]; then
  launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build/CMakeCache.txt" | tr ';' ' ')
fi
# What the source calls, and the line tables that say where an inline
# function's copy comes from; a warning is the build's business.
unoptimised="-O0 -g1 -w"
export -f compile_alone
export launcher unoptimised
mkdir "$work/alone"

# undefined <lines>: the records of what objects leave undefined
# ("<unit><TAB><file><TAB><symbol><TAB><object>"), for the objects, units
# and files of the lines "<object><TAB><unit><TAB><file>" of the file <lines>.
undefined() {
  cut -f1 "$1" | existing | symbols -A -P -u |
    awk -F'\t' 'FILENAME == ARGV[1] { unit[$1] = $2; file[$1] = $3; next }
                {
                  n = split($0, field, " ")
                  object = $0
                  sub(/: [^ ]+ [Uwv] *$/, "", object)
                  print unit[object] "\t" file[object] "\t" field[n - 1] "\t" object
                }' "$1" -
}

# compile_each <kind> [<units>]: compiles the files of the program_units
# lines of that kind (member or alone), of the units listed in the file
# <units> if it is given, each on its own, and prints their records. A file
# of a unit that also holds the layer's code must compile on its own; a
# member of a batch that does not is left to its batch.
compile_each() {
  lines_of "$1" | awk -F'\t' -v units="${2:-}" -v alone="$work/alone/$1" '
    BEGIN { if (units != "") while ((getline unit < units) > 0) wanted[unit] = 1 }
    units == "" || $1 in wanted { print alone "." ++n ".o\t" $1 "\t" $3 "\t" $2 }' >"$work/compiled.$1"
  awk -F'\t' '{ print $2 "\t" $4 "\t" $1 }' "$work/compiled.$1" |
    xargs -d '\n' -r -P "$jobs" -n 1 bash -c 'compile_alone "$1"' compile
  if [[ $1 == alone ]] && compgen -G "$work/failed/*" >/dev/null; then
    cat "$work/failed"/* >&2
    exit 2
  fi
  undefined "$work/compiled.$1"
}

# judge_symbols <records>: the refused symbols, "V" lines of symbols.awk.
# Where a symbol would be refused, the sections of its object that refer to
# it say whether a library's inline code is what calls it.
judge_symbols() {
  cut -f3 "$1" | sort -u >"$work/symbols"
  c++filt -p <"$work/symbols" | paste "$work/symbols" - >"$work/demangled"
  { lines_of member; lines_of alone; } | cut -f1,3 >"$work/judged_files"
  : >"$work/callers"
  : >"$work/real_places"
  symbols_awk "$1" >"$work/refused"
  awk -F'\t' '{ print $5 }' "$work/refused" | sort -u | while IFS= read -r object; do
    objdump -r "$object" | awk -v object="$object" -F'\t' '
      FILENAME == ARGV[1] { if ($5 == object) refused[$6] = 1; next }
      /^RELOCATION RECORDS FOR \[/ { section = $0; sub(/^[^[]*\[/, "", section); sub(/\]:$/, "", section); next }
      {
        n = split($0, field, " ")
        symbol = field[n]
        sub(/[-+]0x[0-9a-f]+$/, "", symbol)
        if (n >= 3 && symbol in refused) print object "\t" symbol "\t" section
      }' "$work/refused" -
  done | sort -u >"$work/callers"
  # Where each copy's code lies, by the line tables: only a copy from a
  # library's own header is that library's, whatever namespace it is in.
  awk -F'\t' '$3 ~ /^\.text\./ { print $1 "\t" $3 }' "$work/callers" | sort -u |
    while IFS=$'\t' read -r object section; do
      place=$(addr2line -e "$object" -j "$section" 0 | sed 's/ (discriminator [0-9]*)$//; s/:[0-9?]*$//')
      [[ $place == /* ]] && printf '%s\t%s\t%s\n' "$object" "$section" "$place"
    done >"$work/places"
  cut -f3 "$work/places" | real_paths | awk -F'\t' 'FILENAME == ARGV[1] { real[$1] = $2; next }
                                                  { print $1 "\t" $2 "\t" real[$3] }' - "$work/places" >"$work/real_places"
  sed 's/^[^\t]*\t[^\t]*\t\.text\.//; t; d' "$work/callers" | sort -u >"$work/sections"
  c++filt -p <"$work/sections" | paste "$work/sections" - >>"$work/demangled"
  awk -F'\t' '{ print $2 "\t" $3 "\t" $6 "\t" $5 }' "$work/refused" | symbols_awk -
}
symbols_awk() {
  awk -v root="$root" -v build="$build" -v packages="${packages[*]}" -f "$tools/tree.awk" -f "$tools/symbols.awk" \
    "$tools/allowed-symbols" "$work/sanitizers" "$work/judged_files" "$work/defined" "$work/demangled" \
    "$work/callers" "$work/real_places" "$1"
}

# A whole unit is judged by its object, or by the one compiled again.
lines_of whole | awk -F'\t' -v again="$work/alone/whole" -v list="$work/compiled.whole" '
  FILENAME == ARGV[1] { recompiled[$1] = 1; next }
  FILENAME == ARGV[2] { source[$1] = $3; next }
  {
    object = $2
    if ($1 in recompiled) {
      object = again "." ++n ".o"
      print $1 "\t" source[$1] "\t" object > list
    }
    print object "\t" $1 "\t" $3
  }' "$work/recompiled" "$work/objects" - >"$work/whole"
if [[ -f $work/compiled.whole ]]; then
  xargs -d '\n' -r -P "$jobs" -n 1 bash -c 'compile_alone "$1"' compile <"$work/compiled.whole"
  if compgen -G "$work/failed/*" >/dev/null; then
    cat "$work/failed"/* >&2
    exit 2
  fi
fi
{
  undefined "$work/whole"
  compile_each alone
} >"$work/symbol_records"
judge_symbols "$work/symbol_records" >"$work/symbol_verdicts"

# A batch that reaches a refused symbol: its files, each on its own, say
# which one reaches it. Should none reach it alone, the batch is named.
awk -F'\t' '$1 == "V" && $3 == "" { print $2 }' "$work/symbol_verdicts" | sort -u >"$work/faulty_batches"
if [[ -s $work/faulty_batches ]]; then
  compile_each member "$work/faulty_batches" >"$work/member_records"
  judge_symbols "$work/member_records" >>"$work/symbol_verdicts"
fi
awk -F'\t' 'FILENAME == ARGV[1] { source[$1] = $3; next }
             $1 != "V" { next }
             $3 != "" { print $3 ": " $4; named[$2, $4] = 1; next }
             { batch[$2, $4] = 1 }
             END {
               for (fault in batch) {
                 if (fault in named) continue
                 split(fault, part, SUBSEP)
                 print source[part[1]] ": " part[2]
               }
             }' "$work/objects" "$work/symbol_verdicts" | sort -u >"$work/symbol_faults"
