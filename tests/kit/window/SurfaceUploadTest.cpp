// Frames sent to SDL surfaces of the layouts a window may have: only the
// changed parts go, and the surface then holds the whole frame converted.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/window/SurfaceUpload.h"

namespace kit::window::surface_upload_test {

constexpr int kW = 64, kH = 48, kStride = kW * 4 + 16;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

std::vector<std::uint8_t> patternFrame() {
    std::vector<std::uint8_t> f(std::size_t(kStride) * kH, 0xAB);  // padding that must not matter
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(f.data() + std::size_t(y) * kStride);
        for (int x = 0; x < kW; ++x) row[x] = 0xFF000000u | std::uint32_t(x * 4) << 16 | std::uint32_t(y * 5) << 8 | 0x40;
    }
    return f;
}

// Whether the surface shows the frame as its format can: both read back as
// ARGB8888, so bits a format does not use (the X of XRGB) do not count.
::testing::AssertionResult holds(SDL_Surface& s, const std::vector<std::uint8_t>& frame) {
    const Uint32 argb = SDL_PIXELFORMAT_ARGB8888;
    std::vector<std::uint8_t> converted(std::size_t(s.pitch) * std::size_t(s.h));
    std::vector<std::uint8_t> want(std::size_t(kW) * kH * 4), got(want.size());
    if (SDL_ConvertPixels(kW, kH, argb, frame.data(), kStride, s.format->format, converted.data(), s.pitch) != 0 ||
        SDL_ConvertPixels(kW, kH, s.format->format, converted.data(), s.pitch, argb, want.data(), kW * 4) != 0 ||
        SDL_ConvertPixels(kW, kH, s.format->format, s.pixels, s.pitch, argb, got.data(), kW * 4) != 0)
        return ::testing::AssertionFailure() << SDL_GetError();
    for (int y = 0; y < kH; ++y) {
        const std::size_t at = std::size_t(y) * kW * 4;
        if (std::memcmp(got.data() + at, want.data() + at, std::size_t(kW) * 4) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    }
    return ::testing::AssertionSuccess();
}

TEST(SurfaceUploadTest, SendsOnlyWhatChangedToEveryLayout) {
    const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB24,
                              SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGB565};
    for (Uint32 format : formats) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 0, format));
        ASSERT_TRUE(surface) << SDL_GetError();
        SurfaceUpload upload;
        auto frame = patternFrame();
        // A new surface gets everything, asked or not.
        EXPECT_EQ(upload.send(frame.data(), kStride, kW, kH, *surface, false), (std::vector<PixelRect>{{0, 0, kW, kH}}));
        EXPECT_TRUE(holds(*surface, frame));

        for (int y = 30; y < 35; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(frame.data() + std::size_t(y) * kStride);
            for (int x = 10; x < 20; ++x) row[x] = 0xFFFF00FF;
        }
        EXPECT_EQ(upload.send(frame.data(), kStride, kW, kH, *surface, false), (std::vector<PixelRect>{{10, 30, 10, 5}}));
        EXPECT_TRUE(holds(*surface, frame));
        EXPECT_TRUE(upload.send(frame.data(), kStride, kW, kH, *surface, false).empty());
        EXPECT_EQ(upload.send(frame.data(), kStride, kW, kH, *surface, true).size(), 1u);

        // Forgotten (the window went away): whole again.
        upload.forget();
        EXPECT_EQ(upload.send(frame.data(), kStride, kW, kH, *surface, false), (std::vector<PixelRect>{{0, 0, kW, kH}}));
    }
}

TEST(SurfaceUploadTest, ASmallerSurfaceGetsTheFramesTopLeft) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 0, SDL_PIXELFORMAT_RGB24));
    ASSERT_TRUE(surface);
    SurfaceUpload upload;
    const auto frame = patternFrame();
    EXPECT_EQ(upload.send(frame.data(), kStride, kW, kH, *surface, false), (std::vector<PixelRect>{{0, 0, 40, 20}}));
    EXPECT_TRUE(upload.send(nullptr, kStride, kW, kH, *surface, false).empty());
}

}  // namespace kit::window::surface_upload_test
