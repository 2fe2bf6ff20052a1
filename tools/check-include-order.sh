#!/usr/bin/env bash
# Fails on any #include "x/..." in src/**/*.{h,cpp} whose folder x comes after the including
# file's own folder in tools/include-order.txt, so dependence between subsystems runs one way.
# Usage: tools/check-include-order.sh [SRC_DIR]   (default: the src/ beside this script)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="${1:-$here/../src}"
src="${src%/}"
order="$here/include-order.txt"
[ -d "$src" ] || { echo "check-include-order: no folder $src" >&2; exit 2; }

status=0
# Every folder of src/ must have its place, or its includes would go unchecked.
for dir in "$src"/*/; do
    name=$(basename "$dir")
    if ! grep -qx "$name" "$order"; then
        echo "src/$name: folder has no place in tools/include-order.txt" >&2
        status=1
    fi
done

find "$src" -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 -r awk -v order="$order" -v src="$src/" '
        BEGIN {
            n = 0
            while ((getline line < order) > 0)
                if (line !~ /^#/ && line != "") rank[line] = ++n
        }
        FNR == 1 {
            file = substr(FILENAME, length(src) + 1)
            sub(/^\/+/, "", file)
            own = file; sub(/\/.*/, "", own)
        }
        /^[ \t]*#[ \t]*include[ \t]*"[^"\/]+\// {
            target = $0
            sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
            if (target != own && (target in rank) && (own in rank) && rank[target] > rank[own]) {
                printf "src/%s:%d: %s includes %s, which comes after it\n", file, FNR, own, target
                bad = 1
            }
        }
        END { exit bad }
    ' || status=1
exit $status
