#!/usr/bin/env bash
# scripts/run on a fresh build folder builds the editor it starts and what
# that needs, and no test program, fuzz target or benchmark. The build only
# lists the commands the build tool would run, so the check is quick: cmake
# is wrapped for that, everything else is the script's.
# Also: an unknown name lists the editors and fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

REAL_CMAKE="$(command -v cmake)"
mkdir -p "$WORK/bin"
cat > "$WORK/bin/cmake" <<STUB
#!/usr/bin/env bash
# A build lists the commands the build tool would run for the target.
if [ "\$1" = "--build" ] && [ "\$3" = "--target" ]; then exec ninja -C "\$2" -t commands "\$4"; fi
exec "$REAL_CMAKE" "\$@"
STUB
chmod +x "$WORK/bin/cmake"

fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
PATH="$WORK/bin:$PATH" BUILD_DIR="$WORK/build" bash "$ROOT/scripts/run" "DSP QE305" > "$WORK/out" 2>&1 || status=$?
# Nothing was built, so starting the editor fails afterwards.
grep -q '^run: building "DSP QE305"' "$WORK/out" || { cat "$WORK/out"; fail "no line saying it builds"; }
grep -q -- '-o "apps/DSP QE305"' "$WORK/out" || { cat "$WORK/out"; fail "the editor is not built"; }
grep -q -- 'shell/CMakeFiles' "$WORK/out" || fail "what the editor needs is not built"
if grep -E -- '-o "?(tests|bench)/' "$WORK/out"; then fail "a test, fuzz target or benchmark is built"; fi
[ "$status" -ne 0 ] || fail "an editor that was not built cannot have started"

status=0
bash "$ROOT/scripts/run" "NoSuchEditor" > "$WORK/unknown" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown name ends with $status, not 2"
grep -q '"DSP827A2"' "$WORK/unknown" || { cat "$WORK/unknown"; fail "the editors are not listed"; }
echo "scripts/run builds only what it starts"
