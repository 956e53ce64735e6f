#!/usr/bin/env bash
# Sets up and runs every test: packages, build, a throw-away PostgreSQL cluster, ctest.
# Extra arguments go to ctest (e.g. ./test.sh -R Filter).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
cmake --preset default >/dev/null
cmake --build --preset default

source scripts/pg-test-cluster.sh
trap pg_cluster_stop EXIT INT TERM
pg_cluster_start

ctest --preset default "$@"
