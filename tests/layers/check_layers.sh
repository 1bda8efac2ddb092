#!/bin/sh
# check_layers.sh [ROOT]
# Fails when a source folder includes a folder above its own layer, or one
# beside it. From the bottom up:
#   state, resources | analysis, settings | capture, render, about | shell | analyser, saver
# (resources holds only the resource ids and the .rc, and includes nothing.)
# Inside capture/ and analysis/ the sub-folders are layers of their own, from
# the bottom up:
#   capture/core (portable) | capture/base (what every source is given) |
#   capture/wavein, capture/engine (the sources) | capture (the run and its thread)
#   analysis/fft (the transform) | analysis (the analysis over it)
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
layer() {
  case $1 in
    state|resources) echo 0 ;;
    analysis|settings) echo 1 ;;
    capture|render|about) echo 2 ;;
    shell) echo 3 ;;
    analyser|saver) echo 4 ;;
    *) echo "" ;;
  esac
}
# The layer of a part of a layered folder: its sub-folder, or "" for the top.
inner_layer() {
  case $1/$2 in
    capture/core) echo 0 ;;
    capture/base) echo 1 ;;
    capture/wavein|capture/engine) echo 2 ;;
    capture/) echo 3 ;;
    analysis/fft) echo 0 ;;
    analysis/) echo 1 ;;
    *) echo "" ;;
  esac
}
# The folders whose sub-folders are layers.
layered() {
  case $1 in
    capture|analysis) return 0 ;;
    *) return 1 ;;
  esac
}
# The sub-folder a path inside a layered folder names ("core" for capture/core/X.h), or "".
sub_folder() {
  case $1 in
    */*) printf '%s' "${1%%/*}" ;;
    *) printf '' ;;
  esac
}
status=0
for folder in state resources analysis settings capture render about shell analyser saver; do
  [ -d "$root/$folder" ] || continue
  own=$(layer "$folder")
  # Every '#include "folder/..."' line of the folder's sources, with the path it names.
  hits=$(grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z_]+/[A-Za-z_/.]*' "$root/$folder" \
           --include='*.h' --include='*.cpp' --include='*.rc' 2>/dev/null)
  [ -n "$hits" ] || continue
  printf '%s\n' "$hits" | {
    bad=0
    while IFS= read -r hit; do
      file=${hit%%:*}
      path=$(printf '%s' "${hit#*:}" | sed -E 's/^[^"]*"//')
      target=${path%%/*}
      if [ "$target" = "$folder" ]; then
        layered "$folder" || continue
        from=$(sub_folder "${file#$root/$folder/}")
        to=$(sub_folder "${path#$folder/}")
        [ "$from" = "$to" ] && continue
        mine=$(inner_layer "$folder" "$from") theirs=$(inner_layer "$folder" "$to")
        if [ -z "$mine" ] || [ -z "$theirs" ] || [ "$theirs" -ge "$mine" ]; then
          echo "${file#$root/}: includes $folder/${to:+$to/}, which is not below $folder/${from:+$from/}" >&2
          bad=1
        fi
        continue
      fi
      theirs=$(layer "$target")
      if [ -z "$theirs" ] || [ "$theirs" -ge "$own" ]; then
        echo "${file#$root/}: includes $target/, which is not below $folder/" >&2
        bad=1
      fi
    done
    exit $bad
  } || status=1
done
[ $status -eq 0 ] && echo "check_layers.sh: every include points down"
exit $status
