#include "standalone/SettingsFileCheck.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using rsq::standalone::isReadableSettingsFile;

TEST (SettingsFileCheck, OnlyWellFormedSettingsReachJucesParser)
{
    const rsq::test::TempFolder temp;
    // As JUCE writes it: the device setup as a child element, other values as text.
    const std::string written = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                "  <VALUE name=\"audioSetup\">\n"
                                "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/>\n"
                                "  </VALUE>\n"
                                "  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n"
                                "  <VALUE name=\"filterState\" val=\"VkMyIQ==\"/>\n"
                                "</PROPERTIES>\n";
    struct Case
    {
        const char* what;
        std::string bytes;
        bool readable;
    };
    const Case cases[] = {
        { "as written", written, true },
        { "device setup as text", "<PROPERTIES><VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP a=&quot;1&quot;/&gt;\"/></PROPERTIES>", true },
        { "another root", "<OTHER/>", true },
        { "instruction and text", "<PROPERTIES><?pi?>x</PROPERTIES>", false },
        { "stray closing tag", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></VALUE></PROPERTIES>", false },
        { "device setup text with an instruction",
          "<PROPERTIES><VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP&gt;&lt;?pi?&gt;x&lt;/DEVICESETUP&gt;\"/></PROPERTIES>", false },
        { "JUCE's binary format", std::string ("PORP\x01\x00\x00\x00", 8), false },
        { "empty", "", false },
        { "too large", "<PROPERTIES>" + std::string ((std::size_t) 1 << 20, ' ') + "</PROPERTIES>", false },
    };
    const auto file = temp / "Ruvona Sovel Qel Pelto.settings";
    for (const auto& c : cases)
    {
        // Written in place: JUCE's replaceWithData removes the file for no bytes.
        std::ofstream (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc)
            .write (c.bytes.data(), (std::streamsize) c.bytes.size());
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (isReadableSettingsFile (file), c.readable) << c.what;
    }

    EXPECT_TRUE (isReadableSettingsFile (temp / "missing.settings"));
    const auto fifo = temp / "fifo.settings";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (isReadableSettingsFile (fifo));
}
