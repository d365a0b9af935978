# plugin_display FILE MODULES...: writes a display file of PlugIn modules
# (library names), with a palette that stays lit, for the tests that play
# plug-ins under Wine and under Xvfb.
plugin_display() {
    local file="$1" n=0 lib
    shift
    {
        printf '[Header]\r\nMagic=1107313153\r\nClearFirst=1\r\n'
        for lib in "$@"; do
            if [ "$n" = 0 ]; then printf '[PlugIn]\r\n'; else printf '[PlugIn%d]\r\n' "$n"; fi
            printf 'Used=1\r\nPluginPath=%s\r\n' "$lib"
            n=$((n + 1))
        done
        printf '[Palette]\r\nRedEffect=2\r\nGreenEffect=2\r\nBlueEffect=2\r\n'
    } >"$file"
}
