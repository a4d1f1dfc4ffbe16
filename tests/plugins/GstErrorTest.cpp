// What a user sees when the element cannot work: an element error naming the document
// and the cause at the change to PAUSED, gst-launch ending with a failure, never a crash;
// and property values the element does not have refused.
#include "PluginFixture.h"

namespace {

// gst-launch-1.0 ends with 1 for a pipeline it cannot build and -1 for one that fails to
// run; a crash would end it by a signal (128 and more, 255 aside).
void ExpectFailedRun(const ProcessResult& run)
{
    EXPECT_TRUE(run.m_nExitCode == 1 || run.m_nExitCode == 255) << "exit " << run.m_nExitCode;
    EXPECT_EQ(run.m_sErr.find("Caught SIG"), std::string::npos) << run.m_sErr;
}

} // namespace

TEST_F(PluginTest, ADocumentThatDoesNotLoadIsAnElementErrorNamingFileAndCause)
{
    WriteFile("broken.xml", "<overlay><Move Path='0 1 2'></overlay>");
    WriteFile("empty.xml", "  \n");
    struct Case {
        const char* m_sProperties;
        const char* m_sSubject;
        const char* m_sCause;
    };
    const Case cases[] = {
        {"location=missing.xml", "missing.xml", "cannot read: No such file or directory"},
        {"location=broken.xml", "broken.xml", "not well-formed XML at line 1"},
        {"location=empty.xml", "empty.xml", "empty: no configuration document"},
        {"location=.", "\".\"", "is a directory"},
        {"", "document", "no configuration document: set location or document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sProperties);
        const ProcessResult run = Launch("orbeloverlay name=o " + std::string(c.m_sProperties) +
                                         " ! fakesink " + Background("BGRA", 5) + RedOverlay(5));
        ExpectFailedRun(run);
        const std::string all = run.m_sOut + run.m_sErr;
        EXPECT_NE(all.find("ERROR: from element /GstPipeline:pipeline0/GstOrbelOverlay:o"), std::string::npos) << all;
        EXPECT_NE(all.find(c.m_sSubject), std::string::npos) << all;
        EXPECT_NE(all.find(c.m_sCause), std::string::npos) << all;
    }
}

TEST_F(PluginTest, AValueThePropertyDoesNotHaveIsRefused)
{
    for (const char* setting : {"time-unit=weeks", "mode=sideways"}) {
        SCOPED_TRACE(setting);
        const ProcessResult run = Launch("orbeloverlay name=o location=" ORBEL_EXAMPLES "/spiral.xml " +
                                         std::string(setting) + " ! fakesink " + Background("BGRA", 2) +
                                         RedOverlay(2));
        ExpectFailedRun(run);
        const std::string all = run.m_sOut + run.m_sErr;
        const std::string name(setting, std::string(setting).find('='));
        EXPECT_NE(all.find("could not set property \"" + name + "\""), std::string::npos) << all;
    }
}
