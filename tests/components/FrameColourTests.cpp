// The colour of frames and format descriptions (IVideoColor): what they hold and refuse,
// that Duplicate copies it and conversions pass it on, and that the converter and the
// compositor read and write YUV with each matrix and range: byte for byte as the plain
// row kernels with that matrix, within rounding of the real-valued formulas, and, where
// the colour is unknown, as the rule by height.
#include "CodedFrames.h"
#include "ColourFormulas.h"
#include "PixelTestSupport.h"

#include "frame/FrameColour.h"
#include "pixels/YuvDecodeRow.h"
#include "pixels/YuvEncodeRow.h"

#include <array>
#include <cmath>

namespace {

// Puts a matrix and a range on frames and format descriptions through IVideoColor and checks what
// the converter and the compositor make of them. Most tests use flat pictures, so one expected
// pixel or sample is enough: ReferenceDecode and ReferenceEncode compute it with the plain row
// kernels, and IsFlatBgra and IsFlatYuv look for it across the whole result. kColours ties each
// pair of codes to the matrix it has to select. In the converter tests Target comes before
// Convert, as it hands the format with its size, code and colour to the converter.
struct ColourCase {
    const char* m_sName;
    LONG m_nMatrix, m_nRange;
    const YuvMatrix* m_pMatrix;
};

// UnknownIsTheRuleByHeight takes entries 0 and 1 by index as the limited BT.601 and BT.709, so
// these two must keep their places.
const ColourCase kColours[] = {
    {"BT.601 limited", COLOR_MATRIX_BT601, COLOR_RANGE_LIMITED, &kBt601},
    {"BT.709 limited", COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED, &kBt709},
    {"BT.601 full", COLOR_MATRIX_BT601, COLOR_RANGE_FULL, &kBt601Full},
    {"BT.709 full", COLOR_MATRIX_BT709, COLOR_RANGE_FULL, &kBt709Full},
};

// Each value is tried as a matrix and as a range, so it has to lie outside both sets of codes.
const LONG kNotCodes[] = {-1, 3, 0x7FFFFFFF, static_cast<LONG>(0x80000000u)};

// Samples of flat pictures: black and white of both ranges, saturated and middling colours.
struct Sample {
    BYTE m_nY, m_nU, m_nV;
};
// Other tests take samples 0, 4, 5 and 7 by index; append new ones at the end. The all-zero and
// all-255 samples decode beyond 0 to 255 in some channels, so clamping is covered too.
const Sample kSamples[] = {{16, 128, 128},  {235, 128, 128}, {0, 128, 128},  {255, 128, 128},
                           {81, 90, 240},   {145, 54, 34},   {41, 240, 110}, {128, 64, 200},
                           {200, 30, 220},  {60, 200, 80},   {0, 0, 0},      {255, 255, 255}};

// Opaque colours of flat pictures, blue, green, red.
const BYTE kColoursBgr[][3] = {{0, 0, 0},      {255, 255, 255}, {0, 0, 255},   {0, 255, 0},  {255, 0, 0},
                               {40, 180, 220}, {128, 128, 128}, {200, 20, 90}, {17, 99, 3}};

// What the plain kernels make of one flat sample with this matrix: one BGRA pixel.
std::array<BYTE, 4> ReferenceDecode(const YuvMatrix& matrix, const Sample& s)
{
    // One U and one V serve a pair of pixels, hence two equal Y. Passing the same chroma row twice
    // leaves nothing to mix between rows, so the result depends on the matrix alone.
    const BYTE y[2] = {s.m_nY, s.m_nY}, u[1] = {s.m_nU}, v[1] = {s.m_nV};
    std::array<BYTE, 8> bgra{};
    YuvDecodeRowReference(y, u, u, v, v, 1, bgra.data(), 2, matrix);
    return {bgra[0], bgra[1], bgra[2], bgra[3]};
}

// And of one flat opaque colour: its Y, U, V.
Sample ReferenceEncode(const YuvMatrix& matrix, const BYTE* bgr)
{
    // Two equal pixels, passed as both rows to the chroma kernel: averaging over the pair and over
    // the rows gives the colour itself, and U and V are those of this one colour.
    const BYTE pair[8] = {bgr[0], bgr[1], bgr[2], 255, bgr[0], bgr[1], bgr[2], 255};
    BYTE y[2], u[1], v[1];
    YuvEncodeLumaReference(pair, y, 2, matrix);
    YuvEncodeChromaReference(pair, pair, false, u, v, 2, matrix);
    return {y[0], u[0], v[0]};
}

ComPtr<IVideoColor> ColorOf(IUnknown* object)
{
    ComPtr<IVideoColor> color;
    // Records a failure but returns all the same, then with a null pointer; callers have to test
    // it before use.
    EXPECT_HR(S_OK, object->QueryInterface(IID_IVideoColor, color.PutVoid()));
    return color;
}

// An ASSERT in here leaves only this helper. The calling test is marked as failed but carries on.
void SetColour(IUnknown* object, LONG matrix, LONG range)
{
    const ComPtr<IVideoColor> color = ColorOf(object);
    ASSERT_TRUE(color);
    ASSERT_HR(S_OK, color->SetColorMatrix(matrix));
    ASSERT_HR(S_OK, color->SetColorRange(range));
}

struct Colour {
    // -1 is not a valid code, so a value that could not be read never equals an expected colour.
    LONG m_nMatrix = -1, m_nRange = -1;
    bool operator==(const Colour&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Colour& c)
    {
        return out << "matrix " << c.m_nMatrix << " range " << c.m_nRange;
    }
};

Colour ColourOf(IUnknown* object)
{
    Colour colour;
    if (const ComPtr<IVideoColor> color = ColorOf(object)) {
        EXPECT_HR(S_OK, color->GetColorMatrix(&colour.m_nMatrix));
        EXPECT_HR(S_OK, color->GetColorRange(&colour.m_nRange));
    }
    return colour;
}

// An I420 frame of one flat sample.
ComPtr<IVideoFrame> FlatYuvFrame(LONG width, LONG height, const Sample& s)
{
    ComPtr<IVideoFrame> frame = NewCodedFrame(CSP_I420, width, height);
    if (!frame)
        return frame;
    const FrameView view = ViewOf(frame.Get());
    // Indexed by plane number: the view's planes 0, 1 and 2 are taken as Y, U and V.
    const BYTE values[3] = {s.m_nY, s.m_nU, s.m_nV};
    // Each plane's own row count and row length are used, so the smaller chroma planes need no
    // case of their own.
    for (int plane = 0; plane < 3; ++plane)
        for (LONG y = 0; y < view.Rows(plane); ++y)
            std::fill_n(view.Row(plane, y), view.RowBytes(plane), values[plane]);
    return frame;
}

// A flat opaque BGRA frame.
ComPtr<IVideoFrame> FlatBgraFrame(LONG width, LONG height, const BYTE* bgr)
{
    BgraPicture picture = NewPicture(width, height);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            std::copy_n(bgr, 3, picture.At(x, y));
            picture.At(x, y)[3] = 255;
        }
    return FrameOfPicture(picture);
}

// Whether every sample of every plane of an I420 frame is the sample given.
::testing::AssertionResult IsFlatYuv(IVideoFrame* frame, const Sample& s)
{
    const FrameView view = ViewOf(frame);
    // The loop below relies on three planes in the order Y, U, V, so any other layout is reported
    // first and not read as if it were I420.
    if (view.Layout() != CSP_I420)
        return ::testing::AssertionFailure() << "not I420: " << CodeName{view.Layout()};
    const BYTE values[3] = {s.m_nY, s.m_nU, s.m_nV};
    for (int plane = 0; plane < 3; ++plane)
        for (LONG y = 0; y < view.Rows(plane); ++y)
            for (LONG x = 0; x < view.RowBytes(plane); ++x)
                if (view.Row(plane, y)[x] != values[plane])
                    return ::testing::AssertionFailure() << "plane " << plane << " (" << x << ", " << y << ") is "
                                                         << int(view.Row(plane, y)[x]) << ", not "
                                                         << int(values[plane]);
    return ::testing::AssertionSuccess();
}

// Whether every pixel of a BGRA frame is the pixel given.
::testing::AssertionResult IsFlatBgra(IVideoFrame* frame, const std::array<BYTE, 4>& pixel)
{
    // Alpha is compared along with the colours. The picture's size is not checked: one without
    // pixels would count as flat.
    const BgraPicture picture = PictureOfFrame(frame);
    for (LONG y = 0; y < picture.m_nHeight; ++y)
        for (LONG x = 0; x < picture.m_nWidth; ++x)
            if (!std::equal(pixel.begin(), pixel.end(), picture.At(x, y)))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(picture.At(x, y)[0]) << ","
                       << int(picture.At(x, y)[1]) << "," << int(picture.At(x, y)[2]) << ","
                       << int(picture.At(x, y)[3]) << ", not " << int(pixel[0]) << "," << int(pixel[1]) << ","
                       << int(pixel[2]) << "," << int(pixel[3]);
    return ::testing::AssertionSuccess();
}

// Adds to the converter's fixture one call that sets up a complete target. The tests call it again
// for each case, on the same m_pFormat.
class FrameColours : public ConverterTest {
protected:
    // The converter's target: this code and size, of this colour (unknown by default).
    void Target(LONG code, LONG width, LONG height, LONG matrix = COLOR_MATRIX_UNKNOWN,
                LONG range = COLOR_RANGE_UNKNOWN)
    {
        // Clears what an earlier case left on the shared description, such as the window set in
        // DecodingFollowsTheSourcesColour. It also resets the colour, so SetColour has to come
        // later.
        ASSERT_HR(S_OK, m_pFormat->SetDefaults());
        ASSERT_HR(S_OK, m_pFormat->SetWidth(width));
        ASSERT_HR(S_OK, m_pFormat->SetHeight(height));
        ASSERT_HR(S_OK, m_pFormat->SetColorSpace(code));
        SetColour(m_pFormat.Get(), matrix, range);
        // Comes last, when the description is complete. A test that changes m_pFormat afterwards
        // calls SetFormat again.
        ASSERT_HR(S_OK, m_pConverter->SetFormat(m_pFormat.Get()));
    }
};

TEST_F(FrameColours, FramesAndDescriptionsStartUnknownAndHoldOnlyCodes)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    ASSERT_TRUE(frame);
    // A frame and a description go through the same checks, reached by IUnknown alone.
    for (IUnknown* object : {static_cast<IUnknown*>(frame.Get()), static_cast<IUnknown*>(m_pFormat.Get())}) {
        const ComPtr<IVideoColor> color = ColorOf(object);
        ASSERT_TRUE(color);
        EXPECT_EQ((Colour{COLOR_MATRIX_UNKNOWN, COLOR_RANGE_UNKNOWN}), ColourOf(object));
        for (const ColourCase& c : kColours) {
            SCOPED_TRACE(c.m_sName);
            SetColour(object, c.m_nMatrix, c.m_nRange);
            EXPECT_EQ((Colour{c.m_nMatrix, c.m_nRange}), ColourOf(object));
            // The wrong values are tried while a valid colour is held; only then can the
            // comparison after the loop show that a refusal left it alone.
            for (const LONG wrong : kNotCodes) {
                EXPECT_HR(E_INVALIDARG, color->SetColorMatrix(wrong)) << wrong;
                EXPECT_HR(E_INVALIDARG, color->SetColorRange(wrong)) << wrong;
            }
            EXPECT_EQ((Colour{c.m_nMatrix, c.m_nRange}), ColourOf(object)) << "a refused value changes nothing";
        }
        EXPECT_HR(E_POINTER, color->GetColorMatrix(nullptr));
        EXPECT_HR(E_POINTER, color->GetColorRange(nullptr));
    }
    // The description still holds the last entry of kColours at this point, so unknown afterwards
    // can only come from SetDefaults.
    ASSERT_HR(S_OK, m_pFormat->SetDefaults());
    EXPECT_EQ((Colour{COLOR_MATRIX_UNKNOWN, COLOR_RANGE_UNKNOWN}), ColourOf(m_pFormat.Get()));
    // The colour is an interface of the same object: IUnknown is one identity.
    const ComPtr<IVideoColor> color = ColorOf(frame.Get());
    EXPECT_EQ(frame.Query<IUnknown>(), color.Query<IUnknown>());
}

TEST_F(FrameColours, DuplicateCopiesTheColour)
{
    for (const LONG mode : {DUPLICATE_PROPERTIES, DUPLICATE_DEEP})
        for (const ColourCase& c : kColours) {
            SCOPED_TRACE(testing::Message() << c.m_sName << " mode " << mode);
            const ComPtr<IVideoFrame> frame = FlatYuvFrame(8, 4, kSamples[4]);
            ASSERT_TRUE(frame);
            SetColour(frame.Get(), c.m_nMatrix, c.m_nRange);
            ComPtr<IUnknown> copy;
            ASSERT_HR(S_OK, frame->Duplicate(mode, copy.Put()));
            ASSERT_TRUE(copy);
            EXPECT_EQ((Colour{c.m_nMatrix, c.m_nRange}), ColourOf(copy.Get()));
            // Changing the source after the copy was made tells a copied colour from one that is
            // shared between the two.
            SetColour(frame.Get(), COLOR_MATRIX_UNKNOWN, COLOR_RANGE_UNKNOWN);
            EXPECT_EQ((Colour{c.m_nMatrix, c.m_nRange}), ColourOf(copy.Get())) << "the copy's own";
        }
}

// A YUV frame is read with its own colour whatever its height (8 lines would be BT.601
// limited by height), as the whole and through a window.
TEST_F(FrameColours, DecodingFollowsTheSourcesColour)
{
    for (const ColourCase& c : kColours)
        for (const Sample& s : kSamples) {
            SCOPED_TRACE(testing::Message() << c.m_sName << " Y " << int(s.m_nY) << " U " << int(s.m_nU) << " V "
                                            << int(s.m_nV));
            const ComPtr<IVideoFrame> source = FlatYuvFrame(16, 8, s);
            ASSERT_TRUE(source);
            SetColour(source.Get(), c.m_nMatrix, c.m_nRange);
            const std::array<BYTE, 4> expected = ReferenceDecode(*c.m_pMatrix, s);
            const ExactRgb exact = ExactDecode(*c.m_pMatrix, s.m_nY, s.m_nU, s.m_nV);
            // The expected pixel comes from the project's own kernels, so it is first held against
            // the real-valued formula. A wrong matrix would otherwise be expected and found alike.
            EXPECT_LE(std::fabs(expected[0] - exact.m_dB), kTolerance);
            EXPECT_LE(std::fabs(expected[1] - exact.m_dG), kTolerance);
            EXPECT_LE(std::fabs(expected[2] - exact.m_dR), kTolerance);
            // The target's colour stays unknown, so the source's is the only one the conversion
            // can take its matrix from.
            Target(CSP_BGRA, 16, 8);
            const ComPtr<IVideoFrame> whole = Convert(source.Get());
            ASSERT_TRUE(whole);
            EXPECT_TRUE(IsFlatBgra(whole.Get(), expected));
            EXPECT_EQ((Colour{COLOR_MATRIX_UNKNOWN, COLOR_RANGE_UNKNOWN}), ColourOf(whole.Get()))
                << "a BGRA frame has no colour";
            const ComPtr<IVideoFormatWindow> window = m_pFormat.Query<IVideoFormatWindow>();
            ASSERT_TRUE(window);
            ASSERT_HR(S_OK, window->SetWindow(4, 2, 6, 4));
            // The window was put on the description after Target had handed it over, so it is
            // handed over again. The picture is flat, and any part of it must show the same pixel.
            ASSERT_HR(S_OK, m_pConverter->SetFormat(m_pFormat.Get()));
            const ComPtr<IVideoFrame> part = Convert(source.Get());
            ASSERT_TRUE(part);
            EXPECT_TRUE(IsFlatBgra(part.Get(), expected));
        }
}

// A YUV result is written with the target's colour, and says so.
TEST_F(FrameColours, EncodingFollowsTheTargetsColour)
{
    for (const ColourCase& c : kColours)
        for (const auto& bgr : kColoursBgr) {
            SCOPED_TRACE(testing::Message() << c.m_sName << " B " << int(bgr[0]) << " G " << int(bgr[1]) << " R "
                                            << int(bgr[2]));
            const ComPtr<IVideoFrame> source = FlatBgraFrame(16, 8, bgr);
            ASSERT_TRUE(source);
            const Sample expected = ReferenceEncode(*c.m_pMatrix, bgr);
            const ExactYuv exact = ExactEncode(*c.m_pMatrix, bgr[0], bgr[1], bgr[2]);
            // As in decoding, the reference is checked against the formula before the converter is
            // checked against the reference.
            EXPECT_LE(std::fabs(expected.m_nY - exact.m_dY), kTolerance);
            EXPECT_LE(std::fabs(expected.m_nU - exact.m_dU), kTolerance);
            EXPECT_LE(std::fabs(expected.m_nV - exact.m_dV), kTolerance);
            // The source carries no colour of its own here; matrix and range come from the target
            // alone.
            Target(CSP_I420, 16, 8, c.m_nMatrix, c.m_nRange);
            const ComPtr<IVideoFrame> result = Convert(source.Get());
            ASSERT_TRUE(result);
            EXPECT_TRUE(IsFlatYuv(result.Get(), expected));
            EXPECT_EQ((Colour{c.m_nMatrix, c.m_nRange}), ColourOf(result.Get()));
        }
}

// Unknown is the rule by height, both ways, bytes for bytes with the colour it stands for;
// and the other matrix gives other bytes, so the comparison can tell.
TEST_F(FrameColours, UnknownIsTheRuleByHeight)
{
    TestRandom random(9009);
    // The rule turns at 720 lines: 8 and 718 lie below, 720 is the first height of the other side,
    // 722 lies above.
    for (const LONG height : {8, 718, 720, 722}) {
        SCOPED_TRACE(testing::Message() << height << " lines");
        const ColourCase& byHeight = height >= 720 ? kColours[1] : kColours[0];
        const ColourCase& other = height >= 720 ? kColours[0] : kColours[1];
        const ComPtr<IVideoFrame> yuv = NewCodedFrame(CSP_I420, 6, height);
        ASSERT_TRUE(yuv);
        BYTE* buffer = nullptr;
        LONG bytes = 0;
        ASSERT_HR(S_OK, yuv->GetBuffer(&buffer));
        ASSERT_HR(S_OK, yuv->GetBufferSize(&bytes));
        // Random samples instead of a flat picture, so that the two matrices are certain to differ
        // somewhere in the decoded bytes.
        random.Fill(buffer, static_cast<std::size_t>(bytes));
        const BgraPicture bgra = Gradient(6, height);
        const ComPtr<IVideoFrame> rgb = FrameOfPicture(bgra);
        ASSERT_TRUE(rgb);
        std::vector<BYTE> decoded[3], encoded[3];
        // Entry 0 is the unknown colour and has no case, hence the null pointer and the tests of k
        // before each use. Results 1 and 2 are both compared with result 0.
        const ColourCase* cases[3] = {nullptr, &byHeight, &other};
        for (int k = 0; k < 3; ++k) {
            SetColour(yuv.Get(), k ? cases[k]->m_nMatrix : COLOR_MATRIX_UNKNOWN,
                      k ? cases[k]->m_nRange : COLOR_RANGE_UNKNOWN);
            // Decoding takes its matrix from the source, whose colour was just set; the target
            // says nothing.
            Target(CSP_BGRA, 6, height);
            const ComPtr<IVideoFrame> d = Convert(yuv.Get());
            ASSERT_TRUE(d);
            decoded[k] = BufferBytes(d.Get());
            if (k)
                Target(CSP_I420, 6, height, cases[k]->m_nMatrix, cases[k]->m_nRange);
            else
                Target(CSP_I420, 6, height);
            // The same RGB frame is encoded in all three rounds, so a difference between the
            // results comes from the target's colour.
            const ComPtr<IVideoFrame> e = Convert(rgb.Get());
            ASSERT_TRUE(e);
            encoded[k] = BufferBytes(e.Get());
        }
        EXPECT_EQ(decoded[1], decoded[0]) << "unknown decodes as " << byHeight.m_sName;
        EXPECT_EQ(encoded[1], encoded[0]) << "unknown encodes as " << byHeight.m_sName;
        EXPECT_NE(decoded[2], decoded[0]);
        EXPECT_NE(encoded[2], encoded[0]);
    }
}

// What a conversion's result says, and what its bytes are: the target's colour where it
// gives one, the YUV source's elsewhere; no colour for RGB.
TEST_F(FrameColours, ConversionsPassTheColourOn)
{
    const Sample s = kSamples[7];
    // Colours are written {matrix, range}: m_oSource is put on the source, m_oTarget on the
    // format, and m_oExpected is what the result has to report.
    struct Case {
        const char* m_sName;
        LONG m_nSourceCode;
        Colour m_oSource;
        LONG m_nTargetCode, m_nWidth, m_nHeight;
        Colour m_oTarget;
        Colour m_oExpected;
    };
    // Stands for unknown in the table, so it has to equal both COLOR_MATRIX_UNKNOWN and
    // COLOR_RANGE_UNKNOWN.
    constexpr LONG U = 0;
    // Matrix and range are settled separately. In "a range asked for" the source gives matrix 2
    // and no range, the target range 2 and no matrix, and the result reports {2, 2}. Where neither
    // gives a value, the result stays unknown and no value by height is filled in.
    const Case cases[] = {
        {"resized, unknown target", CSP_I420, {2, 2}, CSP_I420, 8, 4, {U, U}, {2, 2}},
        {"repacked, unknown target", CSP_I420, {2, 2}, CSP_YUY2, 16, 8, {U, U}, {2, 2}},
        {"a range asked for", CSP_I420, {2, U}, CSP_UYVY, 16, 8, {U, 2}, {2, 2}},
        {"a matrix asked for", CSP_I420, {U, 2}, CSP_I420, 16, 8, {1, U}, {1, 2}},
        {"another colour asked for", CSP_I420, {2, 2}, CSP_I420, 16, 8, {1, 1}, {1, 1}},
        {"unknown source", CSP_I420, {U, U}, CSP_YV12, 16, 8, {U, U}, {U, U}},
        {"an RGB source's colour is not read", CSP_BGRA, {2, 2}, CSP_I420, 16, 8, {U, U}, {U, U}},
        {"RGB results have none", CSP_I420, {2, 2}, CSP_BGR, 16, 8, {1, 1}, {U, U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sName);
        // The source shows one flat colour: the YUV sample's as its own colour decodes it.
        ComPtr<IVideoFrame> source = FlatYuvFrame(16, 8, s);
        ASSERT_TRUE(source);
        SetColour(source.Get(), c.m_oSource.m_nMatrix, c.m_oSource.m_nRange);
        // The 8 is the source's height, which decides where its colour is unknown.
        const std::array<BYTE, 4> shown = ReferenceDecode(
            YuvMatrixFor(c.m_oSource.m_nMatrix, c.m_oSource.m_nRange, 8), s);
        // The BGRA source shows the same colour as the YUV frame it replaces. It is given the
        // case's matrix and range all the same, or the case could not show that they are ignored.
        if (c.m_nSourceCode == CSP_BGRA) {
            source = FlatBgraFrame(16, 8, shown.data());
            SetColour(source.Get(), c.m_oSource.m_nMatrix, c.m_oSource.m_nRange);
        }
        Target(c.m_nTargetCode, c.m_nWidth, c.m_nHeight, c.m_oTarget.m_nMatrix, c.m_oTarget.m_nRange);
        const ComPtr<IVideoFrame> result = Convert(source.Get());
        ASSERT_TRUE(result);
        EXPECT_EQ(c.m_oExpected, ColourOf(result.Get()));
        // Written with the colour it says: decoded with it, the source's colour again,
        // exactly where no matrix changes, within the round trip's rounding where one does.
        const BgraPicture decoded = DecodedPicture(result.Get());
        // YuvMatrixFor returns references, so equal addresses mean that both colours choose the
        // same matrix. Then the samples are only moved and must match exactly, as must a BGR
        // result, which is decoded just once. "Another colour asked for" goes from {2, 2} to {1,
        // 1}; there each channel may be off by 2.
        const bool exact = c.m_nTargetCode == CSP_BGR ||
                           (c.m_nSourceCode != CSP_BGRA &&
                            &YuvMatrixFor(c.m_oSource.m_nMatrix, c.m_oSource.m_nRange, 8) ==
                                &YuvMatrixFor(c.m_oExpected.m_nMatrix, c.m_oExpected.m_nRange, c.m_nHeight));
        for (LONG y = 0; y < decoded.m_nHeight; ++y)
            for (LONG x = 0; x < decoded.m_nWidth; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_NEAR(shown[ch], decoded.At(x, y)[ch], exact ? 0 : 2)
                        << "pixel (" << x << ", " << y << ") channel " << ch;
    }
}

// The source itself comes back only when it already has the colour the result would have.
TEST_F(FrameColours, TheSourceComesBackOnlyWithTheResultsColour)
{
    const ComPtr<IVideoFrame> source = FlatYuvFrame(16, 8, kSamples[5]);
    ASSERT_TRUE(source);
    SetColour(source.Get(), COLOR_MATRIX_BT709, COLOR_RANGE_FULL);
    // COM gives one IUnknown pointer per object, so comparing these pointers tells whether Convert
    // returned the source itself or a new frame.
    const ComPtr<IUnknown> identity = source.Query<IUnknown>();
    Target(CSP_I420, 16, 8);
    EXPECT_EQ(identity, Convert(source.Get()).Query<IUnknown>()) << "unknown keeps the source's";
    Target(CSP_I420, 16, 8, COLOR_MATRIX_BT709, COLOR_RANGE_FULL);
    EXPECT_EQ(identity, Convert(source.Get()).Query<IUnknown>()) << "the same colour asked for";
    // Code, size and matrix still match the source. The range alone differs, and that has to be
    // enough for a new frame.
    Target(CSP_I420, 16, 8, COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED);
    const ComPtr<IVideoFrame> other = Convert(source.Get());
    ASSERT_TRUE(other);
    EXPECT_NE(identity, other.Query<IUnknown>());
    EXPECT_EQ((Colour{COLOR_MATRIX_BT709, COLOR_RANGE_FULL}), ColourOf(source.Get())) << "the source is not touched";
}

// The compositor writes a YUV destination with the destination's colour and reads a YUV
// overlay with the overlay's.
TEST_F(FrameColours, TheCompositorUsesEachFramesColour)
{
    ComPtr<IFrameCompositor> compositor;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_CFrameCompositor, nullptr, CLSCTX_ALL, IID_IFrameCompositor,
                                     compositor.PutVoid()));
    for (const ColourCase& c : kColours) {
        SCOPED_TRACE(c.m_sName);
        for (const auto& bgr : kColoursBgr) {
            SCOPED_TRACE(testing::Message() << "B " << int(bgr[0]) << " G " << int(bgr[1]) << " R " << int(bgr[2]));
            // The opaque overlay has the destination's size and lies at (0, 0), so nothing of the
            // first sample may remain and the result must be the overlay's colour encoded with the
            // destination's matrix.
            const ComPtr<IVideoFrame> destination = FlatYuvFrame(16, 8, kSamples[0]);
            const ComPtr<IVideoFrame> overlay = FlatBgraFrame(16, 8, bgr);
            ASSERT_TRUE(destination && overlay);
            SetColour(destination.Get(), c.m_nMatrix, c.m_nRange);
            ASSERT_HR(S_OK, compositor->DrawOverlay(destination.Get(), 0, 0, overlay.Get(), 0));
            EXPECT_TRUE(IsFlatYuv(destination.Get(), ReferenceEncode(*c.m_pMatrix, bgr)));
        }
        for (const Sample& s : kSamples) {
            SCOPED_TRACE(testing::Message() << "Y " << int(s.m_nY) << " U " << int(s.m_nU) << " V " << int(s.m_nV));
            const BYTE black[3] = {0, 0, 0};
            const ComPtr<IVideoFrame> destination = FlatBgraFrame(16, 8, black);
            const ComPtr<IVideoFrame> overlay = FlatYuvFrame(8, 4, s);
            ASSERT_TRUE(destination && overlay);
            // Only the overlay gets a colour: decoding it is the one step that needs a matrix when
            // the destination is BGRA.
            SetColour(overlay.Get(), c.m_nMatrix, c.m_nRange);
            // The 8 x 4 overlay covers columns 4 to 11 and rows 2 to 5. Of the pixels checked
            // below, (4, 2) is its first and (7, 3) lies inside it.
            ASSERT_HR(S_OK, compositor->DrawOverlay(destination.Get(), 4, 2, overlay.Get(), 0));
            const BgraPicture picture = PictureOfFrame(destination.Get());
            const std::array<BYTE, 4> expected = ReferenceDecode(*c.m_pMatrix, s);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), picture.At(7, 3)));
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), picture.At(4, 2)));
        }
    }
}

// ResolvedColour makes definite what YuvMatrixFor chooses: the same matrix, nothing unknown.
TEST(FrameColourRule, ResolvedColourIsTheMatrixChosen)
{
    for (const LONG matrix : {COLOR_MATRIX_UNKNOWN, COLOR_MATRIX_BT601, COLOR_MATRIX_BT709})
        for (const LONG range : {COLOR_RANGE_UNKNOWN, COLOR_RANGE_LIMITED, COLOR_RANGE_FULL})
            for (const LONG height : {1, 576, 719, 720, 1080, 4320}) {
                SCOPED_TRACE(testing::Message() << "matrix " << matrix << " range " << range << " height " << height);
                const FrameColour resolved = ResolvedColour({matrix, range}, height);
                EXPECT_NE(COLOR_MATRIX_UNKNOWN, resolved.m_nMatrix);
                EXPECT_NE(COLOR_RANGE_UNKNOWN, resolved.m_nRange);
                // Addresses are compared, so it must be the very same matrix object, not one with
                // equal numbers.
                EXPECT_EQ(&YuvMatrixFor(matrix, range, height),
                          &YuvMatrixFor(resolved.m_nMatrix, resolved.m_nRange, height));
                // Asks again with a height from the other side of 720: a colour resolved at 1080
                // is looked up with 1, one resolved at 576 with 4320. A matrix still left to the
                // height would come out differently.
                EXPECT_EQ(&YuvMatrixFor(resolved.m_nMatrix, resolved.m_nRange, height),
                          &YuvMatrixFor(resolved.m_nMatrix, resolved.m_nRange, height >= 720 ? 1 : 4320))
                    << "definite: the height no longer counts";
            }
    // The loop compares YuvMatrixFor only with itself. These four fix the actual matrices, among
    // them both sides of the step from 719 to 720.
    EXPECT_EQ(&kBt601, &YuvMatrixFor(COLOR_MATRIX_UNKNOWN, COLOR_RANGE_UNKNOWN, 719));
    EXPECT_EQ(&kBt709, &YuvMatrixFor(COLOR_MATRIX_UNKNOWN, COLOR_RANGE_UNKNOWN, 720));
    EXPECT_EQ(&kBt709Full, &YuvMatrixFor(COLOR_MATRIX_BT709, COLOR_RANGE_FULL, 1));
    // Only the unknown half is decided by the rule: 480 lines choose BT.601, and the full range
    // given is kept.
    EXPECT_EQ(&kBt601Full, &YuvMatrixFor(COLOR_MATRIX_UNKNOWN, COLOR_RANGE_FULL, 480));
}

} // namespace
