/*
 * Draws both pictures with the canvas's shapes and text, then copies the finished canvas into a
 * video frame. Later shapes cover earlier ones, so the order of the drawing calls is part of the
 * picture. The background depends on nothing but the time passed in, so frames can be made in any
 * order.
 */
#include "DemoPictures.h"

#include "CCanvas.h"
#include "MediaFrames.h"

#include <cmath>

namespace {

// A BGRA frame of the canvas, opaque.
ComPtr<IVideoFrame> FrameOf(const CCanvas& canvas)
{
    ComPtr<IVideoFrame> frame = NewVideoFrame(CSP_BGRA, canvas.Width(), canvas.Height());
    BYTE* pixels = nullptr;
    frame->GetPlane(0, &pixels);
    const uint8_t* rgb = canvas.Pixels();
    // The canvas holds 3 bytes a pixel in the order red, green, blue; the frame takes 4, with blue
    // first and alpha last. Without a plane pointer nothing is copied.
    for (int i = 0; pixels && i < canvas.Width() * canvas.Height(); ++i) {
        pixels[4 * i + 0] = rgb[3 * i + 2];
        pixels[4 * i + 1] = rgb[3 * i + 1];
        pixels[4 * i + 2] = rgb[3 * i + 0];
        pixels[4 * i + 3] = 255;
    }
    return frame;
}

} // namespace

ComPtr<IVideoFrame> DemoBackground(double t)
{
    CCanvas canvas(kDemoWidth, kDemoHeight, Rgb{0, 0, 0});
    for (int y = 0; y < kDemoHeight; ++y) {
        // Runs from 0 at the top to just under 1 at the bottom; row 180 gives 0.5 and the colour
        // 70, 95, 120.
        const double f = static_cast<double>(y) / kDemoHeight;
        canvas.FillRect(0, y, kDemoWidth, 1,
                        Rgb{static_cast<uint8_t>(40 + 60 * f), static_cast<uint8_t>(70 + 50 * f),
                            static_cast<uint8_t>(140 - 40 * f)});
    }
    // Stripes move 40 pixels a second and wrap at their own spacing of 80, so the jump back every
    // 2 seconds does not show.
    const double drift = std::fmod(t * 40.0, 80.0);
    // Each stripe leans right by the picture's height, so the first starts that far outside the
    // left edge to cover the top left corner.
    for (double x = -kDemoHeight - 80 + drift; x < kDemoWidth; x += 80)
        canvas.Line(x, kDemoHeight, x + kDemoHeight, 0, 18, Rgb{70, 100, 150});
    for (int x = 0; x < kDemoWidth; x += 40)
        canvas.FillRect(x, 0, 1, kDemoHeight, Rgb{90, 110, 150});
    for (int y = 0; y < kDemoHeight; y += 40)
        canvas.FillRect(0, y, kDemoWidth, 1, Rgb{90, 110, 150});
    canvas.Text(16, kDemoHeight - 28, "ORBEL OVERLAY DEMO", Rgb{230, 230, 240}, 2);
    return FrameOf(canvas);
}

ComPtr<IVideoFrame> DemoOverlay()
{
    constexpr double c = kDemoOverlaySize / 2.0;
    CCanvas canvas(kDemoOverlaySize, kDemoOverlaySize, Rgb{0, 255, 0});
    canvas.Disc(c, c, 70, Rgb{255, 255, 255});
    // Smaller than the white disc beneath it, whose uncovered rim becomes the ring.
    canvas.Disc(c, c, 62, Rgb{230, 110, 30});
    canvas.Line(c, c + 40, c, c - 30, 12, Rgb{255, 255, 255});
    canvas.Line(c, c - 48, c - 24, c - 18, 10, Rgb{255, 255, 255});
    canvas.Line(c, c - 48, c + 24, c - 18, 10, Rgb{255, 255, 255});
    canvas.Text(static_cast<int>(c) - CCanvas::TextWidth("ORBEL", 2) / 2, static_cast<int>(c) + 44, "ORBEL",
                Rgb{60, 30, 10}, 2);
    return FrameOf(canvas);
}
