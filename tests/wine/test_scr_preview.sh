# LUMIO.SCR /p and /l: a child "Preview" window inside the host window, ending
# with the host; bad handles and unknown letters end the process with -1.
source "$(dirname "$0")/lib.sh"
wine_begin scr_preview
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
EXIT_INVALID=255 # -1 as the host system sees it

# start_host NAME: a test host window; $host is its handle.
start_host() {
    local out="$TEST_DIR/$1.host"
    wine "$LUMIO_WIN_BIN/winprogs/wintool.exe" host 60000 >"$out" 2>/dev/null &
    for _ in $(seq 1 200); do [ -s "$out" ] && break; sleep 0.1; done
    host="$(tr -d '\r' <"$out" | head -n1)"
    [ -n "$host" ] || fail "$1: no host window"
}

# Every spelling of the switch starts the same preview.
n=0
for form in "/p %s" "/P%s" "-p %s" "p %s" "/l %s" "/L%s"; do
    n=$((n + 1))
    start_host "h$n"
    # shellcheck disable=SC2059
    args="$(printf -- "$form" "$host")"
    # shellcheck disable=SC2086
    start_win "$TEST_DIR/p$n.rc" 60 "$SCR" $args
    child="$(wait_window 30 WindowsScreenSaverClass Preview "$host")" || fail "'$args': no Preview child in the host"
    IFS='|' read -r cls title rect parent owner visible <<<"$(wintool info "$child")"
    expect_eq "$cls|$title|$parent|$visible" "WindowsScreenSaverClass|Preview|$host|1" "'$args' runs as a child of the host"
    if [ "$n" = 1 ]; then
        # It fills the host's client area and is no full-screen saver.
        read -r l t r b <<<"$rect"
        IFS='|' read -r _ _ hrect _ _ _ <<<"$(wintool info "$host")"
        read -r hl ht hr hb <<<"$hrect"
        [ "$l" -ge "$hl" ] && [ "$r" -le "$hr" ] && [ "$t" -ge "$ht" ] && [ "$b" -le "$hb" ] ||
            fail "preview $rect outside its host $hrect"
        [ $((r - l)) -gt 200 ] && [ $((b - t)) -gt 150 ] || fail "preview $rect does not fill its host $hrect"
        echo "ok: the preview lies inside its host"
        wintool find WindowsScreenSaverClass "Screen Saver" >/dev/null && fail "a preview made a full-screen window"
        # Its run is live and counted as a saver, but not as a full-screen one.
        for _ in $(seq 1 50); do
            seen="$(wine "$LUMIO_WIN_BIN/winprogs/publisher.exe" --dump 2>/dev/null | tr -d '\r')"
            grep -q 'displayName=.' <<<"$seen" && break
            sleep 0.2
        done
        grep -q 'displayName=.' <<<"$seen" || fail "the preview's run loaded no display"
        expect_eq "$(grep -o 'saverCount=[^ ]*' <<<"$seen") $(grep -o 'fullScreenCount=[^ ]*' <<<"$seen")" \
            "saverCount=1 fullScreenCount=0" "the preview counts as a saver, not a full-screen one"
        # Input reaching a preview is not a reason to end it.
        xdotool mousemove 100 100 click 1 key space
        sleep 1
        [ ! -f "$TEST_DIR/p$n.rc" ] || fail "input ended the preview"
        echo "ok: input does not end a preview"
    fi
    wintool close "$host"
    expect_eq "$(wait_rc "$TEST_DIR/p$n.rc" 20)" 0 "'$args' ends with 0 when its host goes"
done

# Handles that are not windows, and letters that mean nothing.
for args in "/p 0" "/p 999999" "/p" "/p abc" "/l 18446744073709551621" "/x" "/1" "/a 0"; do
    # shellcheck disable=SC2086
    expect_eq "$(run_win 30 "$SCR" $args)" "$EXIT_INVALID" "'$args' exits with -1"
done
