/*
 * Checks that ClapEditorHost turns a JUCE editor's resize limits and fixed aspect ratio into the
 * CLAP gui answers, and that resizes travel the right way between host and editor. ScalingEditor
 * supplies the limits and ratio, EditorOnlyProcessor creates it, and ResizeRecordingHost is a
 * minimal clap_host whose gui extension records every request_resize. Each test queries the fake
 * host's extensions, builds the editor host on the processor with them, and calls create before
 * any size question.
 */
#include "clap/ClapEditorHost.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace rsq::clap;

namespace
{
// An editor scaled between half and one and a half times its design size, as one layout.
struct ScalingEditor final : juce::AudioProcessorEditor
{
    explicit ScalingEditor (juce::AudioProcessor& p) : AudioProcessorEditor (p)
    {
        setResizable (true, false);
        // Both limits are exactly half and one and a half times 1440x768, so they lie on the same
        // ratio as the design size.
        setResizeLimits (720, 384, 2160, 1152);
        // 1440 / 768 = 1.875; because the limits share it, clamping to either limit never breaks
        // the ratio.
        getConstrainer()->setFixedAspectRatio (1440.0 / 768.0);
        setSize (1440, 768);
    }
};

struct EditorOnlyProcessor final : rsq::test::BareProcessor
{
    const juce::String getName() const override { return "editor only"; }
    bool acceptsMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new ScalingEditor (*this); }
    bool hasEditor() const override { return true; }
};

struct ResizeRecordingHost
{
    std::uint32_t requestedWidth = 0, requestedHeight = 0;
    // host_data holds this object's address, so the callbacks find the recorder only while it
    // stays where it was built.
    clap_host host {};
    clap_host_gui gui {};

    ResizeRecordingHost()
    {
        host.clap_version = clapVersion;
        host.host_data = this;
        // Only the gui extension id is answered; every other id gets null, so the editor host sees
        // no other host extension.
        host.get_extension = [] (const clap_host* h, const char* id) -> const void*
        { return std::strcmp (id, extGui) == 0 ? &static_cast<ResizeRecordingHost*> (h->host_data)->gui : nullptr; };
        // Keeps the last requested size and accepts it; zero in both fields means no request has
        // arrived.
        gui.request_resize = [] (const clap_host* h, std::uint32_t w, std::uint32_t hgt)
        {
            auto& self = *static_cast<ResizeRecordingHost*> (h->host_data);
            self.requestedWidth = w;
            self.requestedHeight = hgt;
            return true;
        };
    }
};
} // namespace

TEST (ClapEditorHost, SizesFollowTheEditorsLimitsAndProportions)
{
    EditorOnlyProcessor processor;
    ResizeRecordingHost fake;
    ClapHostExtensions extensions;
    extensions.query (&fake.host);
    ClapEditorHost editor (processor, extensions);
    ASSERT_TRUE (editor.create());
    ASSERT_TRUE (editor.canResize());

    clap_gui_resize_hints hints {};
    ASSERT_TRUE (editor.getResizeHints (hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    // Compares the ratio by cross-multiplying instead of dividing; a 15:8 hint gives 15 * 768 = 8
    // * 1440 = 11520.
    EXPECT_EQ (hints.aspect_ratio_width * 768u, hints.aspect_ratio_height * 1440u);

    struct Case
    {
        std::uint32_t askWidth, askHeight, width, height;
    };
    // clang-format off
    const Case cases[] = {
        { 1440,  768,  1440,  768 },
        { 100,   100,  720,   384 },  // below the limits
        { 99999, 99999, 2160, 1152 }, // above them
        { 2160,  500,  2160,  1152 }, // the width leads, the height follows the ratio
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // The last case keeps the width 2160 and derives the height as 2160 / 1.875 = 1152,
        // discarding the asked 500.
        auto w = c.askWidth, h = c.askHeight;
        ASSERT_TRUE (editor.adjustSize (w, h));
        EXPECT_EQ (w, c.width) << c.askWidth << "x" << c.askHeight;
        EXPECT_EQ (h, c.height) << c.askWidth << "x" << c.askHeight;
    }

    EXPECT_TRUE (editor.setSize (1080, 576));
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE (editor.getSize (w, h));
    EXPECT_EQ (w, 1080u);
    EXPECT_EQ (h, 576u);
    // The host's own resize is not reported back to it.
    EXPECT_EQ (fake.requestedWidth, 0u);
    // 1000x1000 is off the 1.875 ratio, so setSize refuses it rather than adjusting it.
    EXPECT_FALSE (editor.setSize (1000, 1000));

    editor.destroy();
    EXPECT_FALSE (editor.exists());
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST (ClapEditorHost, AResizeByTheEditorAsksTheHostForTheNewSize)
{
    EditorOnlyProcessor processor;
    ResizeRecordingHost fake;
    ClapHostExtensions extensions;
    extensions.query (&fake.host);
    ClapEditorHost editor (processor, extensions);
    ASSERT_TRUE (editor.create());
    // A resize that starts in the editor itself must reach the host through request_resize with
    // the exact new size.
    processor.getActiveEditor()->setSize (1800, 960);
    EXPECT_EQ (fake.requestedWidth, 1800u);
    EXPECT_EQ (fake.requestedHeight, 960u);
}
