# Setup over an earlier release: the saver's key exists, so "Load Preset
# Displays" may be switched off; a display kept in the registry becomes a
# settings file (and leaves the registry), a settings file left beside the
# program joins the settings folder, and nothing of them is lost.
source "$(dirname "$0")/lib.sh"
wine_begin setup_upgrade 1024x768x24
source "$(dirname "$0")/sheet.sh"
source "$(dirname "$0")/setup.sh"
make_dist
OLD_DIR="$WINEPREFIX/drive_c/Lumio"
mkdir -p "$OLD_DIR"
cp "$LUMIO_SOURCE_DIR/tests/wine/effect_over_bezier.LUM" "$OLD_DIR/Mine.LUM"
wine reg add "$SAVER_KEY" /v LumioDir /t REG_SZ /d 'C:\Lumio' /f >/dev/null 2>&1
wine reg add "$SAVER_KEY\\Saved\\Old One\\Modules\\Bezier" /v Control4 /t REG_BINARY /d 09000000 /f >/dev/null 2>&1

open_wizard upgrade
on_page 0
expect_eq "$(drv text "$page" 1100)" 'C:\Lumio' "the earlier release's folder is offered"
wiz press "$wizard" next
on_page 1
expect_eq "$(drv state "$page" 1061)" "1 1 1" "over an earlier release the presets may be left out"
drv click "$page" 1061
for i in 2 3; do
    wiz press "$wizard" next
    on_page "$i"
done
install_on_page3 upgrade
finish_wizard upgrade

[ -f "$OLD_DIR/Settings/Old One.LUM" ] || fail "the registry display did not become a file"
grep -qi '^\[Bezier' "$OLD_DIR/Settings/Old One.LUM" || fail "the converted display holds no Bezier"
! wine reg query "$SAVER_KEY\\Saved\\Old One" >/dev/null 2>&1 || fail "the converted display stayed in the registry"
echo "ok: a display kept in the registry is a settings file now"
[ -f "$OLD_DIR/Settings/Mine.LUM" ] && [ ! -e "$OLD_DIR/Mine.LUM" ] || fail "the file beside the program was not moved"
cmp -s "$OLD_DIR/Settings/Mine.LUM" "$LUMIO_SOURCE_DIR/tests/wine/effect_over_bezier.LUM" || fail "the moved file changed"
echo "ok: a settings file beside the program joined the settings folder unchanged"
[ ! -e "$OLD_DIR/Settings/Preset.LUM" ] || fail "the presets were loaded though switched off"
echo "ok: the presets switched off were not loaded"
