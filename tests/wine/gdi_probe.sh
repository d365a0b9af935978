# Shared by the GDI probe tests: run_probe NAME ARGS... runs winprogs/NAME.exe
# in this test's prefix, prints its output and leaves it in $out, its exit code in $rc.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

run_probe() {
    local name="$1"; shift
    local exe="$LUMIO_WIN_BIN/winprogs/$name.exe"
    [ -f "$exe" ] || fail "$name.exe not built"
    rc=0
    out="$(timeout 60 wine "$exe" "$@" | tr -d '\r')" || rc=$?
    echo "$out"
}
