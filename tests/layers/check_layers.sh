#!/bin/sh
# check_layers.sh [ROOT [TABLE]]
# Fails when a source file includes a part of the tree that is not below its own,
# by the layers of TABLE (tests/layers/layers.txt): a part above it, beside it,
# or one the table does not name. Two paths are compared where they first part:
# render/Frame.cpp may include render/core/ (below render/. inside render/) and
# state/ (below render/), but not capture/core/, which lies inside capture/,
# beside render/.
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-$(cd "$here/../.." && pwd)}
table=${2:-$here/layers.txt}
[ -r "$table" ] || { echo "check_layers.sh: no table $table" >&2; exit 2; }
# The folders to read: the table's top-level rows.
folders=$(awk '!/^[[:space:]]*(#|$)/ && $1 !~ /\// { print $1 }' "$table")
status=0
for folder in $folders; do
  [ -d "$root/$folder" ] || continue
  # Every '#include "folder/..."' line of the folder's sources, with the file it is in.
  grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z_]+/[A-Za-z_/.]*' "$root/$folder" \
       --include='*.h' --include='*.cpp' --include='*.rc' 2>/dev/null
done | awk -v root="$root/" -v table="$table" '
  BEGIN {
    while ((getline line < table) > 0) {
      if (line ~ /^[[:space:]]*(#|$)/) continue
      n = split(line, f, /[[:space:]]+/)
      if (f[1] == "") { name = f[2]; layer = f[3] } else { name = f[1]; layer = f[2] }
      if (layer !~ /^[0-9]+$/) { print "check_layers.sh: " table ": bad row: " line > "/dev/stderr"; bad = 1; exit 2 }
      layers[name] = layer
      if (name ~ /\//) { parent = name; sub(/\/[^\/]*$/, "", parent); divided[parent] = 1 }
    }
  }
  # The parts a path lies in, outermost first, into chain[1..]; returns how many.
  # "render/core/device/Matrix.h" gives render, render/core, render/core/device;
  # "capture/Capture.h" gives capture, capture/. (capture is divided); an
  # undivided folder ends the chain.
  function parts(path, chain,    dirs, d, n, k, part) {
    n = split(path, d, "/") - 1
    part = d[1]; chain[1] = part; k = 1
    while (part in divided) {
      part = (k < n) ? part "/" d[k + 1] : part "/."
      chain[++k] = part
      if (part ~ /\/\.$/) break
    }
    return k
  }
  function shown(part) { sub(/\/\.$/, "", part); return part "/" }
  {
    file = substr($0, length(root) + 1); sub(/:.*/, "", file)
    path = $0; sub(/^[^"]*"/, "", path)
    delete mine; delete theirs
    a = parts(file, mine); b = parts(path, theirs)
    for (i = 1; i <= a && i <= b && mine[i] == theirs[i]; i++) ;
    if (i > a || i > b) next   # the same part
    if (!(mine[i] in layers) || !(theirs[i] in layers) || layers[theirs[i]] + 0 >= layers[mine[i]] + 0) {
      printf "%s: includes %s, which is not below %s\n", file, shown(theirs[i]), shown(mine[i]) > "/dev/stderr"
      bad = 1
    }
  }
  END { exit bad }
' || status=1
[ $status -eq 0 ] && echo "check_layers.sh: every include points down"
exit $status
