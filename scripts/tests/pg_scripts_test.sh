#!/usr/bin/env bash
# scripts/pg-start and scripts/pg-stop in a folder where someone may have planted links or
# folders of their own: what pg-start did not make keeps its owner, mode and contents, the
# cluster starts only in a folder of its own, and pg-stop stops no cluster through a link.
# Exit 77 (skipped) without PostgreSQL 15.
#   scripts/tests/pg_scripts_test.sh
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=${CORVANE_PG_BIN:-/usr/lib/postgresql/15/bin}
[[ -x $bin/pg_ctl ]] || { echo "skipped: PostgreSQL 15 is not installed"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-pg-scripts-test.XXXXXX")
as_server=()
[[ $(id -u) -eq 0 ]] && as_server=(runuser -u postgres --)
chmod 0755 "$work"  # the postgres user reaches the folders below it
failures=0
cleanup() {
  local folder
  for folder in "$work"/*/; do
    CORVANE_PG_DIR=${folder%/} bash "$root/scripts/pg-stop" >/dev/null 2>&1 || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Owner, group, mode and the names inside, of the thing itself (never of a link's target).
state() { stat -c '%U:%G %a' -- "$1"; [[ -d $1 && ! -L $1 ]] && ls -A -- "$1"; }

# start NAME: runs pg-start on $work/NAME; its output is in $work/NAME.out.
start() {
  CORVANE_PG_DIR=$work/$1 CORVANE_PG_PORT=$((30000 + $$ % 10000)) \
    bash "$root/scripts/pg-start" >"$work/$1.out" 2>&1
}

# refused NAME TARGET: pg-start refuses $work/NAME and leaves TARGET as it was.
refused() {
  local name=$1 target=$2 before
  before=$(state "$target")
  if start "$name"; then
    fail "$name: pg-start ran; $(cat "$work/$name.out")"
  elif ! grep -q "pg-start: .*\(symbolic link\|another user\)" "$work/$name.out"; then
    fail "$name: refused without saying why: $(cat "$work/$name.out")"
  fi
  [[ $(state "$target") == "$before" ]] || fail "$name: $target was changed: '$before' became '$(state "$target")'"
}

# A private folder of this user that a link may point at, with a file inside.
private_target() {
  mkdir -m 0700 "$work/$1"
  echo secret >"$work/$1/inside"
  chmod 0600 "$work/$1/inside"
}

private_target target-folder
ln -s "$work/target-folder" "$work/link"
refused link "$work/target-folder"

private_target target-data
mkdir "$work/data-link"
ln -s "$work/target-data" "$work/data-link/data"
refused data-link "$work/target-data"

private_target target-socket
mkdir "$work/socket-link"
ln -s "$work/target-socket" "$work/socket-link/socket"
refused socket-link "$work/target-socket"

echo secret >"$work/target-file"
chmod 0644 "$work/target-file"
mkdir "$work/password-link"
ln -s "$work/target-file" "$work/password-link/password"
refused password-link "$work/target-file"

if [[ $(id -u) -eq 0 ]]; then
  other=$(id -u nobody 2>/dev/null || echo 65534)
  mkdir -m 0777 "$work/others"
  chown "$other:$other" "$work/others"
  refused others "$work/others"

  mkdir "$work/others-data"
  mkdir -m 0700 "$work/others-data/data"
  chown "$other:$other" "$work/others-data/data"
  refused others-data "$work/others-data/data"
fi

# A folder of this user made beforehand keeps its owner and mode; what the script makes inside
# belongs to the server's user.
mkdir -m 0711 "$work/started"
before=$(stat -c '%U:%G %a' "$work/started")
if start started; then
  [[ $(stat -c '%U:%G %a' "$work/started") == "$before" ]] ||
    fail "started: the folder became $(stat -c '%U:%G %a' "$work/started") (was $before)"
  server_user=$(id -un)
  [[ $(id -u) -eq 0 ]] && server_user=postgres
  for made in socket data server.log; do
    [[ $(stat -c %U "$work/started/$made") == "$server_user" ]] ||
      fail "started: $made belongs to $(stat -c %U "$work/started/$made"), not $server_user"
  done
  [[ $(stat -c '%U %a' "$work/started/password") == "$(id -un) 600" ]] ||
    fail "started: the password file is $(stat -c '%U %a' "$work/started/password")"
  # Run again on the running cluster: nothing is refused, nothing changes.
  start started || fail "started: a second run failed: $(cat "$work/started.out")"

  # pg-stop through a link to the running cluster's folder, or to its data, stops nothing.
  running() { (cd / && "${as_server[@]}" "$bin/pg_ctl" -D "$work/started/data" status >/dev/null 2>&1); }
  ln -s "$work/started" "$work/stop-link"
  mkdir "$work/stop-data-link"
  ln -s "$work/started/data" "$work/stop-data-link/data"
  for name in stop-link stop-data-link; do
    if CORVANE_PG_DIR=$work/$name bash "$root/scripts/pg-stop" >"$work/$name.out" 2>&1; then
      fail "$name: pg-stop ran through the link: $(cat "$work/$name.out")"
    fi
    running || fail "$name: the cluster was stopped through the link"
  done
else
  fail "started: pg-start failed in a folder of its own: $(cat "$work/started.out")"
fi

[[ $failures -eq 0 ]] && echo "pg-start, pg-stop: all cases passed"
exit $((failures > 0))
