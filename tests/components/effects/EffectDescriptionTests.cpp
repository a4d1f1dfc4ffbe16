// Which descriptions the effects processor accepts: exactly the chroma-key and the
// video-compose elements, with their attributes in the overlay's number formats. Each
// case is read directly and loaded into a processor, which must agree.
#include "EffectsTest.h"

#include "effects/EffectDescription.h"
#include "effects/TransitionCatalogue.h"

#include <cmath>

namespace {

// One text with the outcome expected of it. The two kinds share the value fields: colour or effect
// number, threshold or time. Refused cases leave them at their defaults, and the test does not
// compare them.
struct DescriptionCase {
    const char16_t* m_sText;
    EffectKind m_nKind;
    // The values read, for accepted cases.
    int32_t m_nColorOrEffect = 0;
    // A double holds every 32-bit integer exactly, so thresholds as low as -2147483648 can share
    // this field with fractional times.
    double m_dThresholdOrTime = 0;
    bool m_bComposeAlpha = false;
};

// The accepted rows show what is free: attribute order, quote style, extra attributes, text inside
// the element and white space around it. The refused rows fix the limits: effect numbers run from
// 0 to 58, a colour must fit a signed 32-bit integer, a time with a point needs digits on both
// sides, and names are case-sensitive. AudioEffectID must be present and numeric, but its value is
// not compared. A failure reports the row's index, counted from 0.
const DescriptionCase kCases[] = {
    // The overlay's own texts.
    {u"<ImageTransform-EffectChromoKeyLevel color=\"65280\" threshold=\"30\" composealpha=\"1\" >"
     u"</ImageTransform-EffectChromoKeyLevel>",
     EffectKind::ChromaKey, 65280, 30, true},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"-16777216\" threshold=\"-7\" composealpha=\"1\" >"
     u"</ImageTransform-EffectChromoKeyLevel>",
     EffectKind::ChromaKey, -16777216, -7, true},
    {u"<VideoCompose Time=\"2.000000\" effectid=\"7\" AudioEffectID=\"0\" />", EffectKind::Compose, 7, 2},
    {u"<VideoCompose Time=\"0.000000\" effectid=\"0\" AudioEffectID=\"0\" />", EffectKind::Compose, 0, 0},
    {u"<VideoCompose Time=\"-3.500000\" effectid=\"58\" AudioEffectID=\"0\" />", EffectKind::Compose, 58, -3.5},
    // Other spellings of the same vocabularies.
    {u"<ImageTransform-EffectChromoKeyLevel color=\"2147483647\" threshold=\"-2147483648\" composealpha=\"0\"/>",
     EffectKind::ChromaKey, 2147483647, -2147483648.0, false},
    {u"<ImageTransform-EffectChromoKeyLevel composealpha='1' threshold='5' color='7' extra='x'>text"
     u"</ImageTransform-EffectChromoKeyLevel>",
     EffectKind::ChromaKey, 7, 5, true},
    {u"<VideoCompose Time=\"12\" effectid=\"1\" AudioEffectID=\"-4\"></VideoCompose>", EffectKind::Compose, 1, 12},
    {u"  <VideoCompose Time=\"1.5\" effectid=\"26\" AudioEffectID=\"0\"/>\n", EffectKind::Compose, 26, 1.5},
    // Wrong element names.
    {u"<imagetransform-effectchromokeylevel color=\"1\" threshold=\"1\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromaKeyLevel color=\"1\" threshold=\"1\" composealpha=\"1\"/>", EffectKind::None},
    {u"<videocompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoComposeBegin Time=\"1\" effectid=\"1\"/>", EffectKind::None},
    {u"<Root><VideoCompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\"/></Root>", EffectKind::None},
    // Missing or misspelt attributes.
    {u"<ImageTransform-EffectChromoKeyLevel threshold=\"30\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"65280\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"65280\" threshold=\"30\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel Color=\"65280\" threshold=\"30\" composealpha=\"1\"/>", EffectKind::None},
    {u"<VideoCompose effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"1.000000\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"1.000000\" effectid=\"1\"/>", EffectKind::None},
    {u"<VideoCompose time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    // Values in other formats, or out of range.
    {u"<ImageTransform-EffectChromoKeyLevel color=\"0x00FF00\" threshold=\"30\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"65280\" threshold=\"\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\" 65280\" threshold=\"30\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"+65280\" threshold=\"30\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"2147483648\" threshold=\"30\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"1\" threshold=\"30.5\" composealpha=\"1\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"1\" threshold=\"30\" composealpha=\"2\"/>", EffectKind::None},
    {u"<ImageTransform-EffectChromoKeyLevel color=\"1\" threshold=\"30\" composealpha=\"true\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"1e3\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"inf\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"nan\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"1.\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\".5\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"1,5\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"1.000000\" effectid=\"59\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"1.000000\" effectid=\"-1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<VideoCompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"none\"/>", EffectKind::None},
    // Not one element.
    {u"", EffectKind::None},
    {u"   ", EffectKind::None},
    {u"VideoCompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\"", EffectKind::None},
    {u"<VideoCompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\">", EffectKind::None},
    {u"<VideoCompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\"/><VideoCompose/>", EffectKind::None},
    {u"<?xml version=\"1.0\"?><VideoCompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<!-- first --><VideoCompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\"/>", EffectKind::None},
    {u"<<>>&&", EffectKind::None},
    {u"\xFFFE\xD800 junk", EffectKind::None},
};

// Derives from MediaTest directly, so a test that needs a processor makes its own. That local
// pointer is released when the test body ends, before the fixture's tear-down runs.
class EffectDescriptions : public MediaTest {};

TEST_F(EffectDescriptions, AcceptExactlyTheTwoVocabularies)
{
    // One processor takes the whole table in turn, so accepted and refused texts follow one
    // another, and the answer to a text must not depend on what was loaded before it.
    ComPtr<IImageEffects> effects = NewEffects();
    ASSERT_TRUE(effects);
    for (const DescriptionCase& c : kCases) {
        // The view's length is found by searching for the terminating NUL, so a text with a NUL
        // inside cannot be a row of this table. It has a test of its own below.
        const std::u16string_view text(c.m_sText);
        SCOPED_TRACE(testing::Message() << "description #" << (&c - kCases));
        const EffectDescription read = ReadEffectDescription(text);
        // Stops the test on a wrong kind, because the values compared next belong to the expected
        // kind and would mean nothing for another.
        ASSERT_EQ(c.m_nKind, read.m_nKind);
        if (c.m_nKind == EffectKind::ChromaKey) {
            EXPECT_EQ(c.m_nColorOrEffect, read.m_oChromaKey.m_nColor);
            EXPECT_EQ(c.m_dThresholdOrTime, read.m_oChromaKey.m_nThreshold);
            EXPECT_EQ(c.m_bComposeAlpha, read.m_oChromaKey.m_bComposeAlpha);
        } else if (c.m_nKind == EffectKind::Compose) {
            EXPECT_EQ(c.m_nColorOrEffect, read.m_oCompose.m_nEffect);
            // Exact comparison is sound here because the times in the table, such as 1.5 and -3.5,
            // have exact binary forms.
            EXPECT_EQ(c.m_dThresholdOrTime, read.m_oCompose.m_dDuration);
        }
        HRESULT hr = E_FAIL;
        const bool accepted = Load(effects.Get(), text, &hr);
        EXPECT_EQ(c.m_nKind != EffectKind::None, accepted);
        // A refusal is S_FALSE, which is a success code. A caller that tests the result with
        // SUCCEEDED cannot tell it from acceptance and has to look at the flag.
        EXPECT_HR(accepted ? S_OK : S_FALSE, hr);
    }
}

TEST_F(EffectDescriptions, TheOverlaysFormatsRoundTrip)
{
    // What the overlay writes with "%f" and "%d", read back to the same values.
    for (double duration : {0.0, 1.0, 2.0, 10.0, 123456.0, -1.0})
        for (int effect : {0, 1, 30, 58}) {
            // The durations are whole numbers, so the six decimals of "%f" lose nothing: 123456.0
            // is written as 123456.000000 and must come back equal. A value such as 1/3 would be
            // rounded by the text and could not be compared this way.
            const EffectDescription read = ReadEffectDescription(ComposeText(duration, effect));
            ASSERT_EQ(EffectKind::Compose, read.m_nKind) << duration << " " << effect;
            EXPECT_EQ(duration, read.m_oCompose.m_dDuration);
            EXPECT_EQ(effect, read.m_oCompose.m_nEffect);
        }
}

TEST_F(EffectDescriptions, TextWithANulCharacterIsRefused)
{
    const std::u16string text = u"<VideoCompose Time=\"1.000000\" effectid=\"1\" AudioEffectID=\"0\"/>";
    std::u16string withNul = text;
    // Index 5 lies inside the element name, after "<Vide". The insertion gives the count
    // explicitly, and both the reader and Load take a view with a length, so the NUL does not cut
    // the text short on its way there.
    withNul.insert(5, 1, u'\0');
    // The unchanged text is accepted, which shows that the NUL alone causes the refusal in the
    // next check.
    EXPECT_EQ(EffectKind::Compose, ReadEffectDescription(text).m_nKind);
    EXPECT_EQ(EffectKind::None, ReadEffectDescription(withNul).m_nKind);
    ComPtr<IImageEffects> effects = NewEffects();
    ASSERT_TRUE(effects);
    EXPECT_FALSE(Load(effects.Get(), withNul));
}

TEST_F(EffectDescriptions, ARefusedDescriptionLeavesNoEffect)
{
    ComPtr<IImageEffects> effects = NewEffects();
    ASSERT_TRUE(effects);
    std::mt19937 random(1);
    ComPtr<IVideoFrame> frame = FrameOf(RandomPicture(2, 2, random), CSP_BGRA);
    ASSERT_HR(S_OK, SetInput(effects.Get(), 0, frame.Get()));
    // A valid effect is loaded first, so the refused text that follows has something to displace.
    // Keeping the earlier effect after a refusal would break the rule tested here.
    ASSERT_TRUE(Load(effects.Get(), ComposeText(1, 0)));
    EXPECT_FALSE(Load(effects.Get(), u"<VideoCompose/>"));
    // Starts as true so that the check below proves Process wrote false, even though it returned
    // an error.
    VARIANT_BOOL made = VARIANT_TRUE;
    EXPECT_HR(E_UNEXPECTED, effects->Process(&made));
    EXPECT_EQ(VARIANT_FALSE, made);
    // A null text is the empty text.
    VARIANT_BOOL accepted = VARIANT_TRUE;
    EXPECT_HR(S_FALSE, effects->LoadEffect(nullptr, &accepted));
    EXPECT_EQ(VARIANT_FALSE, accepted);
    // Without a place for the flag the call fails outright with E_POINTER, unlike a refused text,
    // which gives S_FALSE.
    EXPECT_HR(E_POINTER, effects->LoadEffect(nullptr, nullptr));
}

// Random edits of the overlay's two texts: every result is defined, accepted texts carry
// values of the vocabulary, and the processor agrees with the reader on each.
TEST_F(EffectDescriptions, EditedDescriptionsAreReadTheSameWayEverywhere)
{
    const std::u16string originals[] = {
        u"<ImageTransform-EffectChromoKeyLevel color=\"65280\" threshold=\"30\" composealpha=\"1\" >"
        u"</ImageTransform-EffectChromoKeyLevel>",
        u"<VideoCompose Time=\"2.000000\" effectid=\"7\" AudioEffectID=\"0\" />",
    };
    // Mostly characters that matter to markup or to numbers, so that edits often land near the
    // border between valid and invalid. The last one is a lone surrogate, which is not valid
    // UTF-16.
    const char16_t alphabet[] = u"<>/=\"' -.0123456789xeEVCviI&;\t\n\xFFFD\xD800";
    ComPtr<IImageEffects> effects = NewEffects();
    ASSERT_TRUE(effects);
    std::mt19937 random(77);
    int accepted = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        std::u16string text = originals[trial % 2];
        for (int edits = 1 + int(random() % 3); edits > 0; --edits) {
            // The position may equal the length. An insertion there appends, while erasing and
            // replacing have no character to act on and leave the text as it is, hence their
            // bounds checks.
            const std::size_t at = random() % (text.size() + 1);
            // The array's size counts the literal's terminating NUL. Subtracting 1 keeps it from
            // being drawn, so these edits insert no NUL characters.
            const char16_t c = alphabet[random() % (std::size(alphabet) - 1)];
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = c;
                break;
            }
        }
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const EffectDescription read = ReadEffectDescription(text);
        if (read.m_nKind == EffectKind::Compose) {
            // An edit can turn the effect number 7 into another number, for example 17 or 70. An
            // accepted number must be one the catalogue knows, so 17 may pass but 70 may not.
            EXPECT_NE(nullptr, FindTransition(read.m_oCompose.m_nEffect));
        }
        accepted += read.m_nKind != EffectKind::None;
        // The same processor is used for the 1500 trials, so its agreement with the reader is also
        // tested after earlier texts were accepted or refused.
        EXPECT_EQ(read.m_nKind != EffectKind::None, Load(effects.Get(), text));
    }
    // These two bounds keep the loop meaningful: if no text or every text were accepted, the
    // comparison of reader and processor would have seen one outcome alone.
    EXPECT_GT(accepted, 0) << "some edits keep a valid text";
    EXPECT_LT(accepted, 1500) << "most edits do not";
}

} // namespace
