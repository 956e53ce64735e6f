#!/usr/bin/env bash
# Sets up and runs the system on the embedded default database: packages, build, the central database
# "Vortanex" in the data folder (created with a demo plant when it does not exist yet), then its summary; the
# terminal set up as a plant's new one, whose first start offers the total synchronisation that fills its lists.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
cmake --preset default >/dev/null
cmake --build --preset default

vtxdb=build/tools/vtxdb/vtxdb
"$vtxdb" init Vortanex --demo --if-missing
"$vtxdb" summary Vortanex
"$vtxdb" demo-terminal
exec build/fieldclient/program/KivoVTX "$@"
