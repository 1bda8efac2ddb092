#!/bin/sh
# check_layers.sh [ROOT]
# Fails when a source folder includes a folder above its own layer, or one
# beside it. From the bottom up:
#   state, resources | analysis, settings | capture, render, about | shell | analyser, saver
# (resources holds only the resource ids and the .rc, and includes nothing.)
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
status=0
for folder in state resources analysis settings capture render about shell analyser saver; do
  [ -d "$root/$folder" ] || continue
  own=$(layer "$folder")
  # Every '#include "folder/..."' line of the folder's sources.
  hits=$(grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z_]+/' "$root/$folder" \
           --include='*.h' --include='*.cpp' --include='*.rc' 2>/dev/null)
  [ -n "$hits" ] || continue
  printf '%s\n' "$hits" | {
    bad=0
    while IFS= read -r hit; do
      file=${hit%%:*}
      target=$(printf '%s' "${hit#*:}" | sed -E 's/.*"([A-Za-z_]+)\/$/\1/')
      [ "$target" = "$folder" ] && continue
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
