# Debian's XScreenSaver for the tests that run lumio under it, as a user
# other than root (it refuses to run programs as root). Sourced after lib.sh
# and users.sh, once xvfb_begin made the test's folder and display.

# xscreensaver_user NAME: installs XScreenSaver when missing (as root; else
# the test is skipped) and sets `user` (NAME when root) with its home.
xscreensaver_user() {
    if ! command -v xscreensaver >/dev/null; then
        [ "$(id -u)" -eq 0 ] || { echo "SKIP: XScreenSaver is not installed, and only root may install it"; exit 77; }
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q xscreensaver >/dev/null ||
            fail "XScreenSaver could not be installed"
    fi
    chmod 755 "$TEST_DIR"
    user="$(test_user "$1")"
    user_home "$user" "$TEST_DIR/users/$user"
    reachable "$user" "$LUMIO_BIN" || { echo "SKIP: $user cannot reach $LUMIO_BIN"; exit 77; }
}

# start_xscreensaver PROGRAMS_LINE: XScreenSaver with that one program,
# chosen as the README says (mode one, selected its index 0), never blanking
# by itself; its log in $TEST_DIR/xscreensaver.log, its process in XS_PID.
XS_PID=""
start_xscreensaver() {
    cat >"$USER_HOME/.xscreensaver" <<XS
mode: one
selected: 0
timeout: 24:00:00
lock: False
fade: False
unfade: False
splash: False
verbose: True
programs: $1 \\n
XS
    chown "$user" "$USER_HOME/.xscreensaver"
    user_command "$user" xscreensaver --no-splash
    "${COMMAND[@]}" >>"$TEST_DIR/xscreensaver.log" 2>&1 &
    XS_PID=$!
    EXTRA_PIDS+=("$XS_PID")
    local _
    for _ in $(seq 1 100); do as_user "$user" xscreensaver-command -version >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "XScreenSaver does not answer: $(tail -5 "$TEST_DIR/xscreensaver.log")"
}

stop_xscreensaver() {
    as_user "$user" xscreensaver-command -exit >/dev/null 2>&1 || true
    gone_within "$XS_PID" 5000 || kill "$XS_PID" 2>/dev/null || true
    wait "$XS_PID" 2>/dev/null || true
}
