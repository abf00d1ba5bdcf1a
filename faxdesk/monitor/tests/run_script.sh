#!/bin/bash
# Runs corvwire on a script in a fresh Windows directory and checks that the lines of the
# expectation file appear in its output in that order (other lines may come between).
#   run_script.sh CORVWIRE SCRIPT EXPECTED [INI]   (INI: a wrbench.ini to start with)
set -u
corvwire=$(realpath "$1") script=$(realpath "$2") expected=$3 ini=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/win"
[ -n "$ini" ] && cp "$ini" "$work/win/wrbench.ini"
cd "$work"
# With CORVWIRE_OWN_FOLDER set the program runs from a folder of its own, so that the fax files
# it names there do not depend on what other runs left in the build's folder.
if [ -n "${CORVWIRE_OWN_FOLDER:-}" ]; then
  mkdir -p "$work/bin" && cp "$corvwire" "$work/bin/corvwire" && corvwire="$work/bin/corvwire"
fi
sed "s|@SOURCE@|$(dirname "$(realpath "$script")")|g" "$script" >script.txt
windir="$work/win" QT_QPA_PLATFORM=offscreen "$corvwire" --script script.txt >out.txt 2>err.txt
rc=$?
build=$(dirname "$(dirname "$(realpath "$1")")")
grep -v '^#' "$expected" | sed "s|@WORK@|$work|g; s|@BUILD@|$build|g; s|@SOURCE@|$(dirname "$script")|g" >want.txt
python3 - out.txt want.txt <<'PY'
import sys
out = [l.rstrip("\n") for l in open(sys.argv[1])]
want = [l.rstrip("\n") for l in open(sys.argv[2]) if l.strip()]
i = 0
for w in want:
    while i < len(out) and out[i] != w:
        i += 1
    if i == len(out):
        print("missing (in order):", repr(w))
        print("---- output ----")
        print("\n".join(out))
        sys.exit(1)
    i += 1
PY
ok=$?
if [ $rc -ne 0 ] && ! grep -qx "exit $rc" want.txt; then
  echo "corvwire ended with $rc"; cat err.txt | head -40; exit 1
fi
exit $ok
