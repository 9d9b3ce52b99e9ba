#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL cluster: initdb and pg_ctl in a
# temporary folder, listening on 127.0.0.1 on a free port, as the postgres user
# when this script runs as root. The command finds the cluster's URL (its
# superuser, password included) in KORVA_TEST_PG_URL. The cluster is stopped and
# its folder removed when the command ends, whatever the outcome; the command's
# exit status is the script's.
#   scripts/with-pg-cluster.sh COMMAND [ARGUMENTS...]
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
  exit 2
fi

bindir="$(pg_config --bindir 2>/dev/null || true)"
if [ ! -x "$bindir/initdb" ]; then
  bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
fi
if [ ! -x "$bindir/initdb" ]; then
  echo "$0: initdb not found (install postgresql-15: scripts/install-deps.sh)" >&2
  exit 1
fi

dir="$(mktemp -d "${TMPDIR:-/tmp}/korva-pg.XXXXXX")"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root.
  chown postgres: "$dir"
  as_owner=(runuser -u postgres --)
fi

started=0
stop_cluster() {
  if [ "$started" -eq 1 ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap stop_cluster EXIT
trap 'exit 130' INT TERM

password="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)"
printf '%s\n' "$password" > "$dir/pwfile"
[ ${#as_owner[@]} -gt 0 ] && chown postgres: "$dir/pwfile"
"${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U korva_test --pwfile="$dir/pwfile" --auth-host=scram-sha-256 \
  --auth-local=peer -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log" >&2
  exit 1
}
rm -f "$dir/pwfile"

# A free port: nothing answers on it, and the server starts there.
for attempt in $(seq 1 20); do
  port=$((20000 + RANDOM % 40000))
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
  if "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null 2>&1; then
    started=1
    break
  fi
done
if [ "$started" -ne 1 ]; then
  echo "$0: the test cluster did not start" >&2
  cat "$dir/server.log" >&2 2>/dev/null || true
  exit 1
fi

export KORVA_TEST_PG_URL="postgresql://korva_test:$password@127.0.0.1:$port/postgres"
status=0
"$@" || status=$?
exit "$status"
