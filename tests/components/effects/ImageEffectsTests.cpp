// The effects processor as a COM object: the chroma key on a green-screen picture, the
// variant contracts of SetSource and GetResult, and no reference left behind on any path.
#include "EffectsTest.h"

#include "components/CountingFrame.h"

#include "MediaResults.h"
#include "frame/FrameLayout.h"
#include "pixels/YuvDecodeRow.h"

#include <media/ComObject.h>
#include <xml/TextConversion.h>

#include <string>

namespace {

// 65280 is 255 << 8, pure green: the colour is a decimal number with red in its lowest byte, then
// green, then blue. composealpha 1 keeps the alpha a pixel already has as part of the result.
constexpr const char16_t* kChromaKey = u"<ImageTransform-EffectChromoKeyLevel color=\"65280\" threshold=\"30\" "
                                       u"composealpha=\"1\" ></ImageTransform-EffectChromoKeyLevel>";

// An object that is not a frame and counts its references.
class CCountedThing final : public ComObject<IUnknown> {
public:
    // Release returns the count that is left, so a pair of AddRef and Release reads the count and
    // leaves it as it was. The caller must hold a reference of its own, or the Release would
    // destroy the object.
    ULONG References()
    {
        AddRef();
        return Release();
    }
};

class ImageEffects : public EffectsFixture {};

// A 40 x 30 green screen, lit unevenly (the same green, brighter and darker), with an
// opaque red and grey disc in the middle and a column of half-transparent blue on the left.
Picture GreenScreen()
{
    // Four bytes a pixel in the order blue, green, red, alpha. The three branches below cover
    // every pixel between them.
    Picture picture{40, 30, std::vector<BYTE>(40 * 30 * 4)};
    for (LONG y = 0; y < 30; ++y)
        for (LONG x = 0; x < 40; ++x) {
            BYTE* p = picture.At(x, y);
            // Runs from -20 to 19, so the green stays within 200 ... 239 and the other two colours
            // within 10 ... 49, and no cast to BYTE wraps.
            const int light = (x + y) % 40 - 20; // the same amount on every channel
            const int dx = x - 20, dy = y - 15;
            // Radius 8 around (20, 15), which reaches from x = 12 to 28 and so never meets the
            // blue column. InDisc repeats this test for the expected alpha, so the two must change
            // together.
            if (dx * dx + dy * dy <= 64) {
                const BYTE red[4] = {BYTE(40), BYTE(30), BYTE(200 + (x % 3)), 255};
                const BYTE grey[4] = {128, 128, 128, 255};
                std::copy_n(x < 20 ? red : grey, 4, p);
            } else if (x < 3) {
                // The alpha of 100 lets the test tell a kept alpha from one that was replaced by
                // 255.
                const BYTE blue[4] = {220, 40, 20, 100};
                std::copy_n(blue, 4, p);
            } else {
                const BYTE green[4] = {BYTE(30 + light), BYTE(220 + light), BYTE(30 + light), 255};
                std::copy_n(green, 4, p);
            }
        }
    return picture;
}

bool InDisc(LONG x, LONG y) { return (x - 20) * (x - 20) + (y - 15) * (y - 15) <= 64; }

TEST_F(ImageEffects, ChromaKeyMakesTheScreenTransparentAndKeepsTheRest)
{
    // Frames of both row orders are made from the one picture, so the key must give the same
    // picture for both, whichever way the rows lie in memory.
    const Picture screen = GreenScreen();
    for (LONG code : {CSP_BGRA, CSP_BGRA | CSP_VFLIP}) {
        SCOPED_TRACE(testing::Message() << "input code 0x" << std::hex << code);
        // 2022430 is 30 + 220 * 256 + 30 * 65536, the green of the screen where light is 0. The
        // threshold of 30 has to cover the lighter and darker greens around it.
        ASSERT_TRUE(Load(m_pEffects.Get(), u"<ImageTransform-EffectChromoKeyLevel color=\"2022430\" threshold=\"30\" "
                                           u"composealpha=\"1\" ></ImageTransform-EffectChromoKeyLevel>"));
        ComPtr<IVideoFrame> input = FrameOf(screen, code);
        ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, input.Get()));
        ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
        ASSERT_TRUE(output);
        // The output is expected bottom row first for both input codes, so the order is a property
        // of the processor's output and not copied from the input.
        LONG value = 0;
        EXPECT_HR(S_OK, output->GetColorSpace(&value));
        EXPECT_EQ(CSP_BGRA | CSP_VFLIP, value) << "rows bottom row first";
        const Picture keyed = PictureOf(output.Get());
        ASSERT_EQ(40, keyed.m_nWidth);
        ASSERT_EQ(30, keyed.m_nHeight);
        for (LONG y = 0; y < 30; ++y)
            for (LONG x = 0; x < 40; ++x) {
                const BYTE* in = screen.At(x, y);
                const BYTE* out = keyed.At(x, y);
                ASSERT_TRUE(std::equal(in, in + 3, out)) << "colours kept at (" << x << ", " << y << ")";
                // Away from the key a pixel keeps its own alpha, hence 100 for the blue column and
                // 255 for the disc. The green goes to 0, though its colours stay as they were.
                const int expected = InDisc(x, y) ? 255 : x < 3 ? 100 : 0;
                ASSERT_EQ(expected, out[3]) << "alpha at (" << x << ", " << y << ")";
            }
        // Buffer row 0 holds the picture's bottom row: what the overlay's mask expects.
        BYTE* plane = nullptr;
        ASSERT_HR(S_OK, output->GetPlane(0, &plane));
        EXPECT_TRUE(std::equal(plane, plane + 40 * 4, keyed.At(0, 29)));
    }
}

TEST_F(ImageEffects, ChromaKeyAlphaRisesSteadilyAwayFromTheKey)
{
    // One row from the key green to red in 64 steps.
    Picture ramp{64, 1, std::vector<BYTE>(64 * 4)};
    // Green falls from 255 to 3 while red rises from 0 to 252, so each pixel lies a little further
    // from the key than the one before.
    for (LONG x = 0; x < 64; ++x) {
        BYTE* p = ramp.At(x, 0);
        p[0] = 0;
        p[1] = BYTE(255 - x * 4);
        p[2] = BYTE(x * 4);
        p[3] = 255;
    }
    ASSERT_TRUE(Load(m_pEffects.Get(), kChromaKey));
    ComPtr<IVideoFrame> input = FrameOf(ramp, CSP_BGRA);
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, input.Get()));
    ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
    ASSERT_TRUE(output);
    const Picture keyed = PictureOf(output.Get());
    // Counts the pixels whose alpha is neither 0 nor 255. A key that cut hard at the threshold
    // would still rise steadily and have the right ends, but would leave this at 0.
    int soft = 0;
    EXPECT_EQ(0, keyed.At(0, 0)[3]);
    EXPECT_EQ(255, keyed.At(63, 0)[3]);
    // Equal neighbours are allowed, since the alpha is flat at 0 near the key and flat at 255 far
    // from it. Only a fall is an error.
    for (LONG x = 1; x < 64; ++x) {
        ASSERT_LE(keyed.At(x - 1, 0)[3], keyed.At(x, 0)[3]) << "at " << x;
        soft += keyed.At(x, 0)[3] > 0 && keyed.At(x, 0)[3] < 255;
    }
    EXPECT_GE(soft, 2) << "pixels in the soft band";
}

TEST_F(ImageEffects, ComposeAlphaZeroReplacesThePixelsOwnAlpha)
{
    // One pixel of the key colour and one of pure red, both with alpha 90. With composealpha 1 the
    // red would stay at 90; here it must come out as 255, the alpha of the key alone.
    Picture picture{2, 1, {0, 255, 0, 90, 0, 0, 255, 90}};
    ASSERT_TRUE(Load(m_pEffects.Get(), u"<ImageTransform-EffectChromoKeyLevel color=\"65280\" threshold=\"30\" "
                                       u"composealpha=\"0\"/>"));
    ComPtr<IVideoFrame> input = FrameOf(picture, CSP_BGRA);
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, input.Get()));
    ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
    ASSERT_TRUE(output);
    EXPECT_EQ((std::vector<BYTE>{0, 255, 0, 0, 0, 0, 255, 255}), PictureOf(output.Get()).m_oPixels);
}

TEST_F(ImageEffects, GetResultStoresOneReferenceWithoutClearingTheVariant)
{
    ASSERT_TRUE(Load(m_pEffects.Get(), kChromaKey));
    std::mt19937 random(2);
    ComPtr<IVideoFrame> input = FrameOf(RandomPicture(3, 2, random), CSP_BGRA);
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, input.Get()));
    input.Reset(); // the processor keeps its own reference
    // Taken while the processor alone holds the input. Process makes one frame and lets one go, so
    // the count must come out the same.
    const LONG framesBeforeProcess = OrbelMediaLiveFrames();
    VARIANT_BOOL made = VARIANT_FALSE;
    ASSERT_HR(S_OK, m_pEffects->Process(&made));
    ASSERT_EQ(VARIANT_TRUE, made);
    EXPECT_EQ(framesBeforeProcess, OrbelMediaLiveFrames()) << "the output made and the input let go";

    // The variant still carries a reference the caller no longer owns: it is not released.
    ComPtr<CCountedThing> stale = ComPtr<CCountedThing>::Attach(new CCountedThing());
    // A plain VARIANT has no destructor, so nothing here releases what it holds; each reference
    // put into it has to be taken out by hand.
    VARIANT result;
    V_VT(&result) = VT_UNKNOWN;
    // Stored without AddRef: the variant only borrows the pointer and stale stays the owner. A
    // GetResult that cleared the variant first would release a reference that is not its own, and
    // the count below would drop.
    V_UNKNOWN(&result) = stale.Get();
    const ULONG before = stale->References();
    ASSERT_HR(S_OK, m_pEffects->GetResult(0, &result));
    EXPECT_EQ(before, stale->References());
    ASSERT_EQ(VT_UNKNOWN, V_VT(&result));
    // Attach takes over the reference that GetResult stored, without adding one. A plain
    // assignment would add a second, and the frame would outlive first.
    ComPtr<IUnknown> first = ComPtr<IUnknown>::Attach(V_UNKNOWN(&result));
    ASSERT_TRUE(first.Query<IVideoFrame>());

    // The output was handed over: a second call finds none and leaves the variant.
    EXPECT_HR(E_UNEXPECTED, m_pEffects->GetResult(0, &result));
    EXPECT_EQ(VT_UNKNOWN, V_VT(&result));
    EXPECT_EQ(first.Get(), V_UNKNOWN(&result));

    // The one reference handed out is the only one: the processor holds no frame.
    const LONG frames = OrbelMediaLiveFrames();
    m_pEffects.Reset();
    EXPECT_EQ(frames, OrbelMediaLiveFrames()) << "the processor held neither input nor output";
    first.Reset();
    EXPECT_EQ(frames - 1, OrbelMediaLiveFrames()) << "the output went with the reference handed out";
}

TEST_F(ImageEffects, WithoutAnOutputGetResultFailsAndLeavesTheVariant)
{
    // A type and value that GetResult has no reason to write, so any change to the variant on a
    // failing path shows.
    VARIANT result;
    V_VT(&result) = VT_I4;
    V_I4(&result) = 1234;
    EXPECT_HR(E_UNEXPECTED, m_pEffects->GetResult(0, &result)) << "nothing processed yet";
    EXPECT_EQ(VT_I4, V_VT(&result));
    EXPECT_EQ(1234, V_I4(&result));
    ASSERT_TRUE(Load(m_pEffects.Get(), kChromaKey));
    // Set to true beforehand, so that the false read afterwards must have been written by Process.
    VARIANT_BOOL made = VARIANT_TRUE;
    // S_FALSE is a success code, so SUCCEEDED is true for it. A caller learns from the flag, or
    // from comparing with S_OK, that there is no output.
    EXPECT_HR(S_FALSE, m_pEffects->Process(&made)) << "no input 0";
    EXPECT_EQ(VARIANT_FALSE, made);
    EXPECT_HR(E_UNEXPECTED, m_pEffects->GetResult(0, &result));
    EXPECT_EQ(1234, V_I4(&result));
    // There is no output here either, yet the answer is not E_UNEXPECTED: a wrong output number is
    // reported ahead of a missing output.
    EXPECT_HR(E_INVALIDARG, m_pEffects->GetResult(1, &result));
    EXPECT_HR(E_POINTER, m_pEffects->GetResult(0, nullptr));
    EXPECT_HR(E_POINTER, m_pEffects->Process(nullptr));
}

TEST_F(ImageEffects, SetSourceRefusesWhatIsNotAFrameAndKeepsNothing)
{
    // The count is read before and after the refused calls, so a reference taken while asking the
    // object for a frame and not given back would show.
    ComPtr<CCountedThing> thing = ComPtr<CCountedThing>::Attach(new CCountedThing());
    const ULONG before = thing->References();
    std::mt19937 random(3);
    ComPtr<IVideoFrame> frame = FrameOf(RandomPicture(2, 2, random), CSP_BGRA);
    ASSERT_TRUE(frame);
    struct Case {
        const char* m_sWhat;
        VARTYPE m_nType;
        IUnknown* m_pObject;
        LONG m_nInput;
    };
    // The first four are refused for their type alone, even with a null pointer; the fifth has the
    // right type but does not answer as a frame. The last two carry a good frame to numbers just
    // outside 0 ... 2.
    const Case cases[] = {
        {"empty", VT_EMPTY, nullptr, 0},
        {"integer", VT_I4, nullptr, 0},
        {"dispatch", VT_DISPATCH, nullptr, 0},
        {"by reference", VT_UNKNOWN | VT_BYREF, nullptr, 0},
        {"not a frame", VT_UNKNOWN, thing.Get(), 0},
        {"input -1", VT_UNKNOWN, frame.Get(), -1},
        {"input 3", VT_UNKNOWN, frame.Get(), 3},
    };
    const LONG frames = OrbelMediaLiveFrames();
    for (const Case& c : cases) {
        VARIANT source;
        V_VT(&source) = c.m_nType;
        // The members of a VARIANT share their storage, so this also sets the value of the types
        // that hold no object.
        V_UNKNOWN(&source) = c.m_pObject;
        EXPECT_HR(E_INVALIDARG, m_pEffects->SetSource(c.m_nInput, source)) << c.m_sWhat;
    }
    EXPECT_EQ(before, thing->References()) << "no reference kept to the refused object";
    ASSERT_TRUE(Load(m_pEffects.Get(), kChromaKey));
    VARIANT_BOOL made = VARIANT_TRUE;
    // Asks through Process whether a refused source was stored after all: a frame taken as input 0
    // would make it return S_OK.
    EXPECT_HR(S_FALSE, m_pEffects->Process(&made)) << "no input was taken";
    frame.Reset();
    EXPECT_EQ(frames - 1, OrbelMediaLiveFrames()) << "the frame was not kept";
}

TEST_F(ImageEffects, ANullSourceLetsTheInputGo)
{
    std::mt19937 random(4);
    ComPtr<IVideoFrame> frame = FrameOf(RandomPicture(2, 2, random), CSP_BGRA);
    ASSERT_TRUE(Load(m_pEffects.Get(), kChromaKey));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, frame.Get()));
    // The count is of live frames, not of references. It stays the same when the test lets go and
    // falls only when the processor does.
    const LONG frames = OrbelMediaLiveFrames();
    frame.Reset();
    EXPECT_EQ(frames, OrbelMediaLiveFrames()) << "held by the processor";
    // The frame must go at this call and not wait for the next Process, as the count is checked
    // right after it.
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, nullptr));
    EXPECT_EQ(frames - 1, OrbelMediaLiveFrames());
    VARIANT_BOOL made = VARIANT_TRUE;
    EXPECT_HR(S_FALSE, m_pEffects->Process(&made));
    EXPECT_EQ(VARIANT_FALSE, made);
}

// A frame of any code, w x h, its planes laid out; or one that claims a width its buffer
// does not have.
ComPtr<IVideoFrame> NewCodedFrame(LONG code, LONG width, LONG height, LONG claimedWidth)
{
    // The checks in this helper are EXPECT and not ASSERT, because a fatal gtest check needs a
    // function that returns void.
    ComPtr<IVideoFrame> frame = NewFrame();
    EXPECT_HR(S_OK, frame->SetColorSpace(code));
    EXPECT_HR(S_OK, frame->SetWidth(width));
    EXPECT_HR(S_OK, frame->SetHeight(height));
    // The size comes from width, so the code, width and height are set first.
    EXPECT_HR(S_OK, frame->AllocateBuffer(static_cast<LONG>(FrameLayout::BytesNeeded(code, width, height))));
    // Set after the buffer was made, which keeps its size. With claimedWidth equal to width the
    // frame is sound; with a larger one its rows reach past the buffer, which Process has to
    // notice.
    EXPECT_HR(S_OK, frame->SetWidth(claimedWidth));
    return frame;
}

TEST_F(ImageEffects, ProcessReportsEveryInputItCannotUse)
{
    std::mt19937 random(5);
    // One frame stands for every good input, so the same object is often held as two inputs at
    // once.
    ComPtr<IVideoFrame> good = FrameOf(RandomPicture(4, 4, random), CSP_BGRA);
    struct Case {
        const char* m_sWhat;
        std::u16string m_sEffect;
        ComPtr<IVideoFrame> m_pInputs[3];
        HRESULT m_nResult;
    };
    // The second number picks the transition as numbered in the catalogue: 2 is a wipe and 0 is
    // none.
    const std::u16string chroma = kChromaKey, wipe = ComposeText(1, 2), none = ComposeText(1, 0);
    // A missing input gives S_FALSE and an input that cannot be read gives MEDIA_E_BAD_FRAME. The
    // bad frames are tried in each of the three places, and as packed, planar and four-byte
    // pictures, since each may be read by different code.
    Case cases[] = {
        {"chroma key, no input", chroma, {}, S_FALSE},
        {"chroma key of a frame wider than its buffer", chroma, {NewCodedFrame(CSP_BGRA, 4, 4, 5)}, MEDIA_E_BAD_FRAME},
        {"chroma key of a planar frame wider than its buffer", chroma, {NewCodedFrame(CSP_I420, 4, 4, 6)},
         MEDIA_E_BAD_FRAME},
        {"wipe without input 0", wipe, {nullptr, good, good}, S_FALSE},
        {"wipe without input 1", wipe, {good, nullptr, good}, S_FALSE},
        {"wipe without input 2", wipe, {good, good, nullptr}, S_FALSE},
        {"wipe to a bad frame", wipe, {good, good, NewCodedFrame(CSP_BGRA, 4, 4, 9)}, MEDIA_E_BAD_FRAME},
        {"wipe from a bad packed frame", wipe, {good, NewCodedFrame(CSP_YUY2, 4, 4, 8), good}, MEDIA_E_BAD_FRAME},
        {"wipe over a bad overlay", wipe, {NewCodedFrame(CSP_I420, 4, 4, 6), good, good}, MEDIA_E_BAD_FRAME},
        {"no transition without input 0", none, {nullptr, good, good}, S_FALSE},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        // A new processor for each case, so no input or output of the case before can change the
        // outcome.
        ComPtr<IImageEffects> effects = NewEffects();
        ASSERT_TRUE(Load(effects.Get(), c.m_sEffect));
        // The empty places are set as well: a null frame must be accepted here with S_OK, and only
        // Process reports it.
        for (LONG input = 0; input < 3; ++input)
            ASSERT_HR(S_OK, SetInput(effects.Get(), input, c.m_pInputs[input].Get()));
        VARIANT_BOOL made = VARIANT_TRUE;
        EXPECT_HR(c.m_nResult, effects->Process(&made));
        EXPECT_EQ(VARIANT_FALSE, made);
        Variant result;
        EXPECT_HR(E_UNEXPECTED, effects->GetResult(0, result.Get()));
        EXPECT_EQ(VT_EMPTY, result.Type());
    }
}

TEST_F(ImageEffects, ProcessLetsItsInputsGoAndGetResultHandsTheOutputOver)
{
    // Each input a frame of its own that counts the references held to it; the test holds
    // one. However Process ends, afterwards only an output of effect 0 (input 0 itself)
    // is held, and any GetResult lets that go too.
    struct Case {
        // In these cases m_bOutputIsInput0 marks the one effect that passes a frame through
        // instead of making a new one, which changes the reference counts expected after Process.
        const char* m_sWhat;
        std::u16string m_sEffect;
        LONG m_nInputs;     // inputs 0 ... m_nInputs - 1 are set
        bool m_bBadInput0;  // input 0 claims a width its buffer does not have
        HRESULT m_nProcess;
        bool m_bOutputIsInput0;
    };
    const std::u16string chroma = kChromaKey, wipe = ComposeText(1, 2), none = ComposeText(1, 0);
    const Case cases[] = {
        {"chroma key", chroma, 1, false, S_OK, false},
        {"chroma key of a bad frame", chroma, 1, true, MEDIA_E_BAD_FRAME, false},
        {"wipe", wipe, 3, false, S_OK, false},
        {"wipe without input 2", wipe, 2, false, S_FALSE, false},
        {"wipe over a bad overlay", wipe, 3, true, MEDIA_E_BAD_FRAME, false},
        {"no transition", none, 3, false, S_OK, true},
        {"no transition without input 0", none, 0, false, S_FALSE, false},
    };
    std::mt19937 random(7);
    for (const Case& c : cases)
        for (LONG fetched : {0, 1}) { // output number asked for: 1 is refused
            SCOPED_TRACE(testing::Message() << c.m_sWhat << ", GetResult of output " << fetched);
            ComPtr<IImageEffects> effects = NewEffects();
            ASSERT_TRUE(Load(effects.Get(), c.m_sEffect));
            ComPtr<CCountingFrame> inputs[3];
            for (LONG input = 0; input < c.m_nInputs; ++input) {
                ComPtr<IVideoFrame> frame = input == 0 && c.m_bBadInput0 ? NewCodedFrame(CSP_BGRA, 4, 4, 9)
                                                                         : FrameOf(RandomPicture(4, 4, random), CSP_BGRA);
                // The count is kept by the wrapper, and the processor sees only the wrapper. The
                // local frame pointer does not enter into it, so 2 means the test and the
                // processor.
                inputs[input] = CCountingFrame::Wrap(frame);
                ASSERT_HR(S_OK, SetInput(effects.Get(), input, inputs[input].Get()));
                EXPECT_EQ(2u, inputs[input]->References()) << "input " << input << " taken";
            }
            VARIANT_BOOL made = VARIANT_FALSE;
            EXPECT_HR(c.m_nProcess, effects->Process(&made));
            // The inputs are let go on failure and on S_FALSE too, not just on success. The one
            // left at 2 is input 0 where it is also the waiting output.
            for (LONG input = 0; input < c.m_nInputs; ++input)
                EXPECT_EQ(input == 0 && c.m_bOutputIsInput0 ? 2u : 1u, inputs[input]->References())
                    << "input " << input << " after Process";

            Variant result;
            // The output number is judged first, so asking for output 1 gives E_INVALIDARG however
            // Process ended. For output 0 only S_OK leaves something to fetch; S_FALSE counts as
            // no output.
            const HRESULT expected = fetched != 0 ? E_INVALIDARG : c.m_nProcess == S_OK ? S_OK : E_UNEXPECTED;
            EXPECT_HR(expected, effects->GetResult(fetched, result.Get()));
            EXPECT_EQ(expected == S_OK ? VT_UNKNOWN : VT_EMPTY, result.Type());
            if (c.m_bOutputIsInput0 && expected == S_OK) {
                EXPECT_EQ(static_cast<IUnknown*>(inputs[0].Get()), V_UNKNOWN(result.Get())) << "input 0 itself";
            }
            // Gives back the reference the variant received. Without it input 0 would still stand
            // at 2 below when it is itself the output.
            result.Clear();
            // This must also hold after the refused GetResult of output 1: a call that hands
            // nothing over still makes the processor drop its output.
            for (LONG input = 0; input < c.m_nInputs; ++input)
                EXPECT_EQ(1u, inputs[input]->References()) << "input " << input << " after GetResult";
            EXPECT_HR(E_UNEXPECTED, effects->GetResult(0, result.Get())) << "handed out at most once";
        }
}

TEST_F(ImageEffects, AFailedProcessLetsThePreviousOutputGo)
{
    std::mt19937 random(6);
    ComPtr<IVideoFrame> frame = FrameOf(RandomPicture(4, 4, random), CSP_BGRA);
    ASSERT_TRUE(Load(m_pEffects.Get(), kChromaKey));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, frame.Get()));
    ASSERT_TRUE(ProcessAndFetch(m_pEffects.Get()));
    // The temporary frame is gone at the end of this statement, so the processor has to hold its
    // own reference for Process to find it. The input must be set again in any case, as the first
    // Process let its inputs go.
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, NewCodedFrame(CSP_BGRA, 4, 4, 7).Get()));
    VARIANT_BOOL made = VARIANT_TRUE;
    EXPECT_HR(MEDIA_E_BAD_FRAME, m_pEffects->Process(&made));
    Variant result;
    EXPECT_HR(E_UNEXPECTED, m_pEffects->GetResult(0, result.Get()));
}

// A frame of the code whose plane i holds planeValues[i] in every byte.
ComPtr<IVideoFrame> NewFilledFrame(LONG code, LONG width, LONG height, const std::vector<BYTE>& planeValues)
{
    // Claimed and real width are the same, so the layout read back below matches the buffer.
    ComPtr<IVideoFrame> frame = NewCodedFrame(code, width, height, width);
    LONG planes = 0;
    EXPECT_HR(S_OK, frame->GetPlaneCount(&planes));
    // planeValues needs one entry for each plane of the code: three for I420, in the order Y, U,
    // V.
    for (LONG plane = 0; plane < planes; ++plane) {
        BYTE* data = nullptr;
        LONG stride = 0;
        EXPECT_HR(S_OK, frame->GetPlane(plane, &data));
        EXPECT_HR(S_OK, frame->GetStride(plane, &stride));
        // The planes differ in height: in I420 the two chroma planes have half the rows of the
        // luma plane, so filling them by the full height would run on past them.
        const LONG rows = static_cast<LONG>(FrameLayout::PlaneRows(code, plane, height));
        std::fill_n(data, std::size_t(stride) * rows, planeValues[std::size_t(plane)]);
    }
    return frame;
}

TEST_F(ImageEffects, PicturesOfOtherCodesAreReadAsBgra)
{
    // A three-byte frame reads as its colours with alpha 255, exactly.
    ComPtr<IVideoFrame> bgr = NewCodedFrame(CSP_BGR | CSP_VFLIP, 3, 2, 3);
    BYTE* plane = nullptr;
    ASSERT_HR(S_OK, bgr->GetPlane(0, &plane));
    // The two rows take 9 bytes each, 18 together. The values run from 0 to 170, so they fit a
    // byte and no two are alike, and a swapped channel, pixel or row shows.
    for (int i = 0; i < 18; ++i)
        plane[i] = BYTE(10 * i);
    ASSERT_TRUE(Load(m_pEffects.Get(), ComposeText(1, 1)));
    // With the same picture as all three inputs, the fade gives that picture whatever share each
    // input has, so the output shows just how the frame was read.
    for (LONG input = 0; input < 3; ++input)
        ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), input, bgr.Get()));
    ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
    ASSERT_TRUE(output);
    const Picture read = PictureOf(output.Get());
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 3; ++x) {
            // plane still points into bgr, which the test holds. For y = 0 the offset is 9, the
            // second row in memory, as the picture's top row is stored last.
            const BYTE* stored = plane + 9 * (1 - y) + 3 * x; // bottom row first
            const BYTE expected[4] = {stored[0], stored[1], stored[2], 255};
            EXPECT_TRUE(std::equal(expected, expected + 4, read.At(x, y))) << "(" << x << ", " << y << ")";
        }

    // A green I420 frame keys away with the colour it reads as.
    ComPtr<IVideoFrame> green = NewFilledFrame(CSP_I420, 6, 4, {145, 54, 34});
    // All inputs are set again because Process let the earlier ones go. The green frame is now
    // input 1, the one whose colour the output is expected to show.
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, bgr.Get()));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 1, green.Get()));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 2, bgr.Get()));
    output = ProcessAndFetch(m_pEffects.Get());
    ASSERT_TRUE(output);
    const Picture converted = PictureOf(output.Get());
    const BYTE* colour = converted.At(0, 0);
    EXPECT_GT(colour[1], 150) << "green";
    EXPECT_LT(colour[0], 60);
    EXPECT_LT(colour[2], 60);
    EXPECT_EQ(255, colour[3]);
    // Packs the colour as the effect text expects it, with red lowest. In a BGRA pixel red is byte
    // 2 and blue byte 0, hence the crossed order.
    const int key = colour[2] | (colour[1] << 8) | (colour[0] << 16);
    // Threshold 0 adds no tolerance, so the key must be the very colour the frame reads as. That
    // is why it is taken from the output above and not worked out from the YUV values.
    const std::u16string text = XmlUtils::ToWide("<ImageTransform-EffectChromoKeyLevel color=\"" + std::to_string(key) +
                                                 "\" threshold=\"0\" composealpha=\"1\"/>");
    ASSERT_TRUE(Load(m_pEffects.Get(), text));
    ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), 0, green.Get()));
    output = ProcessAndFetch(m_pEffects.Get());
    ASSERT_TRUE(output);
    const Picture keyed = PictureOf(output.Get());
    ASSERT_EQ(6, keyed.m_nWidth);
    // Starts at the first alpha byte and steps from pixel to pixel, so i / 4 is the pixel number.
    for (std::size_t i = 3; i < keyed.m_oPixels.size(); i += 4)
        ASSERT_EQ(0, keyed.m_oPixels[i]) << "pixel " << i / 4;
}

// A YUV input is read with its frame's colour (IVideoColor), not by its height alone.
TEST_F(ImageEffects, YuvInputsAreReadWithTheirColour)
{
    // The same stored bytes are read under each matrix and range, so only the frame's colour
    // settings can change the result.
    const struct {
        LONG m_nMatrix, m_nRange;
        const YuvMatrix* m_pMatrix;
    } cases[] = {
        {COLOR_MATRIX_UNKNOWN, COLOR_RANGE_UNKNOWN, &kBt601}, // 4 lines: the rule by height
        {COLOR_MATRIX_BT601, COLOR_RANGE_LIMITED, &kBt601},
        {COLOR_MATRIX_BT709, COLOR_RANGE_LIMITED, &kBt709},
        {COLOR_MATRIX_BT601, COLOR_RANGE_FULL, &kBt601Full},
        {COLOR_MATRIX_BT709, COLOR_RANGE_FULL, &kBt709Full},
    };
    // The bytes for the reference decoder are the ones the planes are filled with below. Two luma
    // samples share one chroma sample, the smallest row I420 can have.
    const BYTE y[2] = {145, 145}, u[1] = {54}, v[1] = {34};
    ASSERT_TRUE(Load(m_pEffects.Get(), ComposeText(1, 1)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pMatrix->m_sName);
        // A new frame for each case, with its colour set before it becomes an input, so no setting
        // is carried over from the case before.
        ComPtr<IVideoFrame> green = NewFilledFrame(CSP_I420, 6, 4, {y[0], u[0], v[0]});
        ComPtr<IVideoColor> color = green.Query<IVideoColor>();
        ASSERT_TRUE(color);
        ASSERT_HR(S_OK, color->SetColorMatrix(c.m_nMatrix));
        ASSERT_HR(S_OK, color->SetColorRange(c.m_nRange));
        for (LONG input = 0; input < 3; ++input)
            ASSERT_HR(S_OK, SetInput(m_pEffects.Get(), input, green.Get()));
        ComPtr<IVideoFrame> output = ProcessAndFetch(m_pEffects.Get());
        ASSERT_TRUE(output);
        BYTE expected[8];
        // The same chroma row is given twice, as every chroma row of the frame is alike. The two
        // pixels decoded take the 8 bytes of expected.
        YuvDecodeRowReference(y, u, u, v, v, 1, expected, 2, *c.m_pMatrix);
        const Picture read = PictureOf(output.Get());
        // Each plane holds one value throughout, so a single pixel away from the edges stands for
        // the whole picture.
        EXPECT_TRUE(std::equal(expected, expected + 4, read.At(3, 2)))
            << int(read.At(3, 2)[0]) << "," << int(read.At(3, 2)[1]) << "," << int(read.At(3, 2)[2]);
    }
}

TEST_F(ImageEffects, AnswersItsInterfacesAndRefusesOthers)
{
    // The later queries go through the IUnknown pointer, as a COM client would ask, and not
    // through the typed one.
    ComPtr<IUnknown> unknown = m_pEffects.Query<IUnknown>();
    EXPECT_TRUE(unknown);
    EXPECT_TRUE(unknown.Query<IImageEffects>());
    EXPECT_FALSE(unknown.Query<IVideoFrame>());
    EXPECT_FALSE(unknown.Query<IFrameCompositor>());
}

} // namespace
