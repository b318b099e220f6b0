#!/usr/bin/env bash
# Serves build-web/ on 127.0.0.1 (port 8015, or the first argument; 0 takes a free one) and
# prints the address. The build's compressed copies (.br, .gz) go to browsers that take them
# (scripts/web_serve.py).
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/web_serve.py build-web --port "${1:-8015}"
