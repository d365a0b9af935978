# The Linux screen's two ways onto an X server, read back pixel by pixel: the
# window surface, and OpenGL through Mesa's software renderer standing in for
# a graphics processor (test_host's SdlScreen cases, on a private Xvfb).
source "$(dirname "$0")/lib.sh"
xvfb_begin screen_paths 640x480x24
LUMIO_SCREEN_TEST_DISPLAY="$DISPLAY" "$LUMIO_BUILD_DIR/tests/test_host" --gtest_filter='*SdlScreen*' >"$TEST_DIR/out.txt" 2>&1 ||
    { cat "$TEST_DIR/out.txt" >&2; fail "the screen's paths do not show the frame's colours"; }
grep -q "SKIPPED" "$TEST_DIR/out.txt" && { cat "$TEST_DIR/out.txt" >&2; fail "the screen tests were skipped"; }
echo "ok: window surface and OpenGL show every value's colour, after new frames and new colours"
