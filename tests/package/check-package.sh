#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a fresh folder (dpkg -x: the
# machine's own package database stays untouched) and checks what a user gets from it:
#   - the package's name and its dependencies on the FLTK runtime packages;
#   - every installed file in its usual place, and the same tree from `cmake --install`;
#   - the desktop entry (desktop-file-validate), that it opens .zib files, and the .zib file type;
#   - the manual pages;
#   - the installed simulator, started with an example program under its own Xvfb from a folder
#     without a help page: its window appears, "Help" shows the installed help page and "Edit"
#     shows the loaded program.
# Usage: check-package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
cmake=${ZIB_CMAKE:-cmake}
cpack=${ZIB_CPACK:-cpack}

work=$(mktemp -d)
xvfb_pid=
simulator_pid=
cleanup() {
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "-- $*"; }

# --- The package ----------------------------------------------------------------------------------
step "building the Debian package"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
fi
shopt -s nullglob
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb, found ${#debs[@]}"
deb=${debs[0]}
echo "   $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = zib-cpu ] || fail "the package is not named zib-cpu"
depends=$(dpkg-deb -f "$deb" Depends)
echo "   Depends: $depends"
for runtime in libfltk1.3 libfltk-images1.3; do
  grep -Eq "(^|, )$runtime( |,|$)" <<< "$depends" || fail "the package does not depend on $runtime"
done

step "unpacking it into a fresh folder"
root="$work/root"
dpkg -x "$deb" "$root"

# --- The installed files --------------------------------------------------------------------------
step "installed files"
expect_file() { [ -f "$root/$1" ] || fail "missing /$1"; }
expect_file usr/bin/zib-cpu
[ -x "$root/usr/bin/zib-cpu" ] || fail "/usr/bin/zib-cpu is not executable"
man_pages=(zib-cpu)
if [ -x "$build/zibrun" ]; then
  expect_file usr/bin/zibrun
  [ -x "$root/usr/bin/zibrun" ] || fail "/usr/bin/zibrun is not executable"
  man_pages+=(zibrun)
fi
expect_file usr/bin/zibgrade
[ -x "$root/usr/bin/zibgrade" ] || fail "/usr/bin/zibgrade is not executable"
man_pages+=(zibgrade)
help_page="$root/usr/share/zib-cpu/zib_cpu_help.html"
cmp -s "$help_page" "$source/data/zib_cpu_help.html" || fail "the installed help page differs"
expect_file usr/share/applications/zib-cpu.desktop
expect_file usr/share/mime/packages/zib-cpu.xml
expect_file usr/share/icons/hicolor/scalable/apps/zib-cpu.svg
for size in 48 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/zib-cpu.png"
  [ -f "$icon" ] || fail "missing the ${size}x${size} icon"
  file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
    fail "the ${size}x${size} icon is $(file -b "$icon")"
done
for page in "${man_pages[@]}"; do expect_file "usr/share/man/man1/$page.1.gz"; done
for example in "$source"/examples/*.zib; do
  cmp -s "$example" "$root/usr/share/doc/zib-cpu/examples/$(basename "$example")" ||
    fail "example $(basename "$example") is not installed"
done

step "cmake --install into a fresh prefix gives the same tree"
"$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
(cd "$root/usr" && find . -type f | sort) > "$work/deb-files"
(cd "$work/prefix" && find . -type f | sort) > "$work/install-files"
diff -u "$work/deb-files" "$work/install-files" || fail "the package and cmake --install differ"

# --- Desktop integration --------------------------------------------------------------------------
step "desktop entry and file type"
desktop="$root/usr/share/applications/zib-cpu.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "the desktop entry starts '${exec_line%% *}'"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" ] ||
  fail "the desktop entry names the icon '$icon_name', which is not installed"
# What a file manager reads: the desktop database maps the type to the entry, the MIME database
# maps *.zib to the type.
update-desktop-database "$root/usr/share/applications" > "$work/desktop-database.log" 2>&1 ||
  { cat "$work/desktop-database.log" >&2; fail "update-desktop-database failed"; }
grep -qx 'text/x-zib=zib-cpu.desktop;' "$root/usr/share/applications/mimeinfo.cache" ||
  fail "the desktop entry does not open text/x-zib files"
update-mime-database "$root/usr/share/mime" > "$work/mime-database.log" 2>&1 ||
  { cat "$work/mime-database.log" >&2; fail "update-mime-database rejects the file type"; }
grep -q ':text/x-zib:\*\.zib$' "$root/usr/share/mime/globs2" || fail "*.zib is not text/x-zib"

step "manual pages"
for page in "${man_pages[@]}"; do
  file="$root/usr/share/man/man1/$page.1.gz"
  MANWIDTH=80 man --warnings -l "$file" > "$work/$page.txt" 2> "$work/$page.warnings" ||
    fail "man cannot format $page(1)"
  [ ! -s "$work/$page.warnings" ] || { cat "$work/$page.warnings" >&2; fail "$page(1) has warnings"; }
  grep -q "^NAME" "$work/$page.txt" && grep -q "^ *$page " "$work/$page.txt" ||
    fail "$page(1) has no NAME section for $page"
done

# --- The installed simulator ----------------------------------------------------------------------
step "starting the installed simulator under Xvfb"
# Mark the installed copy of the page, so the help window's title proves which file was loaded.
installed_title="Zib CPU Help - installed copy"
sed -i "s|<title>Zib CPU Help</title>|<title>$installed_title</title>|" "$help_page"
grep -q "$installed_title" "$help_page" || fail "the help page has no <title>Zib CPU Help</title>"

examples=("$root"/usr/share/doc/zib-cpu/examples/*.zib)
if [ ${#examples[@]} -gt 0 ]; then
  program=${examples[0]}
  for candidate in "${examples[@]}"; do
    case $(basename "$candidate") in hello*) program=$candidate ;; esac
  done
else
  program="$work/hello.zib"
  printf ':message\n.HELLO\n        load A #:message\n        end\n' > "$program"
fi
echo "   program: ${program#"$root"}"

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n 1 "$work/display")"

elsewhere="$work/elsewhere"
mkdir "$elsewhere"
(cd "$elsewhere" && exec "$root/usr/bin/zib-cpu" "$program") > "$work/simulator.log" 2>&1 &
simulator_pid=$!

visible_windows() {
  for w in $(xdotool search --onlyvisible --name . 2> /dev/null); do
    echo "   '$(xdotool getwindowname "$w" 2> /dev/null)'"
  done
}
# Waits for a visible window whose title matches the pattern; prints its id.
wait_for_window() {
  local id
  id=$(timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" 2> /dev/null | head -n 1) || true
  [ -n "$id" ] && echo "$id"
}

main=$(wait_for_window "^$(basename "$program") - Zib CPU\$") || {
  cat "$work/simulator.log" >&2
  fail "the main window \"$(basename "$program") - Zib CPU\" did not appear"
}
kill -0 "$simulator_pid" 2> /dev/null || fail "the simulator ended at once"
geometry=$(xwininfo -id "$main")
grep -q "Width: 1420$" <<< "$geometry" && grep -q "Height: 700$" <<< "$geometry" ||
  fail "the main window is not 1420 by 700: $geometry"

# Presses a main-window button by its centre, until a window with the expected title shows. The
# main window is raised first: a window opened before may cover the button.
press_until() {
  local x=$1 y=$2 title=$3
  for _ in 1 2 3; do
    xdotool windowraise "$main"
    xdotool mousemove --window "$main" "$x" "$y" click 1
    wait_for_window "$title" 5 > /dev/null && return 0
  done
  return 1
}

step "\"Help\" shows the installed help page"
press_until 640 295 "^$installed_title\$" || {
  echo "   visible windows:" >&2
  visible_windows >&2
  fail "the help window does not show the installed page (a page that is not found shows 'Error')"
}

step "\"Edit\" shows the program from the command line"
press_until 640 275 '^hello\.zib$' || {
  echo "   visible windows:" >&2
  visible_windows >&2
  fail "the editor does not hold the program named on the command line"
}

kill -0 "$simulator_pid" 2> /dev/null || fail "the simulator ended unexpectedly"
echo "PASS"
