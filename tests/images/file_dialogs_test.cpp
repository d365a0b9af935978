// The file dialogs' filter lists, information text and starting folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "images/file_dialogs.h"
#include "images/filter_import.h"
#include "platform/memory_settings_store.h"
#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

TEST(FileDialogs, FilterListsWithAndWithoutGraphicsFilters) {
    EXPECT_EQ(SupportedImagePatterns({}), "");
    // The first 28 characters are just the description and its tab, enough to show which entry
    // leads the list.
    EXPECT_EQ(bitmapFilterList({}).substr(0, 28), "Bitmaps (*.bmp,*.dib,*.rle)\t") << "first without filters";
    EXPECT_EQ(bitmapFilterList({"jpg", "pcx"}),
              "Graphics files\t*.bmp;*.dib;*.rle;*.jpg;*.pcx;\t"
              "Bitmaps (*.bmp,*.dib,*.rle)\t*.BMP;*.DIB;*.RLE\tAnimations (*.1)\t*.1\tAll files (*.*)\t *.*\t\t");
    EXPECT_EQ(plainFilterList("*.PAL"), "*.PAL\t *.PAL\tAll files (*.*)\t *.*\t\t");
    // Each tab becomes a zero byte, and the doubled one at the end closes the list. The length of
    // 5 is given because a string built from the literal alone would stop at the first zero.
    EXPECT_EQ(dialogFilterText("a\tb\t\t"), std::string("a\0b\0\0", 5));
    EXPECT_EQ(defaultExtension("*.LUM"), "LUM");
    EXPECT_EQ(imageInfoText(640, 480, 8), "640x480x8bpp");
}

TEST(FileDialogs, FilterExtensionsComeFromTheRegistryInOrder) {
    MemorySettingsStore store;
    const std::string key(kImportFiltersKey);
    store.createKey(RegRoot::LocalMachine, key + "\\JPEG Import");
    store.writeString(RegRoot::LocalMachine, key + "\\JPEG Import", "Extensions", "jpg");
    // This key has no Extensions value and must be passed over, which is why three keys give two
    // results.
    store.createKey(RegRoot::LocalMachine, key + "\\Empty");
    store.createKey(RegRoot::LocalMachine, key + "\\Long");
    store.writeString(RegRoot::LocalMachine, key + "\\Long", "Extensions", "abcdefghijklmnopqrstuvwxyz");
    const std::vector<std::string> ext = importFilterExtensions(store);
    ASSERT_EQ(ext.size(), 2u);
    EXPECT_EQ(ext[0], "jpg");
    EXPECT_EQ(ext[1].size(), 15u) << "at most 16 bytes with the terminator";
}

TEST(FileDialogs, StartsInTheLastFolderAndAFolderNameOpensIt) {
    TempFolder tmp;
    FileDialogMemory memory;
    // Until a choice is confirmed, the fallback folder is used; afterwards the confirmed folder
    // wins over it.
    EXPECT_EQ(memory.start("x.bmp", "C:\\WINDOWS").folder, "C:\\WINDOWS");
    memory.confirmed("/pictures");
    const FileDialogMemory::Start s = memory.start("x.bmp", "C:\\WINDOWS");
    EXPECT_EQ(s.folder, "/pictures");
    EXPECT_EQ(s.fileName, "x.bmp");
    std::filesystem::create_directories(tmp.path("pics"));
    // An existing folder given as the name beats even the remembered folder, and the file name is
    // then left blank.
    const FileDialogMemory::Start d = memory.start(tmp.path("pics"), "C:\\WINDOWS");
    EXPECT_EQ(d.folder, tmp.path("pics"));
    EXPECT_EQ(d.fileName, "");
}

} // namespace
} // namespace lumio
