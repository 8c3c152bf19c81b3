// The live instance and its host side, as the layers above reach them.
#include "PgeTestSupport.h"

#include "platform/PGEHost.h"

#include <cstdint>
#include <vector>

namespace {

// Checks that pgeInstance, pgeHost and pgeSerial follow the one engine instance: null or 0 before
// the first pgeCreate and after the last Release, and the same serial for each reference to one
// instance. The second test takes the host side from the same instance, opens its window with
// Initiate(), draws one cleared scene and reads the pixels back.
TEST(PgeLiveInstance, FoundWithoutTakingAReference) {
    ASSERT_EQ(PGE_Impl::Instance(), nullptr);
    EXPECT_EQ(pgeInstance(), nullptr);
    EXPECT_EQ(pgeHost(), nullptr);
    EXPECT_EQ(pgeSerial(), 0u);

    PGE* first = pgeCreate();
    EXPECT_EQ(pgeInstance(), first);
    EXPECT_EQ(pgeHost(), static_cast<PGEHost*>(PGE_Impl::Instance()));
    const unsigned serial = pgeSerial();
    EXPECT_NE(serial, 0u);
    PGE* second = pgeCreate();
    EXPECT_EQ(pgeSerial(), serial) << "a second reference holds the same instance";
    second->Release();
    first->Release();
    // The look-ups took no reference of their own, so the last release ended the instance.
    EXPECT_EQ(pgeInstance(), nullptr);
    EXPECT_EQ(pgeHost(), nullptr);
    EXPECT_EQ(pgeSerial(), 0u);

    PGE* fresh = pgeCreate();
    EXPECT_GT(pgeSerial(), serial) << "a new instance takes a new number";
    fresh->Release();
}

using PgeHostSide = pgetest::PgeFixture;

TEST_F(PgeHostSide, WindowAndBackBufferAreTheLiveInstances) {
    PGEHost* host = pgeHost();
    ASSERT_NE(host, nullptr);
    // The host exists before Initiate(), but its window opens only with that call.
    EXPECT_FALSE(host->GetWindow().IsOpen());
    Initiate();
    ASSERT_TRUE(host->GetWindow().IsOpen());
    EXPECT_EQ(static_cast<void*>(host->GetWindow().Native()), pge_->System_GetStateHwnd(PGE_HWND));

    ASSERT_TRUE(pge_->Gfx_BeginScene());
    pge_->Gfx_Clear(0xFF336699);
    pge_->Gfx_EndScene();
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(host->ReadBackBuffer(width, height, bgra));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    ASSERT_EQ(bgra.size(), static_cast<size_t>(width) * height * 4);
    // Looks at the first and last pixel. Bytes run blue, green, red, so 0xFF336699 reads back as
    // 0x99, 0x66, 0x33; the fourth byte is not compared.
    for (size_t at : {size_t{0}, bgra.size() - 4}) {
        EXPECT_EQ(bgra[at], 0x99) << at;
        EXPECT_EQ(bgra[at + 1], 0x66) << at;
        EXPECT_EQ(bgra[at + 2], 0x33) << at;
    }
}

} // namespace
