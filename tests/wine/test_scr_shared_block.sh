# The shared block is one section for every process: a publisher's levels and
# texts reach other processes, the saver joins an existing block without
# clearing it, and refuses a block of another version.
source "$(dirname "$0")/lib.sh"
wine_begin scr_shared_block
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
PUB="$LUMIO_WIN_BIN/winprogs/publisher.exe"

publisher() { wine "$PUB" "$@" 2>/dev/null | tr -d '\r'; }
# hold NAME MS ARGS...: a publisher that keeps the block mapped in the
# background until MS ms pass or release NAME is called.
hold() {
    local name="$1" ms="$2"; shift 2
    local out="$TEST_DIR/$name.out"
    wine "$PUB" "$@" --hold "$ms" --until "Z:$TEST_DIR/$name.stop" >"$out" 2>/dev/null &
    HOLD_PID=$!
    for _ in $(seq 1 200); do grep -q ready "$out" 2>/dev/null && return 0; sleep 0.1; done
    fail "publisher $name did not get ready"
}
release() { touch "$TEST_DIR/$1.stop"; wait "$HOLD_PID" || true; }
field() { grep -o "$1=[^ ]*" <<<"$2" | head -n1 | cut -d= -f2-; }

# A publisher creates the block; a second process sees what it wrote.
hold levels 60000 --levels 0.5 0.25 --bands 0.125 --track Artist Title Album --running 1 --signal
seen="$(publisher --dump)"
expect_eq "$(field existed "$seen")" 1 "the second process opens the existing section"
expect_eq "$(field size "$seen") $(field version "$seen")" "5206 14" "size and version stamped by the creator"
expect_eq "$(field levels "$seen") $(field bands "$seen")" "0.5,0.25 0.125" "levels and bands cross processes"
expect_eq "$(field track "$seen")" "Artist|Title|Album" "track texts cross processes"
expect_eq "$(field running "$seen")" 1 "companionRunning crosses processes"

# The saver joins the same block: it keeps the publisher's data and writes its
# own version pair.
start_win "$TEST_DIR/saver.rc" 60 "$SCR" /s
wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window"
seen="$(publisher --request reload --dump)"
expect_eq "$(field saver "$seen")" "2000.1101" "the saver wrote its version pair"
expect_eq "$(field levels "$seen") $(field track "$seen")" "0.5,0.25 Artist|Title|Album" "the saver did not clear an existing block"
expect_eq "$(field reload "$seen")" 1 "requests written by one process stay for the others"
xdotool key space
expect_eq "$(wait_rc "$TEST_DIR/saver.rc" 20)" 0 "the saver ends with 0"
seen="$(publisher --dump)"
expect_eq "$(field saverCount "$seen") $(field fullScreenCount "$seen")" "0 0" "the ended saver counted itself out"
release levels

# With nobody holding it the section is gone, and the next opener starts from zero.
seen="$(publisher --dump)"
expect_eq "$(field existed "$seen") $(field levels "$seen") $(field track "$seen")" "0 0,0 ||" "the last close removed the block"

# A block of another structure version under the same name: the saver refuses
# to start and shows nothing.
hold old 60000 --version 13
expect_eq "$(run_win 30 "$SCR" /s)" 255 "a version-13 block makes /s exit with -1"
seen="$(publisher --dump)"
expect_eq "$(field version "$seen") $(field saver "$seen")" "13 0.0" "the foreign block was left untouched"
release old
