#!/bin/bash
# Runs corvwire on a script in a fresh Windows directory and checks that the lines of the
# expectation file appear in its output in that order (other lines may come between), and that
# it ends with the exit code the expectation's "exit N" line gives (0 without one).
#   run_script.sh [--in-memory-fax] CORVWIRE SCRIPT EXPECTED [INI]   (INI: a wrbench.ini to start with)
# The program runs from a bin folder of the run's own (a link to the built program, the viewer
# folder beside it), so that the fax and print files it writes into its folder stay there. It
# runs on the fax engine of a fresh server folder with lines 1 ("555-0101") and 2 ("555-0102"),
# or with --in-memory-fax on the in-memory fax service; its print spool is private to the run.
set -u
options=()
if [ "${1:-}" = --in-memory-fax ]; then options+=(--in-memory-fax); shift; fi
corvwire=$(realpath "$1") script=$(realpath "$2") expected=$3 ini=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/win" "$work/bin" "$work/data"
mkdir -m 700 "$work/fax" "$work/desktop"
printf '1 555-0101\n2 555-0102\n' >"$work/fax/lines.conf"
build=$(dirname "$(dirname "$corvwire")")
ln "$corvwire" "$work/bin/corvwire" 2>/dev/null || cp "$corvwire" "$work/bin/corvwire"
ln -s "$build/viewer" "$work/viewer"
[ -n "$ini" ] && cp "$ini" "$work/win/wrbench.ini"
cd "$work"
sed "s|@SOURCE@|$(dirname "$(realpath "$script")")|g; s|@WORK@|$work|g" "$script" >script.txt
windir="$work/win" CORVANE_FAX_DIR="$work/fax" XDG_DATA_HOME="$work/data" CORVANE_DESKTOP_DIR="$work/desktop" \
  QT_QPA_PLATFORM=offscreen "$work/bin/corvwire" "${options[@]}" --script script.txt >out.txt 2>err.txt
rc=$?
# A line "exit N" of the expectation is the exit code the run must end with (0 without one).
code=$(sed -n 's/^exit \([0-9][0-9]*\)$/\1/p' "$expected" | tail -1)
grep -v "^#" "$expected" | grep -v "^exit [0-9]*$" | sed "s|@WORK@|$work|g; s|@BUILD@|$work|g; s|@SOURCE@|$(dirname "$script")|g" >want.txt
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
if [ $rc -ne "${code:-0}" ]; then
  echo "corvwire ended with $rc, not ${code:-0}"; cat err.txt | head -40; exit 1
fi
exit $ok
