// FFmpeg's overlay filter as the peer of ordinary mode on an I420 destination: the same
// opaque overlay placed at the same whole-pixel, even place over the same frame. Inside the
// overlay both give the same picture to within the colour conversions' rounding; outside
// it neither changes a byte. Linux only: the Windows build has no FFmpeg.
#include "VideoOverlayProbe.h"
#include "support/RealFrames.h"
#include "support/ScopedClass.h"

#include <orbel/MediaLibrary.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
}

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sizes and the place are even, so the overlay also covers whole chroma samples: (60, 48) in Y
// becomes (30, 24) in U and V, and 40 x 24 becomes 20 x 12. An odd place would make chroma samples
// straddle the edge, and the exact check outside the overlay would no longer hold.
constexpr int kWidth = 160, kHeight = 120, kOverlayWidth = 40, kOverlayHeight = 24, kLeft = 60, kTop = 48;

// The three planes of an I420 picture, each unpadded: Y, then U, then V.
struct I420 {
    std::vector<BYTE> oY, oU, oV;
};

// Ramps that differ by plane and direction, so that a swapped plane or a shifted row changes the
// values. Y stays within 40 to 189, U within 100 to 149 and V within 90 to 149, so no cast to BYTE
// wraps.
I420 SmoothPicture()
{
    // U and V have half the width and half the height: 80 x 60 = 4800 samples each, against 19200
    // for Y.
    I420 o{std::vector<BYTE>(kWidth * kHeight), std::vector<BYTE>(kWidth * kHeight / 4),
           std::vector<BYTE>(kWidth * kHeight / 4)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            o.oY[y * kWidth + x] = static_cast<BYTE>(40 + (x + 2 * y) % 150);
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            o.oU[y * kWidth / 2 + x] = static_cast<BYTE>(100 + x % 50);
            o.oV[y * kWidth / 2 + x] = static_cast<BYTE>(90 + y % 60);
        }
    return o;
}

std::vector<BYTE> OverlayPixels()
{
    std::vector<BYTE> o(kOverlayWidth * kOverlayHeight * 4);
    for (int y = 0; y < kOverlayHeight; ++y)
        for (int x = 0; x < kOverlayWidth; ++x) {
            BYTE* p = &o[(y * kOverlayWidth + x) * 4];
            // Blue rises to 30 + 4 * 39 = 186 and green falls to 200 - 5 * 23 = 85, both within a
            // byte. Alpha is 255 throughout, so inside the overlay nothing of the destination
            // should remain.
            p[0] = static_cast<BYTE>(30 + 4 * x), p[1] = static_cast<BYTE>(200 - 5 * y), p[2] = 120, p[3] = 255;
        }
    return o;
}

// Makes one entry of the list of open ends that the graph parser connects by name. The name is
// duplicated because avfilter_inout_free frees it together with the entry; freeing the head frees
// the entries chained through pNext as well.
AVFilterInOut* Link(const char* sName, AVFilterContext* pContext, AVFilterInOut* pNext)
{
    AVFilterInOut* pLink = avfilter_inout_alloc();
    pLink->name = av_strdup(sName);
    pLink->filter_ctx = pContext;
    pLink->pad_idx = 0;
    pLink->next = pNext;
    return pLink;
}

// The picture with the overlay put on it at (kLeft, kTop) by FFmpeg's overlay filter in
// yuv420; false when the graph cannot be made or run.
bool FfmpegOverlay(const I420& oPicture, const std::vector<BYTE>& oOverlay, I420& oResult)
{
    AVFilterGraph* pGraph = avfilter_graph_alloc();
    // Set before the first filter is added, as the graph's threading is fixed from then on.
    pGraph->nb_threads = 1;
    // Adds a buffer source that frames of the given size and format are fed into. When the filter
    // cannot be made the context stays null, which the check of bMade below picks up.
    const auto source = [&](const char* sName, int w, int h, const char* sFormat) {
        const std::string sArgs = "video_size=" + std::to_string(w) + "x" + std::to_string(h) + ":pix_fmt=" + sFormat +
                                  ":time_base=1/25:pixel_aspect=1/1";
        AVFilterContext* pContext = nullptr;
        avfilter_graph_create_filter(&pContext, avfilter_get_by_name("buffer"), sName, sArgs.c_str(), nullptr, pGraph);
        return pContext;
    };
    AVFilterContext* pDestination = source("dst", kWidth, kHeight, "yuv420p");
    AVFilterContext* pOverlay = source("ovl", kOverlayWidth, kOverlayHeight, "bgra");
    AVFilterContext* pSink = nullptr;
    avfilter_graph_create_filter(&pSink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, pGraph);
    bool bMade = pDestination && pOverlay && pSink;
    if (bMade) {
        // Named from the view of the existing filters: the outputs of the two sources feed the
        // chain's [dst] and [ovl], and the sink's input takes its [out].
        AVFilterInOut* pOutputs = Link("dst", pDestination, Link("ovl", pOverlay, nullptr));
        AVFilterInOut* pInputs = Link("out", pSink, nullptr);
        // The first label is the main picture and the second the one laid over it. The closing
        // format filter fixes what reaches the sink, since the copy below relies on three yuv420p
        // planes.
        const std::string sChain = "[dst][ovl]overlay=x=" + std::to_string(kLeft) + ":y=" + std::to_string(kTop) +
                                   ":format=yuv420,format=yuv420p[out]";
        // Parsing replaces both lists with whatever is still unconnected, so they are freed
        // afterwards whether it succeeded or not; an empty list is accepted there.
        bMade = avfilter_graph_parse_ptr(pGraph, sChain.c_str(), &pInputs, &pOutputs, nullptr) >= 0 &&
                avfilter_graph_config(pGraph, nullptr) >= 0;
        avfilter_inout_free(&pInputs);
        avfilter_inout_free(&pOutputs);
    }
    AVFrame* pDst = av_frame_alloc();
    AVFrame* pOvl = av_frame_alloc();
    AVFrame* pOut = av_frame_alloc();
    if (bMade) {
        // Format and size must be set before av_frame_get_buffer, which works out the planes from
        // them.
        pDst->format = AV_PIX_FMT_YUV420P, pDst->width = kWidth, pDst->height = kHeight;
        pOvl->format = AV_PIX_FMT_BGRA, pOvl->width = kOverlayWidth, pOvl->height = kOverlayHeight;
        bMade = av_frame_get_buffer(pDst, 0) >= 0 && av_frame_get_buffer(pOvl, 0) >= 0;
    }
    if (bMade) {
        // Copied row by row, because FFmpeg may pad its rows: linesize can exceed the width, while
        // the vectors have no padding.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(pDst->data[0] + y * pDst->linesize[0], &oPicture.oY[y * kWidth], kWidth);
        for (int y = 0; y < kHeight / 2; ++y) {
            std::memcpy(pDst->data[1] + y * pDst->linesize[1], &oPicture.oU[y * kWidth / 2], kWidth / 2);
            std::memcpy(pDst->data[2] + y * pDst->linesize[2], &oPicture.oV[y * kWidth / 2], kWidth / 2);
        }
        for (int y = 0; y < kOverlayHeight; ++y)
            std::memcpy(pOvl->data[0] + y * pOvl->linesize[0], &oOverlay[y * kOverlayWidth * 4], kOverlayWidth * 4);
        // Equal timestamps make the overlay filter pair the two frames.
        pDst->pts = 0, pOvl->pts = 0;
        // The null frames mark the end of each input, so the filter does not wait for more before
        // it gives out the picture. A source takes over the references of the frame it is given,
        // leaving pDst and pOvl empty, though the frame structures themselves are still freed
        // below.
        bMade = av_buffersrc_add_frame(pDestination, pDst) >= 0 && av_buffersrc_add_frame(pOverlay, pOvl) >= 0 &&
                av_buffersrc_add_frame(pDestination, nullptr) >= 0 && av_buffersrc_add_frame(pOverlay, nullptr) >= 0 &&
                av_buffersink_get_frame(pSink, pOut) >= 0 && pOut->width == kWidth && pOut->height == kHeight;
    }
    // oResult is written only once a picture of the right size has come out, so a failure leaves
    // it as the caller passed it.
    if (bMade) {
        oResult = I420{std::vector<BYTE>(kWidth * kHeight), std::vector<BYTE>(kWidth * kHeight / 4),
                       std::vector<BYTE>(kWidth * kHeight / 4)};
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&oResult.oY[y * kWidth], pOut->data[0] + y * pOut->linesize[0], kWidth);
        for (int y = 0; y < kHeight / 2; ++y) {
            std::memcpy(&oResult.oU[y * kWidth / 2], pOut->data[1] + y * pOut->linesize[1], kWidth / 2);
            std::memcpy(&oResult.oV[y * kWidth / 2], pOut->data[2] + y * pOut->linesize[2], kWidth / 2);
        }
    }
    // Every path comes through here, as failures only clear bMade. Freeing the graph also frees
    // the filters in it, so the contexts need no release of their own.
    av_frame_free(&pDst);
    av_frame_free(&pOvl);
    av_frame_free(&pOut);
    avfilter_graph_free(&pGraph);
    return bMade;
}

// PSNR of one plane's samples inside [x0, x1) x [y0, y1); 99 when they are the same.
double Psnr(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int nStride, int x0, int y0, int x1, int y1)
{
    double dSum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double d = double(a[y * nStride + x]) - double(b[y * nStride + x]);
            dSum += d * d;
        }
    // The rectangle must not be empty, or this divides by zero.
    const double dMse = dSum / ((x1 - x0) * (y1 - y0));
    // Equal planes would give an infinite ratio, hence the fixed 99. A mean square error of about
    // 6.5, some 2.55 levels per sample, gives 10 * log10(65025 / 6.5) = 40.
    return dMse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / dMse);
}

// Samples outside [x0, x1) x [y0, y1) of one plane that differ.
int ChangedOutside(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int w, int h, int x0, int y0, int x1,
                   int y1)
{
    int n = 0;
    // Adds 1 for each sample that is outside the rectangle and also differs; differences inside
    // are ignored.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n += (x < x0 || x >= x1 || y < y0 || y >= y1) && a[y * w + x] != b[y * w + x];
    return n;
}

} // namespace

TEST(FfmpegOverlayOracle, I420DestinationMatchesFfmpegsOverlayInsideAndKeepsEveryByteOutside)
{
    // Declared before the overlay object and the frames, so these are destroyed after them.
    const ScopedFrameClasses oClasses;
    const ScopedClass oConverter{CLSID_CFrameConverter, ScopedClass::MediaClass(CLSID_CFrameConverter).Get()};
    const ScopedClass oFormat{CLSID_CVideoFormat, ScopedClass::MediaClass(CLSID_CVideoFormat).Get()};
    const I420 oPicture = SmoothPicture();
    const std::vector<BYTE> oOverlay = OverlayPixels();
    I420 oPeer;
    ASSERT_TRUE(FfmpegOverlay(oPicture, oOverlay, oPeer));

    const ComPtr<CVideoOverlay> pObject = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
    // The document takes the centre, not the corner: 60 + 40 / 2 = 80 and 48 + 24 / 2 = 60.
    const std::string sDocument = "<o centerx='" + std::to_string(kLeft + kOverlayWidth / 2) + "' centery='" +
                                  std::to_string(kTop + kOverlayHeight / 2) + "' AlphaTransparency='255'/>";
    ASSERT_EQ(pObject->SetXML(Document(sDocument).Get()), S_OK);
    // The three planes follow one another without padding: 19200 + 4800 + 4800 = 28800 bytes.
    std::vector<BYTE> oBytes(oPicture.oY);
    oBytes.insert(oBytes.end(), oPicture.oU.begin(), oPicture.oU.end());
    oBytes.insert(oBytes.end(), oPicture.oV.begin(), oPicture.oV.end());
    ComPtr<IVideoFrame> pDestination;
    ASSERT_EQ(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, pDestination.PutVoid()), S_OK);
    pDestination->SetColorSpace(CSP_I420);
    pDestination->SetWidth(kWidth);
    pDestination->SetHeight(kHeight);
    ASSERT_EQ(pDestination->AllocateBuffer(static_cast<LONG>(oBytes.size())), S_OK);
    BYTE* pBuffer = nullptr;
    pDestination->GetBuffer(&pBuffer);
    std::memcpy(pBuffer, oBytes.data(), oBytes.size());
    const ComPtr<IVideoFrame> pOverlay = MakeFrame(kOverlayWidth, kOverlayHeight, oOverlay);
    ASSERT_EQ(pObject->DrawFrame(pDestination.Get(), pOverlay.Get()), S_OK);
    const std::vector<BYTE> oAfter = FramePixels(pDestination.Get());
    // The planes are cut out again at the same offsets: Y ends at 19200, U at 19200 * 5 / 4 =
    // 24000, and V takes the rest.
    const I420 oOurs{std::vector<BYTE>(oAfter.begin(), oAfter.begin() + kWidth * kHeight),
                     std::vector<BYTE>(oAfter.begin() + kWidth * kHeight, oAfter.begin() + kWidth * kHeight * 5 / 4),
                     std::vector<BYTE>(oAfter.begin() + kWidth * kHeight * 5 / 4, oAfter.end())};

    const int x1 = kLeft + kOverlayWidth, y1 = kTop + kOverlayHeight;
    // Both results are measured against the untouched picture first, so that a fault in the peer
    // shows under its own name and not as a difference between the two.
    for (const I420* pResult : {static_cast<const I420*>(&oPeer), &oOurs}) {
        SCOPED_TRACE(pResult == &oPeer ? "FFmpeg" : "ours");
        EXPECT_EQ(ChangedOutside(pResult->oY, oPicture.oY, kWidth, kHeight, kLeft, kTop, x1, y1), 0);
        EXPECT_EQ(ChangedOutside(pResult->oU, oPicture.oU, kWidth / 2, kHeight / 2, kLeft / 2, kTop / 2, x1 / 2, y1 / 2),
                  0);
        EXPECT_EQ(ChangedOutside(pResult->oV, oPicture.oV, kWidth / 2, kHeight / 2, kLeft / 2, kTop / 2, x1 / 2, y1 / 2),
                  0);
        // Below 20 means a root mean square difference above 25.5 levels. An overlay that was not
        // drawn would give 99, and without this check two undrawn results would agree perfectly
        // below.
        EXPECT_LT(Psnr(pResult->oY, oPicture.oY, kWidth, kLeft, kTop, x1, y1), 20) << "the overlay is drawn";
    }
    // The two conversions from BGRA may round differently, so agreement is a limit and not
    // equality: 40 allows about 2.55 levels of root mean square error in Y, and 35 about 4.5 in U
    // and V.
    EXPECT_GE(Psnr(oOurs.oY, oPeer.oY, kWidth, kLeft, kTop, x1, y1), 40);
    EXPECT_GE(Psnr(oOurs.oU, oPeer.oU, kWidth / 2, kLeft / 2, kTop / 2, x1 / 2, y1 / 2), 35);
    EXPECT_GE(Psnr(oOurs.oV, oPeer.oV, kWidth / 2, kLeft / 2, kTop / 2, x1 / 2, y1 / 2), 35);
}
