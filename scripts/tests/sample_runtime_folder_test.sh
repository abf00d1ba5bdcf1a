#!/usr/bin/env bash
# samples/date/show makes the runtime folder it gives corvhost inside its output folder, which
# may be another user's (the default lies in the shared temporary folder): a link planted there
# is refused, and the mode of what it points at stays as it was.
#   scripts/tests/sample_runtime_folder_test.sh BUILD
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-sample-folder-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -m 0755 "$work/target" "$work/out"
ln -s "$work/target" "$work/out/runtime"
output=$(env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen \
  bash "$root/samples/date/show" --build "$build" "$work/out" 2>&1)
status=$?
failures=0
if [[ $status -eq 0 ]] || ! grep -q "is not a folder of this user" <<<"$output"; then
  echo "FAIL: the planted runtime link was not refused (status $status): $output"
  failures=1
fi
if [[ $(stat -c %a "$work/target") != 755 ]]; then
  echo "FAIL: the link's target became $(stat -c %a "$work/target")"
  failures=1
fi
[[ $failures -eq 0 ]] && echo "samples/date/show: a planted runtime folder is refused"
exit "$failures"
