# Sourced by test.sh: a throw-away PostgreSQL 15 cluster on a free port, owned by a non-root user
# (initdb refuses root). Sets VTX_TEST_PGHOST, VTX_TEST_PGPORT and VTX_TEST_PGUSER.

pg_bin=/usr/lib/postgresql/15/bin

pg_free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

pg_as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u vtxpgtest -- "$@"
    else
        "$@"
    fi
}

pg_cluster_start() {
    if [[ $(id -u) -eq 0 ]] && ! id vtxpgtest >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin vtxpgtest
    fi
    pg_dir=$(mktemp -d /tmp/vtx-pg-XXXXXX)
    [[ $(id -u) -eq 0 ]] && chown vtxpgtest "$pg_dir"
    VTX_TEST_PGPORT=$(pg_free_port)
    pg_as_owner "$pg_bin/initdb" -D "$pg_dir/data" -U vtx -A trust -E UTF8 --locale=C.UTF-8 >"$pg_dir/initdb.log" 2>&1 ||
        { cat "$pg_dir/initdb.log"; return 1; }
    pg_as_owner "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
        -o "-p $VTX_TEST_PGPORT -k $pg_dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start \
        >/dev/null || { cat "$pg_dir/server.log"; return 1; }
    export VTX_TEST_PGHOST=127.0.0.1 VTX_TEST_PGPORT VTX_TEST_PGUSER=vtx VTX_TEST_PGSOCKET="$pg_dir"
    echo "PostgreSQL test cluster on 127.0.0.1:$VTX_TEST_PGPORT"
}

pg_cluster_stop() {
    [[ -n "${pg_dir:-}" && -d "$pg_dir" ]] || return 0
    pg_as_owner "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pg_dir"
    pg_dir=""
}
