#!/usr/bin/env bash
# The floors of src/: tools/check-layers on small trees that keep or break
# them, and tools/relayer-includes moving a tree in the old layout, again on
# its own result, and once more after a file was added to an old folder.
# usage: layers_test.sh REPOSITORY
set -u
repo=$(readlink -f -- "$1")
check_layers=$repo/tools/check-layers
relayer=$repo/tools/relayer-includes

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0
failures=0
pass() { passes=$((passes + 1)); }
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }
expect() { # expect DESCRIPTION COMMAND...: the command succeeds
    local what=$1
    shift
    if "$@"; then pass; else fail "$what"; fi
}
put() { # put FILE LINES...
    mkdir -p "$(dirname "$1")"
    local file=$1
    shift
    printf '%s\n' "$@" >"$file"
}

# --- the check -----------------------------------------------------------------

floors=$work/floors
put "$floors/src/platform/clock.h" '#pragma once'
put "$floors/src/settings/lang_string.h" '#include "platform/clock.h"'
put "$floors/src/model/doc.cpp" '#include "settings/lang_string.h"' '#include <vector>' '#include "local.h"'
put "$floors/src/grid/grid_ctrl.cpp" '#include "grid/grid_ctrl.h"'
put "$floors/src/shell/frame.cpp" '#include "radio/ui/transfer_dlg.h"' '#include "framework/view.h"'
put "$floors/src/radio/ui/transfer_dlg.h" '#include "radio/link.h"'
put "$floors/resources/templates/ids.h" '#pragma once'
out=$("$check_layers" --root "$floors" 2>&1)
expect "a tree that keeps the floors passes: $out" test $? -eq 0 -a -z "$out"

# Each line breaks the floors on its own; the check names its file and line.
cases=(
    "src/model/up.cpp|#include \"radio/link.h\"|src/model/up.cpp:2: model includes \"radio/link.h\" of radio"
    "src/radio/ui/dlg.cpp|#include \"shell/frame.h\"|src/radio/ui/dlg.cpp:2: radio/ui includes \"shell/frame.h\" of shell"
    "src/grid/acc.cpp|#include \"settings/lang_string.h\"|src/grid/acc.cpp:2: grid includes \"settings/lang_string.h\" of settings; it may include only grid"
    "src/app/main.cpp|#include \"cli/cli_text.h\"|src/app/main.cpp:2: app includes \"cli/cli_text.h\" of cli"
    "resources/templates/menu.h|#include \"platform/clock.h\"|resources/templates/menu.h:2: templates includes \"platform/clock.h\" of platform"
    "src/widgets/w.cpp|#include \"platform/clock.h\"|src/widgets/w.cpp:2: src/widgets/ is on no floor"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file line message <<<"$entry"
    case_tree=$work/case
    rm -rf "$case_tree"
    cp -r "$floors" "$case_tree"
    put "$case_tree/$file" '// a line before' "$line"
    out=$("$check_layers" --root "$case_tree" 2>&1)
    status=$?
    expect "$file fails the check" test "$status" -eq 1
    case $out in
    *"$message"*) pass ;;
    *) fail "$file: expected '$message' in: $out" ;;
    esac
done

# The table counts include lines from row to column.
table=$("$check_layers" --root "$floors" --table)
row=$(printf '%s\n' "$table" | awk '$1 == "shell"')
expect "the table has the shell row: $table" test -n "$row"
header=$(printf '%s\n' "$table" | head -1)
col=$(printf '%s\n' $header | grep -n -x 'framework' | cut -d: -f1)
expect "shell includes framework once: $row" test "$(printf '%s\n' $row | sed -n "$((col + 1))p")" = 1

# --- the move ------------------------------------------------------------------

old=$work/old
put "$old/src/CMakeLists.txt" \
    'foreach(dir platform model shell radio cli)' \
    '  foreach(dir platform/ui grid shell/ui editor radio/ui app)'
put "$old/src/shell/CMakeLists.txt" \
    'velmar_add_library(velmar_shell SOURCES' '  lang_string.cpp' '  settings_file.cpp' '  LIBS velmar_platform)'
put "$old/src/shell/settings_file.h" '#pragma once'
put "$old/src/shell/settings_file.cpp" '#include "shell/settings_file.h"'
put "$old/src/shell/lang_string.h" '#include "shell/settings_file.h"'
put "$old/src/shell/lang_string.cpp" '#include "shell/lang_string.h"'
put "$old/src/shell/ui/CMakeLists.txt" \
    'target_sources(velmar_gui PRIVATE' '  main_frame.cpp' '  velmar_app.cpp)' \
    'target_link_libraries(velmar_gui PUBLIC velmar_model velmar_shell)'
put "$old/src/shell/ui/main_frame.h" '#pragma once'
put "$old/src/shell/ui/main_frame.cpp" \
    '#include "shell/ui/main_frame.h"' '' \
    '#include "shell/lang_string.h"' '#include "platform/ui/dialog.h"' '#include "model/doc.h"' '' '#include <QLabel>'
put "$old/src/shell/ui/velmar_app.cpp" '#include "shell/ui/main_frame.h"'
put "$old/src/platform/ui/CMakeLists.txt" \
    'target_sources(velmar_gui PRIVATE' '  dialog.cpp)' \
    'target_link_libraries(velmar_gui PUBLIC velmar_shell velmar_platform)'
put "$old/src/platform/ui/dialog.h" '#pragma once'
put "$old/src/platform/ui/dialog.cpp" '#include "platform/ui/dialog.h"' '#include "shell/settings_file.h"'
put "$old/src/radio/ui/CMakeLists.txt" \
    'target_sources(velmar_gui PRIVATE' '  port_dlg.cpp' '  radio_commands.cpp' '  verify_dlg.cpp)'
put "$old/src/radio/ui/radio_commands.cpp" '#include "radio/ui/port_dlg.h"' '#include "shell/ui/main_frame.h"'
put "$old/tests/CMakeLists.txt" 'foreach(dir platform model shell radio)'
put "$old/tests/shell/CMakeLists.txt" \
    'velmar_add_test(velmar_shell_tests SOURCES' '  lang_string_test.cpp' '  LIBS velmar_shell)'
put "$old/tests/shell/lang_string_test.cpp" '#include "shell/lang_string.h"'
put "$old/docs/notes.md" 'See `src/shell/settings_file.h` and `src/platform/ui/dialog.h`.'

"$relayer" --root "$old" >/dev/null 2>&1
expect "relayer-includes runs" test $? -eq 0
for gone in src/platform/ui src/shell/ui src/shell/settings_file.h src/shell/lang_string.cpp tests/shell \
    src/radio/ui/radio_commands.cpp; do
    expect "$gone is gone" test ! -e "$old/$gone"
done
same() { # same FILE LINES...: the file holds exactly these lines
    local file=$1
    shift
    if [ "$(cat "$old/$file" 2>/dev/null)" = "$(printf '%s\n' "$@")" ]; then pass; else
        fail "$file holds: $(cat "$old/$file" 2>&1)"
    fi
}
same src/CMakeLists.txt \
    'foreach(dir platform settings model radio cli)' \
    '  foreach(dir framework grid editor radio/ui shell app)'
same src/settings/CMakeLists.txt \
    'velmar_add_library(velmar_settings SOURCES' '  lang_string.cpp' '  settings_file.cpp' '  LIBS velmar_platform)'
same src/settings/lang_string.h '#include "settings/settings_file.h"'
same src/shell/CMakeLists.txt \
    'target_sources(velmar_gui PRIVATE' '  main_frame.cpp' '  radio_commands.cpp' '  velmar_app.cpp)' \
    'target_link_libraries(velmar_gui PUBLIC velmar_model velmar_settings)'
# A changed include block is sorted again; the others stay as they were.
same src/shell/main_frame.cpp \
    '#include "shell/main_frame.h"' '' \
    '#include "framework/dialog.h"' '#include "model/doc.h"' '#include "settings/lang_string.h"' '' '#include <QLabel>'
same src/framework/CMakeLists.txt \
    'target_sources(velmar_gui PRIVATE' '  dialog.cpp)' \
    'target_link_libraries(velmar_gui PUBLIC velmar_settings velmar_platform)'
same src/framework/dialog.cpp '#include "framework/dialog.h"' '#include "settings/settings_file.h"'
same src/radio/ui/CMakeLists.txt 'target_sources(velmar_gui PRIVATE' '  port_dlg.cpp' '  verify_dlg.cpp)'
same src/shell/radio_commands.cpp '#include "radio/ui/port_dlg.h"' '#include "shell/main_frame.h"'
same tests/CMakeLists.txt 'foreach(dir platform model settings radio)'
same tests/settings/CMakeLists.txt \
    'velmar_add_test(velmar_settings_tests SOURCES' '  lang_string_test.cpp' '  LIBS velmar_settings)'
same tests/settings/lang_string_test.cpp '#include "settings/lang_string.h"'
same docs/notes.md 'See `src/settings/settings_file.h` and `src/framework/dialog.h`.'

# Again: nothing left to do.
snapshot() { (cd "$old" && find . -type f | sort | xargs md5sum); }
before=$(snapshot)
again=$("$relayer" --root "$old" 2>&1)
expect "a second run changes nothing: $again" test "$before" = "$(snapshot)"

# Work merged in later still adds to the old folders: it follows the rest.
put "$old/src/shell/ui/CMakeLists.txt" 'target_sources(velmar_gui PRIVATE' '  fleet_dlg.cpp)'
put "$old/src/shell/ui/fleet_dlg.cpp" '#include "shell/ui/main_frame.h"' '#include "shell/lang_string.h"'
put "$old/src/platform/ui/CMakeLists.txt" 'target_sources(velmar_gui PRIVATE' '  dialog.cpp' '  toast.cpp)'
put "$old/src/platform/ui/toast.cpp" '#include "platform/ui/dialog.h"'
"$relayer" --root "$old" >/dev/null 2>&1
expect "src/shell/ui and src/platform/ui are gone again" test ! -e "$old/src/shell/ui" -a ! -e "$old/src/platform/ui"
same src/shell/fleet_dlg.cpp '#include "settings/lang_string.h"' '#include "shell/main_frame.h"'
same src/framework/toast.cpp '#include "framework/dialog.h"'
same src/shell/CMakeLists.txt \
    'target_sources(velmar_gui PRIVATE' '  fleet_dlg.cpp' '  main_frame.cpp' '  radio_commands.cpp' '  velmar_app.cpp)' \
    'target_link_libraries(velmar_gui PUBLIC velmar_model velmar_settings)'
same src/framework/CMakeLists.txt \
    'target_sources(velmar_gui PRIVATE' '  dialog.cpp' '  toast.cpp)' \
    'target_link_libraries(velmar_gui PUBLIC velmar_settings velmar_platform)'

# A merge whose two sides changed the same include lines: the other side's
# includes in the new layout, with what this side dropped or added.
repo_dir=$work/merge
git() { command git -C "$repo_dir" -c user.name=t -c user.email=t@t -c init.defaultBranch=main "$@"; }
mkdir -p "$repo_dir" && git init -q
put "$repo_dir/src/model/doc.cpp" '#include "model/doc.h"' '' \
    '#include "platform/clock.h"' '#include "shell/lang_string.h"' '#include "shell/settings_file.h"' '' 'int x;'
put "$repo_dir/src/shell/lang_string.h" '#pragma once'
put "$repo_dir/src/shell/settings_file.h" '#pragma once'
# A file this side moves and whose includes it sorts anew, where the other
# side adds an include.
body=('' 'int a;' 'int b;' 'int c;' 'int d;' 'int e;' 'int f;' 'int g;' 'int h;')
put "$repo_dir/src/shell/ui/app.cpp" '#include "model/doc.h"' '#include "platform/ui/view.h"' "${body[@]}"
git add -A && git commit -q -m base && git branch work
"$relayer" --root "$repo_dir" >/dev/null 2>&1
# This side also drops the clock and adds a header of its own.
put "$repo_dir/src/model/doc.cpp" '#include "model/doc.h"' '' \
    '#include "model/rules.h"' '#include "settings/lang_string.h"' '#include "settings/settings_file.h"' '' 'int x;'
git add -A && git commit -q -m moved && git checkout -q work
# The other side no longer needs the settings file but needs the archive.
put "$repo_dir/src/model/doc.cpp" '#include "model/doc.h"' '' \
    '#include "platform/archive.h"' '#include "platform/clock.h"' '#include "shell/lang_string.h"' '' 'int x;'
put "$repo_dir/src/shell/ui/app.cpp" '#include "grid/grid_ctrl.h"' '#include "model/doc.h"' \
    '#include "platform/ui/view.h"' "${body[@]}"
git commit -q -am work && git checkout -q main
git merge -q work >/dev/null 2>&1
expect "the merge conflicts" grep -q '^<<<<<<<' "$repo_dir/src/model/doc.cpp"
settled=$("$relayer" --root "$repo_dir" 2>&1)
case $settled in
*"settled 1 include conflict(s) in src/model/doc.cpp; no conflict left"*) pass ;;
*) fail "the conflict is settled: $settled" ;;
esac
case $settled in
*"settled 1 include conflict(s) in src/shell/app.cpp; no conflict left"*) pass ;;
*) fail "the moved file's conflict is settled: $settled" ;;
esac
old=$repo_dir
same src/model/doc.cpp '#include "model/doc.h"' '' \
    '#include "model/rules.h"' '#include "platform/archive.h"' '#include "settings/lang_string.h"' '' 'int x;'
same src/shell/app.cpp '#include "framework/view.h"' '#include "grid/grid_ctrl.h"' '#include "model/doc.h"' "${body[@]}"
unset -f git

# --- this tree -----------------------------------------------------------------

out=$("$check_layers" 2>&1)
expect "the repository keeps its floors: $out" test $? -eq 0

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
