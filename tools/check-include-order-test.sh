#!/usr/bin/env bash
# The include-order check on a small tree: an include down the order passes, one up the order
# fails naming file, line and both folders, and a folder without a place in the order fails.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-include-order.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/data" "$tree/ui"
printf '#pragma once\n' > "$tree/data/money.h"
printf '#include "ui/grid.h"\n\n#include "data/money.h"\n' > "$tree/ui/grid.cpp"
printf '#pragma once\n#include "data/money.h"\n' > "$tree/ui/grid.h"

fail() { echo "check-include-order-test: $*" >&2; exit 1; }

bash "$check" "$tree" || fail "a tree that includes only downwards was refused"

printf '#include "data/money.h"\n#include "ui/grid.h"\n' > "$tree/data/money.cpp"
if out=$(bash "$check" "$tree" 2>&1); then fail "an upward include passed"; fi
grep -q 'src/data/money.cpp:2: data includes ui' <<<"$out" || fail "unexpected report: $out"
rm "$tree/data/money.cpp"

mkdir "$tree/gadgets"
if out=$(bash "$check" "$tree" 2>&1); then fail "a folder without a place passed"; fi
grep -q 'src/gadgets' <<<"$out" || fail "unexpected report: $out"
echo "check-include-order-test: ok"
