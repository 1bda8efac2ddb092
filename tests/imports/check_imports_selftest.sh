#!/bin/sh
# Runs check_imports.sh against made-up import tables: it must accept exactly the
# programs that import only the DLLs Windows ships, in any letter case.
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fake objdump prints the file's contents as the dump (or fails on "broken").
cat > "$work/objdump" <<'FAKE'
#!/bin/sh
[ "$(cat "$2")" = broken ] && { echo "file format not recognized" >&2; exit 1; }
cat "$2"
FAKE
chmod +x "$work/objdump"

failures=0
expect() {  # expect pass|fail NAME DUMP-LINES
  verdict=$1 name=$2
  printf '%b' "$3" > "$work/$name"
  if OBJDUMP="$work/objdump" sh "$here/check_imports.sh" "$work/$name" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$verdict" ]; then echo "$name: expected $verdict, got $got"; failures=$((failures + 1)); fi
}
dll() { printf '\tDLL Name: %s\n' "$@"; }

expect pass only-windows "The Import Tables\n$(dll KERNEL32.dll user32.dll gdi32.dll advapi32.dll shell32.dll WINMM.dll d3d9.dll msvcrt.dll)\n"
expect pass few "$(dll KERNEL32.dll msvcrt.dll)\n"
expect pass audio-engine "$(dll KERNEL32.dll winmm.dll OLE32.dll)\n"
expect fail com-automation "$(dll KERNEL32.dll ole32.dll oleaut32.dll)\n"
expect fail property-system "$(dll KERNEL32.dll propsys.dll)\n"
expect fail d3dx "$(dll KERNEL32.dll d3d9.dll d3dx9_43.dll)\n"
expect fail runtime "$(dll KERNEL32.dll libstdc++-6.dll)\n"
expect fail threads "$(dll KERNEL32.dll libwinpthread-1.dll)\n"
expect fail ucrt "$(dll api-ms-win-crt-runtime-l1-1-0.dll KERNEL32.dll)\n"
expect fail atl "$(dll KERNEL32.dll ATL100.DLL)\n"
expect fail no-imports "no tables here\n"
expect fail broken "broken"

# A missing program fails, and one bad program among good ones fails the run.
if OBJDUMP="$work/objdump" sh "$here/check_imports.sh" "$work/absent.exe" >/dev/null 2>&1; then
  echo "absent: expected fail"; failures=$((failures + 1))
fi
if OBJDUMP="$work/objdump" sh "$here/check_imports.sh" "$work/few" "$work/d3dx" "$work/only-windows" >/dev/null 2>&1; then
  echo "mixed: expected fail"; failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "check_imports.sh: all cases as expected"
exit $failures
