/*
 * Checks that product and structure versions land as registry values under each product's own key,
 * by writing through the store functions and reading back from an in-memory settings tree.
 */
#include <gtest/gtest.h>

#include "platform/memory_settings_store.h"
#include "store/product_version.h"

namespace lumio {
namespace {

class ProductVersionValues : public ::testing::Test {
protected:
    // The functions under test reach the tree through this installed pointer, so TearDown clears
    // it before the member store is destroyed.
    void SetUp() override { useSettingsStore(&store); }
    void TearDown() override { useSettingsStore(nullptr); }
    MemorySettingsStore store;
};

TEST_F(ProductVersionValues, WrittenAndReadUnderEachProductsKey) {
    EXPECT_EQ(writeProductVersion(kProductLumio, 2000, 1101), 1);
    RegValue v;
    // readInt32 accepts four-byte values of other types too, so the DWORD type has to be checked
    // on the raw value.
    ASSERT_EQ(store.getValue(RegRoot::CurrentUser, "Software\\Lumio", "Current Version", v), kRegOk);
    EXPECT_EQ(v.type, kRegDword);
    EXPECT_EQ(store.readInt32(RegRoot::CurrentUser, "Software\\Lumio", "Build"), 1101);

    EXPECT_EQ(readStructureVersion(kProductCompanion), 0); // absent
    EXPECT_EQ(writeStructureVersion(kProductCompanion), 1);
    EXPECT_EQ(readStructureVersion(kProductCompanion), 14);
    EXPECT_TRUE(store.keyExists(RegRoot::CurrentUser, "Software\\AuralisPro"));
    EXPECT_TRUE(productKey(kProductWinAmpPlugin).has_value());

    // Codes of the maker's other products name no key here: nothing is written.
    for (int32_t code : {0, 2, 8, 16, 3})
        EXPECT_EQ(writeProductVersion(code, 1, 1) + writeStructureVersion(code) + readStructureVersion(code), 0) << code;
}

} // namespace
} // namespace lumio
