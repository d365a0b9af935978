# lumio's command line as a user meets it, without a screen: help for every
# command on standard output with exit code 0, --version anywhere, and
# refusals in one line on standard error with the documented exit codes.
source "$(dirname "$0")/lib.sh"
xvfb_begin command_line 640x480x24 --no-display

# run ARGS...: sets RC, OUT and ERR.
run() {
    RC=0
    "$LUMIO_BIN" "$@" >"$TEST_DIR/out.txt" 2>"$TEST_DIR/err.txt" || RC=$?
    OUT="$(cat "$TEST_DIR/out.txt")" ERR="$(cat "$TEST_DIR/err.txt")"
}

# Help: each command's usage line, its options and the exit codes.
while IFS='|' read -r args usage options; do
    # shellcheck disable=SC2086
    run $args
    expect_eq "$RC" 0 "lumio $args: exit code"
    [ -z "$ERR" ] || fail "lumio $args: said on standard error: $ERR"
    grep -qF "$usage" <<<"$OUT" || fail "lumio $args: no '$usage' in: $OUT"
    for o in $options Exit; do grep -qF -- "$o" <<<"$OUT" || fail "lumio $args: '$o' is not explained"; done
    grep -q "^  8  another display file" <<<"$OUT" || fail "lumio $args: the exit codes are incomplete"
    echo "ok: lumio $args explains $options"
done <<'CASES'
--help|usage: lumio [OPTION]|--fullscreen --root --window-id --display --fps --delay --install --visual F12 Delete
-h|usage: lumio [OPTION]|--root
help|usage: lumio [OPTION]|--root
--fullscreen --help|usage: lumio [OPTION]|--root
help render|usage: lumio render|--display --size --frames --every --seed --out --gif default
render --help|usage: lumio render|--gif
render --size 10x10 --help|usage: lumio render|--gif
list --help|usage: lumio list|Active
help list|usage: lumio list|Active
CASES

for args in "--version" "render --version" "list --version" "--root --version" "--bogus --version"; do
    # shellcheck disable=SC2086
    run $args
    expect_eq "$RC:$OUT" "0:lumio 2000.1101" "lumio $args"
done

# Refusals: one line, the exit code of bad arguments, nothing started.
while IFS='|' read -r args words; do
    # shellcheck disable=SC2086
    run $args
    expect_eq "$RC" 2 "lumio $args: exit code"
    expect_eq "$(wc -l <"$TEST_DIR/err.txt")" 1 "lumio $args: one line ($ERR)"
    grep -qF -- "$words" <<<"$ERR" || fail "lumio $args: '$words' not in: $ERR"
    [ -z "$OUT" ] || fail "lumio $args: printed $OUT"
done <<'CASES'
--bogus|unknown option --bogus
-window-id|needs a value
--root --fullscreen|exclude each other
help bogus|no command "bogus"
render --size 0x4 --out x|WIDTHxHEIGHT
render --frames|value is missing
render --out|value is missing
render --frames 0 --out x|bad value for --frames
render --bogus 1|unknown option --bogus
render|--out DIR or --gif FILE
list extra|takes no arguments
CASES
[ ! -e "$XDG_CONFIG_HOME/lumio" ] || fail "a refused command wrote settings"
echo "ok: the refusals left no settings behind"

# A file that is not there and a display that is not there: their own codes.
run /nonexistent/My.LUM
expect_eq "$RC" 3 "a display file that is not there"
run render --display "No Such" --out "$TEST_DIR/frames"
expect_eq "$RC" 3 "lumio render of a display that is not there"
# No screen: exit code 6 and what to do instead.
run --display "[D] Bezier"
expect_eq "$RC" 6 "the saver without a screen"
grep -q "lumio render" <<<"$ERR" || fail "no hint at lumio render: $ERR"
echo "ok: without a screen it suggests lumio render"
