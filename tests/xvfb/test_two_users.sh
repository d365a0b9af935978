# Two users run lumio side by side on one screen: each has a shared block of
# its own, which its own publisher finds.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/users.sh"
[ "$(id -u)" -eq 0 ] || id -u lumio-test2 >/dev/null 2>&1 ||
    { echo "SKIP: a second user is needed, and only root may make one"; exit 77; }
xvfb_begin two_users 640x480x24
chmod 755 "$TEST_DIR"
first="$(id -un)"
second="$(test_user lumio-test2)"
[ "$first" != "$second" ] || { echo "SKIP: no second user to run as"; exit 77; }
PUBLISHER="$LUMIO_BUILD_DIR/lumio-publisher"

pids=()
for user in "$first" "$second"; do
    user_home "$user" "$TEST_DIR/users/$user"
    reachable "$user" "$LUMIO_BIN" || { echo "SKIP: $user cannot reach $LUMIO_BIN"; exit 77; }
    user_command "$user" "$LUMIO_BIN" --display "[D] Bezier"
    "${COMMAND[@]}" >"$TEST_DIR/$user.out" 2>&1 &
    pids+=($!)
    EXTRA_PIDS+=($!)
done
sleep 2
for i in 0 1; do
    user=$([ $i = 0 ] && echo "$first" || echo "$second")
    kill -0 "${pids[$i]}" 2>/dev/null || fail "$user's lumio did not keep running: $(cat "$TEST_DIR/$user.out")"
    USER_HOME="$TEST_DIR/users/$user"
    seen="$(as_user "$user" "$PUBLISHER" --dump)" || fail "$user's publisher found no block"
    grep -q "saverCount=1 " <<<"$seen" || fail "$user's block does not count its one saver: $seen"
    echo "ok: $user's lumio runs, and its publisher finds its block ($(grep -o 'saverCount=[0-9]*' <<<"$seen"))"
done
for i in 0 1; do
    kill -TERM "${pids[$i]}"
    wait_exit "${pids[$i]}" 5
    expect_eq "$EXIT_CODE" 0 "lumio $((i + 1)) ends with 0"
done
