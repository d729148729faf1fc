#!/usr/bin/env bash
# The layering check passes on the real tree and fails, naming the line, on small
# trees that break each rule once.
set -euo pipefail
check="$1/scripts/check-layering"
"$check" "$1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tree CASE FILE LINE: a minimal tree whose FILE holds LINE. expect_refused takes the
# text the message must hold as a fourth argument; by default FILE:1.
tree() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/src"/{base,logging,storage,ui,app} "$work/$1/tests/storage"
  cat > "$work/$1/src/CMakeLists.txt" <<'LISTS'
set(SW_CORE_DIRS base logging storage)
set(SW_UI_DIRS ui)
set(SW_PROGRAM_DIRS app)
LISTS
  touch "$work/$1/src/base/paths.h" "$work/$1/src/ui/card.h" "$work/$1/src/app/paths.h"
  mkdir -p "$(dirname "$work/$1/$2")"
  printf '%s\n' "$3" > "$work/$1/$2"
}

fails=0
expect_refused() {
  tree "$1" "$2" "$3"
  if out=$("$check" "$work/$1"); then
    echo "FAIL $1: accepted $2: $3"; fails=1
  elif ! grep -q "${4:-$2:1}" <<<"$out"; then
    echo "FAIL $1: the message does not name ${4:-$2:1}: $out"; fails=1
  fi
}
expect_accepted() {
  tree "$1" "$2" "$3"
  "$check" "$work/$1" >/dev/null || { echo "FAIL $1: refused $2: $3"; fails=1; }
}

expect_refused core-includes-ui src/storage/db.cpp '#include "ui/card.h"'
expect_refused core-includes-gtk src/storage/db.cpp '#include <gtk/gtk.h>'
expect_refused core-includes-wx-gui src/storage/db.cpp '#include <wx/frame.h>'
expect_refused core-includes-app src/storage/db.cpp '#include "app/paths.h"'
expect_refused ui-includes-app src/ui/card.cpp '#include "app/paths.h"'
expect_refused test-includes-app tests/storage/db_test.cpp '#include "app/paths.h"'
expect_refused base-includes-storage src/base/paths.cpp '#include "storage/db.h"'
expect_refused logging-includes-base src/logging/logger.cpp '#include "base/paths.h"'
expect_refused unlisted-folder src/metrics/server.cpp '#include <string>' 'src/metrics belongs to no library'
expect_accepted core-uses-base src/storage/db.cpp '#include "base/paths.h"'
expect_accepted core-uses-wx-base src/storage/db.cpp '#include <wx/string.h>'
expect_accepted ui-uses-core src/ui/card.cpp '#include "storage/db.h"'
expect_accepted app-uses-app src/app/main.cpp '#include "app/paths.h"'
exit $fails
