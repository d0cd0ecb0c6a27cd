#!/usr/bin/env bash
# Runs measure_window.sh for two builds of the window, alternating build and
# item count inside each round so that the machine's load falls on both
# alike; prints one line per run: "round build items <measure_window output>".
#
#   compare_rounds.sh ROUNDS SECONDS BEFORE_EXE AFTER_EXE CLIENT DISPLAY [ITEMS...]
# KIND=steps draws path steps instead of lines across the map.
set -euo pipefail
rounds=$1 seconds=$2 before=$3 after=$4 client=$5 display=$6
shift 6
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(0 100 1000 4000 40000)
here=$(cd "$(dirname "$0")" && pwd)
for round in $(seq "$rounds"); do
    for items in "${counts[@]}"; do
        for build in before after; do
            exe=$before; [ "$build" = after ] && exe=$after
            echo "$round $build $items $("$here/measure_window.sh" "$exe" "$client" "$display" "${KIND:-lines}" "$items" 0 "$seconds")"
        done
    done
done
