# start_xvfb [WxHxD]: starts a private Xvfb and exports DISPLAY. Xvfb picks a
# free display itself (-displayfd), so parallel tests never race for a number.
# Sets XVFB_PID; the caller stops it. Sourced by the Wine and the Xvfb tests.
start_xvfb() {
    local geometry="${1:-1920x1080x24}" fdfile i
    fdfile="$(mktemp "${TEST_DIR:-/tmp}/xvfb-fd.XXXXXX")"
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for i in $(seq 1 100); do
        [ -s "$fdfile" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$fdfile" | tr -d '[:space:]')"
    for i in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}
