# Builds the template Wine prefix once; every Wine test copies it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

mkdir -p "$LUMIO_WINE_WORK"
exec 9>"$LUMIO_WINE_WORK/prefix.lock"
flock 9
if [ -f "$WINE_TEMPLATE/.lumio-ready" ]; then
    echo "template prefix present"
    exit 0
fi
rm -rf "$WINE_TEMPLATE"
TEST_DIR="$(mktemp -d "$LUMIO_WINE_WORK/prefix-build.XXXXXX")"
export WINEPREFIX="$WINE_TEMPLATE"
trap wine_teardown EXIT
start_xvfb 1024x768x24
wine wineboot -i >/dev/null 2>&1
# A managed full-screen window closes at once and gets keyboard focus.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
touch "$WINE_TEMPLATE/.lumio-ready"
echo "template prefix built"
