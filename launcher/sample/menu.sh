#!/bin/sh
# The sample menu: runs LAUNCHER on LAUNCHER.CFG beside this script and
# branches on its exit code, the number of the chosen entry, until the user
# quits (exit code 0). The programs are taken from the build tree (build/
# of the source tree, or the directory SUITE_BUILD_DIR names) when they are
# built there, else from PATH.
here=$(cd "$(dirname "$0")" && pwd)
top="$here/../.."
build=${SUITE_BUILD_DIR:-$top/build}

prog() {
  if [ -x "$build/$1/$1" ]; then echo "$build/$1/$1"; else echo "$1"; fi
}
launcher=$(prog launcher)
view=$(prog view)
makepath=$(prog makepath)
cfg="$here/LAUNCHER.CFG"

pause() {
  printf 'Enter: back to the menu '
  read -r _
}

while :; do
  "$launcher" "$cfg"
  case $? in
  1) "$view" "$top/README.md" || pause ;;
  2)
    "$makepath" /tmp/launcher-demo/a/b
    ls -d /tmp/launcher-demo/a/b
    pause
    ;;
  3)
    date
    pause
    ;;
  4)
    # A sub-menu: any second argument turns Quit into back.
    "$launcher" "$cfg" back
    echo "the sub-menu gave $?"
    ;;
  *) break ;;
  esac
done
echo "Quit."
