# `lumio FILE.LUM` stopped by SIGTERM at any moment of its life (50 trials,
# from its first instructions to its running picture) ends within 500 ms (the
# watchdog's 400 ms and the restore; the check allows 1 s for a loaded
# machine) and leaves "Active" as it was; SIGINT and SIGHUP do the same.
source "$(dirname "$0")/lib.sh"
xvfb_begin try_out_signals 640x480x24
"$LUMIO_BIN" list >/dev/null # a settings folder with the factory displays
cp "$XDG_DATA_HOME/lumio/Saved/[D] Plasma.LUM" "$TEST_DIR/mine.LUM"
template="$TEST_DIR/template"
mkdir -p "$template"
cp -a "$XDG_CONFIG_HOME" "$template/config"
cp -a "$XDG_DATA_HOME" "$template/data"
before="$(saver_value "$XDG_CONFIG_HOME" Active)"
[ -n "$before" ] || fail "no Active display to keep"

# trial N SIGNAL DELAY_MS: a try-out in settings of its own, stopped after
# DELAY_MS; prints "N took_ms exit_code active test_file_left record_left".
trial() {
    local n="$1" sig="$2" delay="$3" dir="$TEST_DIR/trial$1" pid began took code=0
    cp -a "$template" "$dir"
    # Its own displays folder too (the settings name it).
    sed -i "s|$XDG_DATA_HOME|$dir/data|g" "$dir/config/lumio/settings.reg"
    XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" "$LUMIO_BIN" "$TEST_DIR/mine.LUM" \
        >"$dir/out.txt" 2>&1 &
    pid=$!
    sleep "$(printf '0.%03d' "$delay")"
    began=$(now_ms)
    kill -"$sig" "$pid" 2>/dev/null || true
    gone_within "$pid" 3000 || { kill -KILL "$pid"; echo "$n hung"; return; }
    took=$(( $(now_ms) - began ))
    wait "$pid" || code=$?
    echo "$n $took $code $(saver_value "$dir/config" Active | tr ' ' _)" \
        "$([ -e "$dir/data/lumio/Saved/Testing Current Settings.LUM" ] && echo left || echo gone)" \
        "$(saver_value "$dir/config" ActiveBeforeTest | grep -q . && echo kept || echo none)"
}

# 50 SIGTERMs spread over the first 1.5 s, eight at a time; a few SIGINTs and SIGHUPs.
results="$TEST_DIR/results.txt"
: >"$results"
n=0
running=()
for sig in $(for i in $(seq 1 50); do echo TERM; done) INT INT INT HUP HUP HUP; do
    n=$((n + 1))
    trial "$n" "$sig" $(( RANDOM % 1500 )) >>"$results" &
    running+=($!)
    if [ ${#running[@]} -eq 8 ]; then wait "${running[@]}"; running=(); fi
done
[ ${#running[@]} -eq 0 ] || wait "${running[@]}"
[ "$(wc -l <"$results")" -eq "$n" ] || fail "trials missing: $(cat "$results")"
! grep -q hung "$results" || fail "a try-out did not end: $(grep hung "$results")"
worst=0
while read -r id took code active file record; do
    [ "$code" = 0 ] || [ "$code" = 143 ] || [ "$code" = 130 ] || [ "$code" = 129 ] ||
        fail "trial $id ended with $code: $(cat "$TEST_DIR/trial$id/out.txt")"
    [ "$active" = "${before// /_}" ] || fail "trial $id left \"Active\" as '$active'"
    [ "$file" = gone ] || fail "trial $id left the test display behind"
    [ "$record" = none ] || fail "trial $id left its record of \"Active\" behind"
    [ "$took" -le 1000 ] || fail "trial $id took $took ms to end"
    [ "$took" -le "$worst" ] || worst=$took
done <"$results"
# An exit code of 128 + the signal means the signal came before the program
# could take it (the process was still starting); nothing had changed then.
echo "ok: $n try-outs stopped at random moments all left \"Active\" as it was (slowest end $worst ms," \
    "$(awk '$3 == 0' "$results" | wc -l) of them ended by the program itself)"
