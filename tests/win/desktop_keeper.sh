#!/bin/sh
# desktop_keeper.sh start KEEPER DIR | stop DIR
# Starts desktop_keeper.exe (KEEPER) on the test prefix's desktop and waits until
# it holds it, recording its process id in DIR; or ends the keeper recorded in
# DIR, by that id, and waits for its end. Run under scripts/with-winenv, as every
# Windows test is.
set -u
deadline=600   # tenths of a second: a Wine start on a loaded machine can take long
case ${1-} in
start)
  keeper=$2 dir=$3
  mkdir -p "$dir" && rm -f "$dir/ready" "$dir/pid" || exit 1
  # Z: is the root of the Unix file system in every Wine prefix.
  ready=$(printf 'Z:%s/ready' "$dir" | tr / '\\')
  WINEDEBUG=-all setsid wine "$keeper" "$ready" </dev/null >/dev/null 2>&1 &
  pid=$!
  echo "$pid" >"$dir/pid"
  waited=0
  while [ ! -f "$dir/ready" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "desktop_keeper ended before it held the desktop" >&2; exit 1; fi
    if [ "$waited" -ge "$deadline" ]; then echo "desktop_keeper did not hold the desktop within 60 s" >&2; exit 1; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  ;;
stop)
  dir=$2
  [ -f "$dir/pid" ] || exit 0
  pid=$(cat "$dir/pid")
  rm -f "$dir/pid" "$dir/ready"
  kill "$pid" 2>/dev/null || exit 0
  waited=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge "$deadline" ]; then echo "desktop_keeper did not end within 60 s" >&2; exit 1; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  ;;
*)
  echo "usage: desktop_keeper.sh start KEEPER DIR | stop DIR" >&2
  exit 2
  ;;
esac
