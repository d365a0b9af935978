// The Linux halves of the Wine exchange tests (tests/wine/test_store_*.sh):
// they write what Windows is to read, and read what Windows wrote. Without
// the folder of the exchange in the environment they have nothing to do.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "platform/posix/reg_file.h"
#include "platform/posix/reg_file_store.h"
#include "store/display.h"
#include "store/settings.h"

namespace lumio {
namespace {

// Null when the variable is not set; the tests that write check this first and skip themselves.
const char* exchangeDir() { return std::getenv("LUMIO_EXCHANGE_DIR"); }

TEST(WineExchange, WritesDisplaysForWindows) {
    if (!exchangeDir()) GTEST_SKIP() << "run by the Wine tests";
    MemorySettingsStore store;
    useSettingsStore(&store);
    // A value can be written only under an existing key, so the saver key is created before
    // LumioSav is set.
    CreateSaverKey();
    const std::string folder = joinPath(exchangeDir(), "linux");
    ASSERT_TRUE(createFolders(folder));
    SetSaverString("LumioSav", folder);
    Display d;
    StartDisplayStore(d); // the 18 factory displays

    // And displays that use every part of the format.
    freeAllModules(d.modules);
    // Bezier is added twice so that the saved display holds two modules of the same kind.
    for (int kind : {kKindBezier, kKindBezier, kKindStar, kKindBitmap}) addModule(d.modules, kind);
    ModuleContext& star = *d.modules.first(kKindStar);
    for (ControlSlot& c : star.controls)
        if (c.defined) {
            c.source = kSourceOscSlow;
            c.rangeLo = c.absMin;
        }
    // A Windows path in short form, kept as plain text: its backslashes and tildes have to reach
    // the file unchanged.
    copyBounded(d.modules.first(kKindBitmap)->imagePath, "C:\\PROGRA~1\\LUMIO~1\\PICTUR~1\\A~1.BMP");
    PaletteEngine& e = d.palette();
    e.channelEffect = {ChannelEffect::Custom, ChannelEffect::Fade, ChannelEffect::Custom, 0};
    // Each channel follows its own formula, so swapped or shifted channels would show. The cast
    // wraps the second one: i = 86 gives 258 and stores 2.
    for (int i = 0; i < gfx::kLogicalEntries; ++i) e.customPalette[i] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 1};
    e.controls[PaletteParameter::Direction][2] = {kSourceOscillate, -2, -3, 3, 5, 1, 0, -3, 3, 7, 0.5f};
    d.clearFirst = 0;
    ASSERT_TRUE(SaveDisplay("Everything ~1", d));

    // The same Display is used again, so its modules are cleared before the sequence is built.
    freeAllModules(d.modules);
    addModule(d.modules, kKindSequencer);
    addModule(d.modules, kKindRandom);
    // Each item changes different fields and leaves the others as they are after the resize. The
    // second one names the display saved just above.
    d.sequence.items.resize(3);
    copyBounded(d.sequence.items[0].name, "[D] Bezier");
    copyBounded(d.sequence.items[1].name, "Everything ~1");
    d.sequence.items[1].seconds = 45;
    d.sequence.items[2].clearFlag = 0;
    d.sequence.orderedPlay = 1;
    ASSERT_TRUE(SaveDisplay("Sequence", d));
    // The store is a local variable, so the global pointer is cleared before it goes out of scope.
    useSettingsStore(nullptr);
}

TEST(WineExchange, WritesSettingsForRegedit) {
    if (!exchangeDir()) GTEST_SKIP() << "run by the Wine tests";
    RegFileStore store(joinPath(exchangeDir(), "settings.reg"));
    const std::string key = saverKeyPath();
    // Creating the deepest key also creates the saver key above it, which the value writes below
    // depend on.
    ASSERT_EQ(store.createKey(RegRoot::CurrentUser, key + "\\Saved\\[R] Saved \"Sound\" Settings\\Palette"), kRegOk);
    store.writeString(RegRoot::CurrentUser, key, "Active", "[R] Saved \"Sound\" Settings");
    // The trailing backslash is escaped in the .reg text and stands right before the closing
    // quote; a reader must not take the two as an escaped quote.
    store.writeString(RegRoot::CurrentUser, key, "LumioSav", "C:\\Lumio\\Saved\\");
    store.writeInt32(RegRoot::CurrentUser, key, "Priority", kRegBinary, 64);
    store.writeInt32(RegRoot::CurrentUser, key, "Speed", kRegDword, 6);
    std::vector<uint8_t> custom(708);
    for (std::size_t i = 0; i < custom.size(); ++i) custom[i] = uint8_t(i);
    store.setValue(RegRoot::CurrentUser, key + "\\Saved\\[R] Saved \"Sound\" Settings\\Palette", "Custom", kRegBinary,
                   custom);
}

TEST(WineExchange, ReadsWhatRegeditExported) {
    const char* path = std::getenv("LUMIO_REG_EXPORT");
    if (!path) GTEST_SKIP() << "run by the Wine tests";
    auto bytes = readFile(path);
    ASSERT_TRUE(bytes);
    MemorySettingsStore ours, theirs;
    std::vector<std::string> warnings;
    parseRegFile(*bytes, theirs, warnings);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // This is the file left by WritesSettingsForRegedit, so that test has to run before the export
    // is made and read here.
    auto mine = readFile(joinPath(exchangeDir(), "settings.reg"));
    ASSERT_TRUE(mine);
    parseRegFile(*mine, ours, warnings);
    // Both trees go through the same formatter, so differences in header, encoding or line
    // wrapping of the export drop out and only the contents count.
    EXPECT_EQ(formatRegFile(theirs), formatRegFile(ours)) << "the same tree after a trip through regedit";
}

} // namespace
} // namespace lumio
