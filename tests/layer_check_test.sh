#!/usr/bin/env bash
# The layer check on small trees of its own: a tree whose includes run down the
# layers passes, and one upward include, one sideways include that is no allowed
# link, and one include of the test folders each make it fail, naming the file.
set -euo pipefail
check=${1:?usage: layer_check_test.sh <scripts/check-layers>}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

write() {  # write <file> <included header>...
  local file=$tree/$1
  shift
  mkdir -p "$(dirname "$file")"
  : >"$file"
  for h in "$@"; do echo "#include \"$h\"" >>"$file"; done
}

# expect <0|1> <what the output must hold, or ""> <case>
expect() {
  local rc=0 out
  out=$("$check" "$tree" 2>&1) || rc=$?
  if [ "$rc" -ne "$1" ] || { [ -n "$2" ] && ! grep -qF -- "$2" <<<"$out"; }; then
    echo "FAILED: $3 (exit $rc, expected $1)"
    echo "$out"
    failed=1
  else
    echo "ok: $3"
  fi
}

write platform/sys/paths.h "string"
write platform/ui/canvas.h "platform/sys/paths.h"
write database/logs.h "platform/sys/paths.h"
write engine/stock_graph.h "database/logs.h" "platform/ui/canvas.h"
write workspace/state.h "platform/sys/paths.h"
write chart/chart_image_view.h "engine/stock_graph.h" "workspace/state.h"
write update/security_download.h "database/logs.h"
write comparison/comperator_form.cpp "chart/chart_image_view.h" "update/security_download.h"
write main/control_form.cpp "chart/chart_image_view.h" "comparison/comperator_form.h"
expect 0 "" "includes that run down the layers and the allowed sideways links"

write database/dates.cpp "database/logs.h" "engine/stock_graph.h"
expect 1 'database/dates.cpp:2: database/ includes the higher layer engine/ ("engine/stock_graph.h")' \
  "an upward include"
rm "$tree/database/dates.cpp"

write platform/sys/text_file.h "platform/ui/canvas.h"
expect 1 "platform/sys/text_file.h:1: platform/sys/ includes the higher layer platform/ui/" "Qt in platform/sys"
rm "$tree/platform/sys/text_file.h"

write scanner/scan.cpp "chart/chart_image_view.h"
expect 1 "scanner/scan.cpp:1: scanner/ includes chart/ beside it, which is no allowed sideways link" \
  "a sideways include that is no allowed link"
rm "$tree/scanner/scan.cpp"

write engine/painter.cpp "tests/support/temp_folder.h"
expect 1 "engine/painter.cpp:1: product code includes tests/" "product code including a test helper"
rm "$tree/engine/painter.cpp"

expect 0 "" "the tree as it was"
exit $failed
