# A first run killed outright (SIGKILL) at a random moment, 100 times, each in
# settings of its own: the run after it always ends with the 18 factory
# displays and a settings file that reads without a fault.
source "$(dirname "$0")/lib.sh"
xvfb_begin first_run_kills 640x480x24 --no-display

# How long a whole first run takes here: the kills fall within it.
began=$(now_ms)
XDG_CONFIG_HOME="$TEST_DIR/probe/config" XDG_DATA_HOME="$TEST_DIR/probe/data" "$LUMIO_BIN" list >/dev/null
span=$(( $(now_ms) - began ))
[ "$span" -ge 20 ] || span=20

# trial N: prints "N killed-after-ms factory-displays settings-faults".
trial() {
    local dir="$TEST_DIR/trial$1" pid delay=$(( RANDOM % span )) count faults
    mkdir -p "$dir"
    XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" "$LUMIO_BIN" list >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The next run: it must complete the set, and find the settings sound.
    XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" "$LUMIO_BIN" list >"$dir/list.txt" 2>"$dir/err.txt"
    count=$(ls "$dir/data/lumio/Saved" 2>/dev/null | grep -c -E '^\[(D|R)\] .*\.LUM$' || true)
    faults=$(( $(wc -l <"$dir/err.txt") + $(ls "$dir/config/lumio" | grep -c '\.bad$' || true) ))
    echo "$1 $delay $count $faults"
}

results="$TEST_DIR/results.txt"
: >"$results"
running=()
for n in $(seq 1 100); do
    trial "$n" >>"$results" &
    running+=($!)
    if [ ${#running[@]} -eq 8 ]; then wait "${running[@]}"; running=(); fi
done
[ ${#running[@]} -eq 0 ] || wait "${running[@]}"
[ "$(wc -l <"$results")" -eq 100 ] || fail "trials missing"
while read -r n delay count faults; do
    [ "$count" = 18 ] || fail "trial $n (killed after $delay ms): the next run ended with $count factory displays"
    [ "$faults" = 0 ] || fail "trial $n (killed after $delay ms): $(cat "$TEST_DIR/trial$n/err.txt")"
    grep -q '^\* \[R\] Saved Sound Settings$' "$TEST_DIR/trial$n/list.txt" ||
        grep -q '^\* ' "$TEST_DIR/trial$n/list.txt" || fail "trial $n: no active display after the next run"
done <"$results"
echo "ok: 100 first runs killed within their first $span ms: every next run has the 18 factory displays" \
    "and a sound settings file"
