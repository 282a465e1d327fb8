#!/usr/bin/env bash
# The README's commands, run as it gives them, each from a fresh shell: no QV_* setting (every program
# finds its installation root from where it is installed), the default instance, the folder above the
# build tree as the working folder (the README's "build/" is the build tree under test).
#
# The default instance is every user's, so each command runs in a mount namespace of its own with a
# private /dev/shm and /tmp: its named objects and run-time folder are nobody else's, and what it leaves
# there is seen (nothing may be left). That needs root, as the control has here; without it the test is
# skipped (exit code 77).
set -u
build=$(cd "${1:?usage: readme_commands_test.sh BUILD_TREE [COMMAND_NUMBER]}" && pwd)
# With a number only that command runs (1 is the first), so that ctest runs the commands side by side.
only=${2:-}
if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
  echo "readme commands: skipped (a private /dev/shm needs root and mount namespaces)"
  exit 77
fi
# The working folder lies outside /tmp, which each command sees empty.
work=$build/readme-commands${only:+-$only}
rm -rf "$work"
mkdir -p "$work"
ln -s "$build" "$work/build"
passed=0
failed=0
number=0

# Runs the command line (argument 1) as a user types it in a fresh login shell; what it printed goes to
# $work/out.txt, and the named objects and run-time files it left to $work/left.txt. Its exit code is
# the command's.
run() {
  unshare -m bash -c '
    mount -t tmpfs none /dev/shm || exit 125
    # A private /tmp, unless the build tree lies in /tmp (a fresh tmpfs would hide it): then a folder of
    # the test'"'"'s own is the commands'"'"' TMPDIR.
    case "$1/" in
      /tmp/*) tmp=$1/tmp; rm -rf "$tmp"; mkdir -p -m 0700 "$tmp" || exit 125 ;;
      *) mount -t tmpfs none /tmp || exit 125; tmp=/tmp ;;
    esac
    # The shell shares its AEData folder as a user share of the machine: in here, a private one.
    shares=/var/lib/samba/usershares
    if [ -d "$shares" ]; then
      mount -t tmpfs -o "mode=1770,gid=$(stat -c %g "$shares")" none "$shares" || exit 125
    fi
    cd "$1" || exit 125
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$HOME" LANG=C.UTF-8 TMPDIR="$tmp" bash -c "$2" > out.txt 2>&1
    code=$?
    { ls -A /dev/shm; find "$tmp" -mindepth 1 -not -type d; } > left.txt
    exit $code' run "$work" "$1"
}

# check NAME CODE-WANTED TEXT-WANTED COMMAND: the command ends with the code (or any code: "-") and prints
# the text, and leaves nothing behind.
check() {
  local name=$1 want=$2 text=$3 command=$4 code
  number=$((number + 1))
  [ -z "$only" ] || [ "$only" = "$number" ] || return 0
  run "$command"
  code=$?
  local why=""
  [ "$want" = "-" ] || [ "$code" -eq "$want" ] || why="exit code $code, not $want"
  grep -q -- "$text" "$work/out.txt" || why="${why:+$why; }no \"$text\" in its output"
  [ -s "$work/left.txt" ] && why="${why:+$why; }left behind: $(tr '\n' ' ' < "$work/left.txt")"
  if [ -z "$why" ]; then
    echo "ok   $name: $command"
    passed=$((passed + 1))
  else
    echo "FAIL $name: $command: $why"
    sed 's/^/     | /' "$work/out.txt" | tail -n 20
    failed=$((failed + 1))
  fi
}

check "headless run" 0 "^final" "build/root/tools/qv-headless DEMO"
check "headless run on the lathe" 0 "^final" "build/root/tools/qv-headless --machine lathe LTHREAD"
check "motion trace beside a running control" 0 "rows [1-9]" \
  "build/root/tools/qv-headless DEMO > headless.txt & build/root/tools/qv-motion-trace --csv run.csv; code=\$?; wait; cat headless.txt; exit \$code"
check "the shell unattended" - "^final position" "build/root/QVStation --run-program DEMO"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] || exit 1
if [ "$passed" -eq 0 ]; then
  echo "readme commands: there is no command number $only"
  exit 1
fi
rm -rf "$work"
