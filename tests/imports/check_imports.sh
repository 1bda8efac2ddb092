#!/bin/sh
# check_imports.sh PROGRAM...
# Fails unless every program exists and imports only DLLs that ship with Windows.
# The objdump used is $OBJDUMP, by default the mingw-w64 one.
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
allowed="kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll winmm.dll d3d9.dll msvcrt.dll ole32.dll usp10.dll comdlg32.dll"
[ $# -gt 0 ] || { echo "usage: check_imports.sh PROGRAM..." >&2; exit 2; }
status=0
for program in "$@"; do
  if [ ! -f "$program" ]; then
    echo "$program: missing" >&2
    status=1
    continue
  fi
  if ! dump=$("$objdump" -p "$program" 2>&1); then
    echo "$program: $objdump failed: $dump" >&2
    status=1
    continue
  fi
  dlls=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z' | tr -d '\r' | sort -u)
  if [ -z "$dlls" ]; then
    echo "$program: no import table found" >&2
    status=1
    continue
  fi
  foreign=0
  for dll in $dlls; do
    case " $allowed " in
      *" $dll "*) ;;
      *) echo "$program: imports $dll, which Windows does not ship" >&2; foreign=1 ;;
    esac
  done
  if [ $foreign -eq 0 ]; then echo "$program: $(echo $dlls)"; else status=1; fi
done
exit $status
