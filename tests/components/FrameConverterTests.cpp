// CVideoFormat and CFrameConverter through their interfaces: the description's defaults,
// the result variable's rules, refusals, row order, code and aspect pair, and the pictures
// that come out for every code and size.
#include "CodedFrames.h"
#include "CountingFrame.h"
#include "PixelTestSupport.h"

#include "MediaResults.h"

#include <media/ComObject.h>

namespace {

// Sends small pictures through a shared format object and converter, then checks the properties,
// reference counts, pixels and raw bytes that come back. Target fills in the format and hands it
// to the converter, so it has to run before Convert, and a later change to the format counts only
// after another SetFormat. FormatProperties and FrameProperties turn the two interfaces into one
// comparable value. Picture checks compare decoded pixels within a tolerance, or exact bytes where
// nothing may be lost. LeaveSpare fills pooled buffers with known values, so that a byte the
// converter failed to write shows up.
class Converter : public ConverterTest {
protected:
    // SetDefaults comes first so that properties set by an earlier case of a loop do not carry
    // over. SetFormat has to come last, because the converter copies the values at that moment.
    // The values are not checked here: refusal cases pass bad sizes and codes and expect the error
    // from Convert.
    void Target(LONG width, LONG height, LONG code, LONG aspectX = 0, LONG aspectY = 0)
    {
        ASSERT_HR(S_OK, m_pFormat->SetDefaults());
        ASSERT_HR(S_OK, m_pFormat->SetWidth(width));
        ASSERT_HR(S_OK, m_pFormat->SetHeight(height));
        ASSERT_HR(S_OK, m_pFormat->SetColorSpace(code));
        ASSERT_HR(S_OK, m_pFormat->SetAspectRatioX(aspectX));
        ASSERT_HR(S_OK, m_pFormat->SetAspectRatioY(aspectY));
        ASSERT_HR(S_OK, m_pConverter->SetFormat(m_pFormat.Get()));
    }
};

// A snapshot of the five properties that a format and a frame have in common. The defaulted
// comparison covers all five members, and the stream operator lets a failed EXPECT_EQ print both
// sides in readable form.
struct Properties {
    LONG m_nCode, m_nWidth, m_nHeight, m_nAspectX, m_nAspectY;
    bool operator==(const Properties&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Properties& p)
    {
        return out << CodeName{p.m_nCode} << " " << p.m_nWidth << "x" << p.m_nHeight << " aspect " << p.m_nAspectX
                   << ":" << p.m_nAspectY;
    }
};

Properties FormatProperties(IVideoFormat* format)
{
    // Starts at zero, so a getter that fails without writing leaves a defined value to compare and
    // print. The checks are EXPECT and not ASSERT because this function returns a value, which a
    // fatal assertion cannot do.
    Properties p{};
    EXPECT_HR(S_OK, format->GetColorSpace(&p.m_nCode));
    EXPECT_HR(S_OK, format->GetWidth(&p.m_nWidth));
    EXPECT_HR(S_OK, format->GetHeight(&p.m_nHeight));
    EXPECT_HR(S_OK, format->GetAspectRatioX(&p.m_nAspectX));
    EXPECT_HR(S_OK, format->GetAspectRatioY(&p.m_nAspectY));
    return p;
}

Properties FrameProperties(IVideoFrame* frame)
{
    Properties p{};
    EXPECT_HR(S_OK, frame->GetColorSpace(&p.m_nCode));
    EXPECT_HR(S_OK, frame->GetWidth(&p.m_nWidth));
    EXPECT_HR(S_OK, frame->GetHeight(&p.m_nHeight));
    EXPECT_HR(S_OK, frame->GetAspectRatioX(&p.m_nAspectX));
    EXPECT_HR(S_OK, frame->GetAspectRatioY(&p.m_nAspectY));
    return p;
}

TEST_F(Converter, FormatHoldsWhatIsSetAndSetDefaultsRestoresTheDefaults)
{
    const Properties defaults{CSP_BGRA, 0, 0, 0, 0};
    // Read before the test sets anything, so this covers the values a format is created with; the
    // same constant is used again after SetDefaults.
    EXPECT_EQ(defaults, FormatProperties(m_pFormat.Get()));
    EXPECT_HR(S_OK, m_pFormat->SetColorSpace(CSP_YUY2 | CSP_VFLIP));
    // Values no conversion could use. The setters must still return S_OK, because validation
    // belongs to Convert, which is where the failure table below expects E_INVALIDARG.
    EXPECT_HR(S_OK, m_pFormat->SetWidth(-7));
    EXPECT_HR(S_OK, m_pFormat->SetHeight(1 << 30));
    EXPECT_HR(S_OK, m_pFormat->SetAspectRatioX(4));
    EXPECT_HR(S_OK, m_pFormat->SetAspectRatioY(-3));
    EXPECT_EQ((Properties{CSP_YUY2 | CSP_VFLIP, -7, 1 << 30, 4, -3}), FormatProperties(m_pFormat.Get()))
        << "any value is held; the converter judges";
    // SetDefaults is called through the base interface here, to show that it resets the video
    // properties of the same object.
    ComPtr<IMediaFormat> base = m_pFormat.Query<IMediaFormat>();
    ASSERT_TRUE(base);
    EXPECT_HR(S_OK, base->SetDefaults());
    EXPECT_EQ(defaults, FormatProperties(m_pFormat.Get()));
    EXPECT_HR(E_POINTER, m_pFormat->GetWidth(nullptr));
    EXPECT_HR(E_POINTER, m_pFormat->GetAspectRatioY(nullptr));
}

// The variable passed to Convert is both input and output. On success it may already hold a
// reference, which the converter must release if it stores a different frame and must leave alone
// if the source it hands back is already there. The six cases combine both outcomes with an empty
// variable, the source itself and an unrelated frame.
TEST_F(Converter, ReleasesTheEntryValueOnlyWhenItHandsBackAnotherFrame)
{
    enum class Entry { None, Source, Other };
    const struct {
        const char* m_sWhat;
        bool m_bConversion;
        Entry m_eEntry;
    } cases[] = {
        {"conversion, entry null", true, Entry::None},
        {"conversion, entry the source", true, Entry::Source},
        {"conversion, entry another frame", true, Entry::Other},
        {"no conversion, entry null", false, Entry::None},
        {"no conversion, entry the source", false, Entry::Source},
        {"no conversion, entry another frame", false, Entry::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        ComPtr<CCountingFrame> source = CCountingFrame::Wrap(FrameOfPicture(Gradient(4, 2)));
        ComPtr<CCountingFrame> other = CCountingFrame::Wrap(FrameOfPicture(Gradient(4, 2)));
        // The source is 4 x 2 BGRA. A 2 x 2 I420 target forces a new frame, while a target with
        // the source's own size and code lets the converter hand back the source.
        if (c.m_bConversion)
            Target(2, 2, CSP_I420);
        else
            Target(4, 2, CSP_BGRA);
        IUnknown* variable = nullptr;
        if (c.m_eEntry != Entry::None) {
            IVideoFrame* entry = c.m_eEntry == Entry::Source ? source.Get() : other.Get();
            // QueryInterface adds a reference that belongs to the variable, so the entry frame now
            // counts 2: one for the test's pointer and one for the variable.
            ASSERT_HR(S_OK, entry->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&variable)));
        }
        EXPECT_HR(S_OK, m_pConverter->Convert(source.Get(), &variable));
        // Attach takes over the reference Convert left in the variable without adding one. The
        // exact counts below depend on that, and the reference is released when the pass ends.
        ComPtr<IUnknown> result = ComPtr<IUnknown>::Attach(variable);
        ASSERT_TRUE(result);
        if (c.m_bConversion) {
            EXPECT_NE(static_cast<IUnknown*>(source.Get()), result.Get()) << "a new frame";
            // With the source as entry the count went from 1 to 2, so 1 here proves that the
            // variable's old reference was released and that the converter kept none of its own.
            EXPECT_EQ(1u, source->References()) << "the source holds only the test's reference";
            ComPtr<IVideoFrame> frame = result.Query<IVideoFrame>();
            ASSERT_TRUE(frame);
            EXPECT_EQ((Properties{CSP_I420, 2, 2, 0, 0}), FrameProperties(frame.Get()));
        } else {
            EXPECT_EQ(static_cast<IUnknown*>(source.Get()), result.Get()) << "the source itself";
            // Both ways lead to 2: with an empty or foreign entry the converter adds a reference
            // for the result, and with the source as entry the existing one simply stays.
            EXPECT_EQ(2u, source->References()) << "the test's and the result's";
        }
        // Checked in all six cases. Where this frame was not the entry its count never left 1;
        // where it was, Convert must have brought it back from 2.
        EXPECT_EQ(1u, other->References()) << "another entry frame is released";
    }
}

// A format whose getters fail from the given one on, to show SetFormat keeps its target.
class CFailingFormat final : public ComObject<ComInterface<IVideoFormat, IMediaFormat>> {
public:
    HRESULT STDMETHODCALLTYPE SetDefaults() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetWidth(LONG) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetHeight(LONG) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetColorSpace(LONG) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWidth(LONG* p) noexcept override { return Give(p, 3); }
    HRESULT STDMETHODCALLTYPE GetHeight(LONG* p) noexcept override { return Give(p, 3); }
    // The only getter that fails. The others succeed with 3 x 3 and aspect 0:0, so a converter
    // that stored values one by one while reading them would end up with a mixed target, which the
    // test below would see.
    HRESULT STDMETHODCALLTYPE GetColorSpace(LONG*) noexcept override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG* p) noexcept override { return Give(p, 0); }
    HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG* p) noexcept override { return Give(p, 0); }

private:
    // Shared body of the getters that succeed; p must not be null.
    static HRESULT Give(LONG* p, LONG value) noexcept
    {
        *p = value;
        return S_OK;
    }
};

TEST_F(Converter, SetFormatCopiesTheDescriptionAsItIsThen)
{
    Target(4, 2, CSP_YUY2, 3, 2);
    // These changes are made after Target has called SetFormat and are never handed over, so the
    // result must still be 4 wide and YUY2.
    ASSERT_HR(S_OK, m_pFormat->SetWidth(8));
    ASSERT_HR(S_OK, m_pFormat->SetColorSpace(CSP_BGR));
    ComPtr<CFailingFormat> failing = ComPtr<CFailingFormat>::Attach(new CFailingFormat());
    // Neither refused call may disturb the target already stored. The conversion below therefore
    // has to give 4 x 2 YUY2 with aspect 3:2, not 3 x 3 from the failing format.
    EXPECT_HR(E_UNEXPECTED, m_pConverter->SetFormat(failing.Get())) << "a getter's failure";
    EXPECT_HR(E_POINTER, m_pConverter->SetFormat(nullptr));
    ComPtr<IVideoFrame> source = FrameOfPicture(Gradient(6, 6));
    ASSERT_TRUE(source);
    ComPtr<IVideoFrame> result = Convert(source.Get());
    ASSERT_TRUE(result);
    EXPECT_EQ((Properties{CSP_YUY2, 4, 2, 3, 2}), FrameProperties(result.Get()))
        << "the properties of the first SetFormat, copied then";
}

// Each row makes one thing wrong, in the target or in the source, and runs with an empty variable
// and with one that holds a frame. A failed Convert must not touch the variable, its reference
// count or the number of live frames.
TEST_F(Converter, FailsLeavingTheResultVariableAsItFoundIt)
{
    enum class Source { Good, Empty, Inconsistent, NotAFrame, Null };
    const struct {
        const char* m_sWhat;
        LONG m_nWidth, m_nHeight, m_nCode;
        Source m_eSource;
        HRESULT m_nResult;
    } cases[] = {
        {"width 0", 0, 4, CSP_BGRA, Source::Good, E_INVALIDARG},
        {"height 0", 4, 0, CSP_I420, Source::Good, E_INVALIDARG},
        {"0 x 0", 0, 0, CSP_BGRA, Source::Good, E_INVALIDARG},
        {"negative width", -4, 4, CSP_YUY2, Source::Good, E_INVALIDARG},
        {"negative height", 4, -1, CSP_BGRA, Source::Good, E_INVALIDARG},
        {"the most negative width", LONG(0x80000000u), 4, CSP_BGRA, Source::Good, E_INVALIDARG},
        {"width above 2^20", (1 << 20) + 1, 1, CSP_BGRA, Source::Good, E_INVALIDARG},
        {"unknown code", 4, 4, 3, Source::Good, MEDIA_E_UNSUPPORTED_LAYOUT},
        {"unknown code with the row-order bit", 4, 4, CSP_VFLIP | 1024, Source::Good, MEDIA_E_UNSUPPORTED_LAYOUT},
        {"source of 0 x 0", 4, 4, CSP_BGRA, Source::Empty, E_INVALIDARG},
        {"source wider than its buffer", 4, 4, CSP_BGRA, Source::Inconsistent, MEDIA_E_BAD_FRAME},
        {"source without IVideoFrame", 4, 4, CSP_BGRA, Source::NotAFrame, E_NOINTERFACE},
        {"no source", 4, 4, CSP_BGRA, Source::Null, E_POINTER},
    };
    for (const auto& c : cases)
        for (bool withEntry : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.m_sWhat << (withEntry ? ", entry a frame" : ", entry null"));
            Target(c.m_nWidth, c.m_nHeight, c.m_nCode);
            ComPtr<IUnknown> source;
            switch (c.m_eSource) {
            case Source::Good:
                source = FrameOfPicture(Gradient(3, 3)).Query<IUnknown>();
                break;
            case Source::Empty:
                source = NewCodedFrame(CSP_BGRA, 0, 0).Query<IUnknown>();
                break;
            case Source::Inconsistent: {
                ComPtr<IVideoFrame> frame = FrameOfPicture(Gradient(3, 3));
                // Only the declared width changes, while the buffer stays as made for 3 x 3. At
                // four bytes a pixel that picture needs 36 bytes, and 5 x 3 would need 60, so a
                // converter that believed the width would read past the end.
                EXPECT_HR(S_OK, frame->SetWidth(5));
                source = frame.Query<IUnknown>();
                break;
            }
            case Source::NotAFrame:
                // A format is a valid COM object but not a frame, so Convert's query for
                // IVideoFrame is what has to fail.
                source = m_pFormat.Query<IUnknown>();
                break;
            case Source::Null:
                break;
            }
            ComPtr<CCountingFrame> entry = CCountingFrame::Wrap(FrameOfPicture(Gradient(2, 2)));
            IUnknown* variable = nullptr;
            if (withEntry) {
                ASSERT_HR(S_OK, entry->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&variable)));
            }
            IUnknown* const before = variable;
            // Counted after the source and the entry frame exist, so a higher number after Convert
            // can only be a frame made on the failing path and not released.
            const LONG frames = OrbelMediaLiveFrames();
            EXPECT_HR(c.m_nResult, m_pConverter->Convert(source.Get(), &variable));
            EXPECT_EQ(before, variable) << "the variable is left as it was";
            EXPECT_EQ(withEntry ? 2u : 1u, entry->References()) << "the entry reference is neither released nor added to";
            EXPECT_EQ(frames, OrbelMediaLiveFrames()) << "no frame is left behind";
            // On failure the variable still owns its entry reference, so the test has to release
            // it. With an empty variable this attaches null and releases nothing.
            ComPtr<IUnknown> release = ComPtr<IUnknown>::Attach(variable);
        }
    ComPtr<IVideoFrame> source = FrameOfPicture(Gradient(3, 3));
    // Source and target are both valid here, which leaves the null result pointer as the only
    // reason to fail.
    Target(2, 2, CSP_BGRA);
    EXPECT_HR(E_POINTER, m_pConverter->Convert(source.Get(), nullptr));
    // The fixture's converter already has a target by now, so the state before SetFormat needs a
    // newly created one.
    ComPtr<IFrameConverter> fresh;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_CFrameConverter, nullptr, CLSCTX_ALL, IID_IFrameConverter, fresh.PutVoid()));
    IUnknown* variable = nullptr;
    EXPECT_HR(E_INVALIDARG, fresh->Convert(source.Get(), &variable)) << "before SetFormat the target is 0 x 0";
    EXPECT_EQ(nullptr, variable);
}

TEST_F(Converter, KeepsTheRowOrderAndPassesCodeSizeAndAspectOn)
{
    const BgraPicture picture = Gradient(6, 4);
    // The reference is a plain BGRA conversion to 5 x 3, so the comparison below measures what the
    // codes and row orders add, not the resizing itself.
    const BgraPicture expected = PictureOfFrame(ConvertFrame(FrameOfPicture(picture).Get(), CSP_BGRA, 5, 3).Get());
    for (LONG sourceCode : kCodes)
        for (LONG targetCode : kCodes) {
            SCOPED_TRACE(testing::Message() << CodeName{sourceCode} << " to " << CodeName{targetCode});
            ComPtr<IVideoFrame> source = CodedFrameOf(picture, sourceCode);
            ASSERT_TRUE(source);
            Target(5, 3, targetCode, 16, 9);
            ComPtr<IVideoFrame> result = Convert(source.Get());
            ASSERT_TRUE(result);
            // A code without the row-order bit says nothing: the source's order stays.
            const LONG code = targetCode | (sourceCode & CSP_VFLIP);
            EXPECT_EQ((Properties{code, 5, 3, 16, 9}), FrameProperties(result.Get()));
            // Starts at -1 so that a getter that returned S_OK without writing could not pass for
            // flags of 0.
            LONG flags = -1;
            EXPECT_HR(S_OK, result->GetFrameFlags(&flags));
            EXPECT_EQ(0, flags);
            // A picture upside down would differ by far more than conversion does.
            EXPECT_LE(MaxDifference(expected, DecodedPicture(result.Get())), 12);
        }
}

TEST_F(Converter, RoundTripsThroughEveryCode)
{
    // Odd sizes and 1 x 1 leave chroma samples at the right and bottom edges that cover fewer
    // pixels than a full block.
    const LONG sizes[][2] = {{1, 1}, {2, 2}, {5, 3}, {16, 9}, {33, 17}};
    TestRandom random(6006);
    for (const auto& size : sizes) {
        const BgraPicture colours = Gradient(size[0], size[1]);
        BgraPicture greys = NewPicture(size[0], size[1]);
        for (std::size_t i = 0; i < greys.m_oPixels.size(); i += 4) {
            const BYTE grey = random.Byte();
            // Equal blue, green and red leave only luma to round, hence the tighter tolerance.
            // Alpha is 255 because YUV codes have no place for it, so another value could not come
            // back.
            const BYTE pixel[4] = {grey, grey, grey, 255};
            std::copy_n(pixel, 4, &greys.m_oPixels[i]);
        }
        for (LONG code : kCodes) {
            SCOPED_TRACE(testing::Message() << CodeName{code} << " " << size[0] << "x" << size[1]);
            // RGB codes move bytes; YUV rounds luma (greys: one level) and subsamples chroma,
            // which colours changing by up to three levels a pixel survive within four.
            const int greyTolerance = IsRgbCode(code) ? 0 : 1;
            const int colourTolerance = IsRgbCode(code) ? 0 : 4;
            EXPECT_LE(MaxDifference(greys, DecodedPicture(CodedFrameOf(greys, code).Get())), greyTolerance);
            EXPECT_LE(MaxDifference(colours, DecodedPicture(CodedFrameOf(colours, code).Get())), colourTolerance);
        }
    }
}

TEST_F(Converter, ConvertsBetweenEveryPairOfCodes)
{
    const BgraPicture picture = Gradient(7, 5);
    const LONG sizes[][2] = {{7, 5}, {12, 9}, {3, 2}};
    for (const auto& size : sizes) {
        const BgraPicture resized =
            PictureOfFrame(ConvertFrame(FrameOfPicture(picture).Get(), CSP_BGRA, size[0], size[1]).Get());
        for (LONG from : kCodes) {
            ComPtr<IVideoFrame> source = CodedFrameOf(picture, from);
            ASSERT_TRUE(source);
            // The reference for unscaled results is the source as decoded, not the original
            // picture, so the loss from coding into the first layout is not charged to the
            // conversion.
            const BgraPicture decoded = DecodedPicture(source.Get());
            for (LONG to : kCodes) {
                SCOPED_TRACE(testing::Message() << CodeName{from} << " to " << CodeName{to} << " at " << size[0] << "x"
                                                << size[1]);
                ComPtr<IVideoFrame> result = ConvertFrame(source.Get(), to, size[0], size[1]);
                ASSERT_TRUE(result);
                const BgraPicture actual = DecodedPicture(result.Get());
                // True when both codes share a layout, are both RGB, or lie in the same group of
                // YUV layouts. The groups are found by comparing numeric layout values, so the
                // test depends on the order of the CSP constants; a layout added between them
                // would join a group.
                const bool sameShape = (from & CSP_LAYOUT_MASK) == (to & CSP_LAYOUT_MASK) ||
                                       (IsRgbCode(from) && IsRgbCode(to)) ||
                                       ((from & CSP_LAYOUT_MASK) <= CSP_YV12 && (to & CSP_LAYOUT_MASK) <= CSP_YV12) ||
                                       ((from & CSP_LAYOUT_MASK) >= CSP_YUY2 && (from & CSP_LAYOUT_MASK) <= CSP_UYVY &&
                                        (to & CSP_LAYOUT_MASK) >= CSP_YUY2 && (to & CSP_LAYOUT_MASK) <= CSP_UYVY);
                // A width of 7 marks the unscaled size, since no other entry in sizes has it.
                // Scaled results are compared with a resize of the original picture, which never
                // went through the source code's rounding and subsampling, so they get 8 levels
                // where unscaled ones get 3.
                if (size[0] == 7 && sameShape)
                    EXPECT_EQ(decoded, actual) << "the same family and chroma shape only moves bytes";
                else
                    EXPECT_LE(MaxDifference(size[0] == 7 ? decoded : resized, actual), size[0] == 7 ? 3 : 8);
            }
        }
    }
}

TEST_F(Converter, KeepsAConstantPictureConstant)
{
    // Each row is source width, source height, target width, target height. They include shrinking
    // to and growing from one pixel, changing one dimension only, and a step from 1280 to 1281,
    // where nearly every output sample falls between two inputs.
    const LONG sizes[][4] = {{1, 1, 7, 5}, {7, 5, 1, 1}, {5, 3, 6, 4}, {16, 16, 3, 5}, {3, 5, 16, 16},
                             {2, 1, 1, 2}, {9, 9, 9, 8}, {1280, 720, 1281, 721}};
    for (LONG code : kCodes)
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << CodeName{code} << " " << size[0] << "x" << size[1] << " to " << size[2]
                                            << "x" << size[3]);
            const auto constant = [](LONG w, LONG h) {
                BgraPicture picture = NewPicture(w, h);
                for (std::size_t i = 0; i < picture.m_oPixels.size(); i += 4) {
                    // Alpha 77 brings the alpha weighting of colours into play: multiplying by
                    // alpha and dividing again must give back exactly 30, 150 and 220.
                    const BYTE pixel[4] = {30, 150, 220, 77};
                    std::copy_n(pixel, 4, &picture.m_oPixels[i]);
                }
                return picture;
            };
            ComPtr<IVideoFrame> source = CodedFrameOf(constant(size[0], size[1]), code);
            ASSERT_TRUE(source);
            ComPtr<IVideoFrame> resized = ConvertFrame(source.Get(), code, size[2], size[3]);
            ComPtr<IVideoFrame> expected = CodedFrameOf(constant(size[2], size[3]), code);
            ASSERT_TRUE(resized && expected);
            // Raw buffers are compared, not decoded pictures. Both sides went through the same
            // coding, so its loss cancels out and no tolerance is needed; filter weights that did
            // not add up to exactly one would show here.
            EXPECT_TRUE(BufferBytes(expected.Get()) == BufferBytes(resized.Get())) << "every sample as it was";
        }
}

TEST_F(Converter, AveragesATwoByTwoCheckerboardIntoOnePixel)
{
    BgraPicture checkerboard = NewPicture(2, 2);
    const BYTE black[4] = {0, 0, 0, 255}, white[4] = {255, 255, 255, 255};
    std::copy_n(black, 4, checkerboard.At(0, 0));
    std::copy_n(white, 4, checkerboard.At(1, 0));
    std::copy_n(white, 4, checkerboard.At(0, 1));
    std::copy_n(black, 4, checkerboard.At(1, 1));
    const BgraPicture mean = PictureOfFrame(ConvertFrame(FrameOfPicture(checkerboard).Get(), CSP_BGRA, 1, 1).Get());
    EXPECT_EQ((std::vector<BYTE>{128, 128, 128, 255}), mean.m_oPixels) << "127.5, rounded up";

    // Alpha averages plainly; colour by alpha, so a transparent neighbour adds no colour.
    const BYTE colour[4] = {200, 100, 50, 255}, clear[4] = {0, 0, 0, 0};
    // Two opaque and two clear pixels: alpha is 510 / 4 = 127.5, rounded to 128. A plain average
    // would halve blue from 200 to 100, while weighting by alpha keeps it at 199.
    std::copy_n(colour, 4, checkerboard.At(0, 0));
    std::copy_n(clear, 4, checkerboard.At(1, 0));
    std::copy_n(clear, 4, checkerboard.At(0, 1));
    std::copy_n(colour, 4, checkerboard.At(1, 1));
    const BgraPicture keyed = PictureOfFrame(ConvertFrame(FrameOfPicture(checkerboard).Get(), CSP_BGRA, 1, 1).Get());
    EXPECT_EQ((std::vector<BYTE>{199, 100, 50, 128}), keyed.m_oPixels) << "200 x 256 / 257, 100 x 256 / 257, 50 x 256 / 257";

    // Luma of a YUV picture: 16 and 235 average to 125.5, rounded up.
    ComPtr<IVideoFrame> planar = NewCodedFrame(CSP_I420, 2, 2);
    ASSERT_TRUE(planar);
    // Four luma samples, then one sample for each chroma plane. Luma sums to 502, and 502 / 4 =
    // 125.5 gives 126. Both chroma planes are 1 x 1 before and after, so 90 and 200 must pass
    // unchanged.
    const BYTE samples[6] = {16, 235, 235, 16, 90, 200};
    std::vector<BYTE> bytes(samples, samples + 6);
    BYTE* buffer = nullptr;
    ASSERT_HR(S_OK, planar->GetBuffer(&buffer));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ComPtr<IVideoFrame> one = ConvertFrame(planar.Get(), CSP_I420, 1, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ((std::vector<BYTE>{126, 90, 200}), BufferBytes(one.Get()));
}

// Raw random bytes of every layout through every conversion of a few size pairs, folded
// into one checksum: the same on every platform and every kernel; a change here changes
// the pictures the library makes.
// A spare buffer of the pool of the size of a width x height frame of code, filled with
// value: the next frame of that size made on this thread gets it. The bytes the spare
// held are what that frame's maker sees.
void LeaveSpare(LONG code, LONG width, LONG height, BYTE value)
{
    ComPtr<IVideoFrame> spare = NewCodedFrame(code, width, height);
    ASSERT_TRUE(spare);
    BYTE* buffer = nullptr;
    LONG bytes = 0;
    ASSERT_HR(S_OK, spare->GetBuffer(&buffer));
    ASSERT_HR(S_OK, spare->GetBufferSize(&bytes));
    ASSERT_NE(buffer, nullptr);
    // The frame is released when the function returns, and its buffer goes back to the pool with
    // this filling in it.
    std::fill(buffer, buffer + bytes, value);
}

// A frame the converter makes starts in a buffer it does not clear; every byte of it is
// the conversion's, whatever the buffer held: over spares of three fillings the bytes
// agree, for every pair of codes, resizes both ways, bottom-up sources and a window.
// Frames of at least the pool's smallest kept size, so that the spares are reused.
TEST_F(Converter, WritesEveryByteOfTheFrameItMakes)
{
    struct Case {
        LONG m_nSourceWidth, m_nSourceHeight, m_nWidth, m_nHeight;
        LONG m_nLeft, m_nTop, m_nWindowWidth, m_nWindowHeight; // 0 x 0: no window
    };
    const Case cases[] = {
        {331, 269, 331, 269, 0, 0, 0, 0},   // same size: moved or transcoded
        {165, 135, 331, 269, 0, 0, 0, 0},   // enlarged
        {661, 537, 331, 269, 0, 0, 0, 0},   // reduced
        {331, 269, 662, 538, 2, 4, 331, 269}, // a window of an enlargement
        {331, 269, 331, 269, 0, 0, 0, 0},   // see the bottom-up pass below
    };
    // 0xA5 and 0x5A are bitwise complements, so a byte left unwritten differs between passes in
    // every bit that was not set by the conversion.
    const LONG patterns[] = {0x00, 0xA5, 0x5A};
    TestRandom random(9119);
    {
        // Checks the assumption the test rests on. If the pool did not hand the spare back
        // unchanged, the converter might get the same buffer contents in each pass and the
        // comparisons below would prove nothing.
        LeaveSpare(CSP_BGRA, 331, 269, 0xA5);
        const ComPtr<IVideoFrame> next = NewCodedFrame(CSP_BGRA, 331, 269);
        ASSERT_TRUE(next);
        const std::vector<BYTE> reused = BufferBytes(next.Get());
        ASSERT_TRUE(std::all_of(reused.begin(), reused.end(), [](BYTE b) { return b == 0xA5; }))
            << "a settled frame of the size reuses the spare as it was left, so the spares reach the converter";
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The last case repeats the sizes of the first with the row-order bit set on the source.
        const bool bottomUp = i + 1 == std::size(cases);
        for (LONG from : kLayouts)
            for (LONG to : kLayouts) {
                SCOPED_TRACE(testing::Message() << CodeName{from} << (bottomUp ? " bottom-up" : "") << " to "
                                                << CodeName{to} << ", case " << i);
                if (from == to && c.m_nSourceWidth == c.m_nWidth && c.m_nSourceHeight == c.m_nHeight &&
                    !c.m_nWindowWidth)
                    continue; // the source itself is handed back
                // The target code has no row-order bit, so the result keeps the source's bottom-up
                // order. That is why equal layouts at equal size are skipped in this case too.
                const LONG sourceCode = bottomUp ? from | CSP_VFLIP : from;
                ComPtr<IVideoFrame> source = NewCodedFrame(sourceCode, c.m_nSourceWidth, c.m_nSourceHeight);
                ASSERT_TRUE(source);
                BYTE* buffer = nullptr;
                LONG bytes = 0;
                ASSERT_HR(S_OK, source->GetBuffer(&buffer));
                ASSERT_HR(S_OK, source->GetBufferSize(&bytes));
                random.Fill(buffer, static_cast<std::size_t>(bytes));
                Target(c.m_nWidth, c.m_nHeight, to);
                if (c.m_nWindowWidth) {
                    const ComPtr<IVideoFormatWindow> window = m_pFormat.Query<IVideoFormatWindow>();
                    ASSERT_TRUE(window);
                    ASSERT_HR(S_OK, window->SetWindow(c.m_nLeft, c.m_nTop, c.m_nWindowWidth, c.m_nWindowHeight));
                    // Target has already called SetFormat, but without the window. The converter
                    // works from its own copy, so the format has to be handed over again.
                    ASSERT_HR(S_OK, m_pConverter->SetFormat(m_pFormat.Get()));
                }
                // With a window the frame made has the window's size, not that of the whole
                // enlarged picture. The spare must match it, or the converter would draw a
                // different buffer from the pool.
                const LONG madeWidth = c.m_nWindowWidth ? c.m_nWindowWidth : c.m_nWidth;
                const LONG madeHeight = c.m_nWindowWidth ? c.m_nWindowHeight : c.m_nHeight;
                std::vector<BYTE> first;
                for (LONG pattern : patterns) {
                    // Has to come directly before Convert, so that no other frame of this size
                    // takes the spare first.
                    LeaveSpare(to, madeWidth, madeHeight, static_cast<BYTE>(pattern));
                    const ComPtr<IVideoFrame> result = Convert(source.Get());
                    ASSERT_TRUE(result);
                    ASSERT_NE(result.Get(), source.Get()) << "a frame was made";
                    const std::vector<BYTE> made = BufferBytes(result.Get());
                    // The first filling only records the bytes; the other two are compared with
                    // them.
                    if (first.empty()) {
                        first = made;
                        continue;
                    }
                    // Fatal on purpose: std::mismatch gets only the start of the second range and
                    // would read past its end if that were shorter.
                    ASSERT_EQ(first.size(), made.size());
                    const auto differ = std::mismatch(first.begin(), first.end(), made.begin());
                    EXPECT_EQ(differ.first, first.end())
                        << "byte " << (differ.first - first.begin()) << " of " << first.size()
                        << " differs over a spare of 0x" << std::hex << pattern;
                }
            }
    }
}

TEST_F(Converter, GivesTheSameBytesEverywhere)
{
    const LONG sizes[][4] = {{7, 5, 7, 5}, {7, 5, 12, 9}, {13, 11, 4, 3}, {2, 3, 1, 1}};
    // One generator with a fixed seed serves all sources in turn, so the bytes of each depend on
    // how many were drawn before. Reordering the loops, or adding a size or layout, changes the
    // checksum even if the conversion stays the same.
    TestRandom random(7007);
    std::uint32_t checksum = 0;
    for (LONG from : kLayouts)
        for (LONG to : kLayouts)
            for (const auto& size : sizes) {
                ComPtr<IVideoFrame> source = NewCodedFrame(from, size[0], size[1]);
                ASSERT_TRUE(source);
                BYTE* buffer = nullptr;
                LONG bytes = 0;
                ASSERT_HR(S_OK, source->GetBuffer(&buffer));
                ASSERT_HR(S_OK, source->GetBufferSize(&bytes));
                random.Fill(buffer, static_cast<std::size_t>(bytes));
                ComPtr<IVideoFrame> result = ConvertFrame(source.Get(), to, size[2], size[3]);
                ASSERT_TRUE(result);
                const std::vector<BYTE> out = BufferBytes(result.Get());
                // The previous checksum is the starting value of the next, so the final number
                // depends on every result and on their order. It tells that something changed, not
                // which pair of layouts did.
                checksum = Crc32(out.data(), out.size(), checksum);
            }
    EXPECT_EQ(0x3fdffac1u, checksum) << std::hex << checksum;
}

} // namespace
