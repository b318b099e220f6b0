#!/usr/bin/env bash
# Serves build-web/ on 127.0.0.1 (port 8015, or the first argument) and prints the address.
set -euo pipefail
cd "$(dirname "$0")/../build-web"
port=${1:-8015}
echo "Relic Skirmish: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1
