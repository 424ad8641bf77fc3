#!/usr/bin/env bash
# The layer check on a small tree of its own: a window naming one of the
# link's state words is reported at its line; the link itself, a comment and
# a longer name that only begins like one pass.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/include-layers"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/shell" "$tree/lineb/ui" "$tree/link"
printf 'void F()\n{\n    g_connectionMode = 1;\n}\n' > "$tree/shell/Form.cpp"
printf '// g_usbOpen is the link'"'"'s\nint g_usbOpenCount = 0;\nvoid G() { g_pUpgradeStatus = nullptr; }\n' \
  > "$tree/lineb/ui/Dialog.cpp"
printf 'void H() { g_usbOpen = 0; g_bulkTransferActive = 0; }\n' > "$tree/link/Link.cpp"
status=0
out="$(python3 "$script" "$tree")" || status=$?
want="shell/Form.cpp:3: names the link's state word g_connectionMode
lineb/ui/Dialog.cpp:3: names the link's state word g_pUpgradeStatus"
if [ "$status" -ne 1 ] || [ "$(sort <<< "$out")" != "$(sort <<< "$want")" ]; then
  echo "include-layers: status $status, reported:"
  echo "$out"
  echo "expected:"
  echo "$want"
  exit 1
fi
# A tree without breaches passes.
rm "$tree/shell/Form.cpp" "$tree/lineb/ui/Dialog.cpp"
python3 "$script" "$tree"
