# Other users for the tests that need one: XScreenSaver refuses to run hacks
# as root, and the two-user test needs a second user. Sourced by the tests.

# test_user NAME: prints the user to run as. As root: NAME, made when
# missing. As anyone else: themselves (nobody else can be become).
test_user() {
    if [ "$(id -u)" -ne 0 ]; then id -un; return 0; fi
    id -u "$1" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$1" >/dev/null
    echo "$1"
}

# user_command USER CMD...: fills COMMAND with CMD as USER, with the
# session's display and the environment of $USER_HOME (its own settings,
# data and runtime folders).
user_command() {
    local user="$1"; shift
    COMMAND=(env -i "HOME=$USER_HOME" "DISPLAY=$DISPLAY" "PATH=/usr/bin:/bin" "SDL_AUDIODRIVER=dummy"
        "XDG_RUNTIME_DIR=$USER_HOME/runtime" "XDG_CONFIG_HOME=$USER_HOME/config" "XDG_DATA_HOME=$USER_HOME/data"
        "ASAN_OPTIONS=${ASAN_OPTIONS:-}" "$@")
    # setpriv becomes the user in place (no process between), so signals reach CMD itself.
    [ "$user" = "$(id -un)" ] ||
        COMMAND=(setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups "${COMMAND[@]}")
}
# as_user USER CMD...: runs it. Started in the background, `"${COMMAND[@]}" &`
# after user_command gives the process itself in $!.
as_user() {
    user_command "$@"
    "${COMMAND[@]}"
}

# user_home USER DIR: a home for USER in DIR (owned by it), reachable by it.
user_home() {
    mkdir -p "$2/runtime" "$2/config" "$2/data"
    chmod 700 "$2/runtime"
    chmod 755 "$(dirname "$2")"
    chown -R "$1" "$2"
    USER_HOME="$2"
}

# reachable USER PATH: whether USER can run PATH (every folder above it open to it).
reachable() { as_user "$1" test -x "$2"; }

# live_pids USER NAME: the running (not zombie) processes of USER named NAME.
live_pids() { ps -u "$1" -o pid=,stat=,comm= | awk -v n="$2" '$3 == n && $2 !~ /^Z/ { print $1 }'; }
