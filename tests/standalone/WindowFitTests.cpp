#include "standalone/WindowFit.h"
#include "support/BareProcessor.h"

#include <gtest/gtest.h>

namespace
{
using rsq::standalone::editorScaleToFit;
using rsq::standalone::placeOnScreen;

// The stand-in editor's window: 1440 x 768 plus JUCE's 26-pixel title bar and a 1-pixel border.
const juce::Point<int> editor { 1440, 768 };
const juce::Point<int> window { 1442, 796 };

struct Screen
{
    const char* what;
    juce::Rectangle<int> userArea;
};

// clang-format off
const Screen screens[] = {
    { "1280 x 1024",                     { 0, 0, 1280, 1024 } },
    { "1366 x 768",                      { 0, 0, 1366, 768 } },
    { "1366 x 768 with a 32-pixel panel", { 0, 32, 1366, 736 } },
    { "1024 x 600 netbook",              { 0, 0, 1024, 600 } },
    { "second screen, 1280 x 720",       { 1920, 0, 1280, 720 } },
    { "1920 x 1080",                     { 0, 0, 1920, 1080 } },
    { "320 x 240",                       { 0, 0, 320, 240 } },
};
// clang-format on
} // namespace

// Whatever the screen, the scaled window fits it, unless the editor has already shrunk to its floor;
// even then the window's top-left corner (title bar, Options button) is on the screen.
TEST (WindowFit, TheWindowFitsTheUserAreaAtTheScaleChosenForIt)
{
    for (const auto& screen : screens)
    {
        SCOPED_TRACE (screen.what);
        const float scale = editorScaleToFit (window, editor, screen.userArea);
        const juce::Point<int> scaled { juce::roundToInt (editor.x * scale), juce::roundToInt (editor.y * scale) };
        const auto size = window - editor + scaled;
        const auto placed = placeOnScreen ({ -81, 114, size.x, size.y }, screen.userArea);

        EXPECT_LE (scale, 1.0f);
        EXPECT_GE (scale, rsq::standalone::minEditorScale);
        if (scale > rsq::standalone::minEditorScale)
        {
            EXPECT_TRUE (screen.userArea.contains (placed)) << placed.toString();
            // Not needlessly small: the window uses the full width or height of the area.
            EXPECT_TRUE (size.x >= screen.userArea.getWidth() - 3 || size.y >= screen.userArea.getHeight() - 3 || scale == 1.0f);
        }
        EXPECT_TRUE (screen.userArea.contains (placed.getTopLeft()));
    }
}

TEST (WindowFit, ScaleIsOneWhereTheWindowFitsAndFollowsTheTighterSideWhereNot)
{
    EXPECT_EQ (editorScaleToFit (window, editor, { 0, 0, 1920, 1080 }), 1.0f);
    EXPECT_EQ (editorScaleToFit (window, editor, { 0, 0, 1442, 796 }), 1.0f);
    // 1280 x 1024: the width decides, (1280 - 2) / 1440 = 0.8875.
    EXPECT_NEAR (editorScaleToFit (window, editor, { 0, 0, 1280, 1024 }), 0.8875f, 0.001f);
    // 1366 x 768: the width decides too, (1366 - 2) / 1440 = 0.947; with a 100-pixel panel the
    // height, (668 - 28) / 768 = 0.833.
    EXPECT_NEAR (editorScaleToFit (window, editor, { 0, 0, 1366, 768 }), 0.947f, 0.001f);
    EXPECT_NEAR (editorScaleToFit (window, editor, { 0, 100, 1366, 668 }), 0.833f, 0.001f);
    EXPECT_EQ (editorScaleToFit (window, editor, { 0, 0, 100, 100 }), rsq::standalone::minEditorScale);
}

TEST (WindowFit, AWindowInsideTheAreaStaysWhereItIsAndOneOutsideIsCentred)
{
    const juce::Rectangle<int> area { 0, 32, 1920, 1048 };
    EXPECT_EQ (placeOnScreen ({ 100, 200, 800, 600 }, area), (juce::Rectangle<int> { 100, 200, 800, 600 }));
    EXPECT_EQ (placeOnScreen ({ -81, 0, 800, 600 }, area), (juce::Rectangle<int> { 560, 256, 800, 600 }));
    // Too large: the top-left corner stays in the area.
    EXPECT_EQ (placeOnScreen ({ 0, 0, 2400, 1200 }, area).getTopLeft(), (juce::Point<int> { 0, 32 }));
}

namespace
{
// An editor the way a plug-in frame builds one: a design size and, when resizable, size limits.
struct SizedEditor : juce::AudioProcessorEditor
{
    SizedEditor (juce::AudioProcessor& p, bool resizable) : AudioProcessorEditor (p)
    {
        setResizable (resizable, false);
        if (resizable)
            setResizeLimits (1080, 576, 2160, 1152);
        setSize (1440, 768);
    }
};

// What the stand-alone shell puts between its window and the editor: a content component that
// follows the editor's size and scale, inside a window with a title bar.
struct ShellWindow : juce::DocumentWindow, private juce::ComponentListener
{
    explicit ShellWindow (juce::AudioProcessorEditor& e)
        : DocumentWindow ("shell", juce::Colours::black, DocumentWindow::closeButton, false), editor (e)
    {
        content.addAndMakeVisible (editor);
        editor.addComponentListener (this);
        componentMovedOrResized (editor, false, true);
        setContentNonOwned (&content, true);
    }
    ~ShellWindow() override { editor.removeComponentListener (this); }

    void componentMovedOrResized (juce::Component&, bool, bool) override
    {
        content.setSize (content.getLocalArea (&editor, editor.getLocalBounds()).getRight(),
                         content.getLocalArea (&editor, editor.getLocalBounds()).getBottom());
    }

    juce::AudioProcessorEditor& editor;
    juce::Component content;
};

struct EditorCase
{
    const char* what;
    bool resizable;
    juce::Rectangle<int> userArea;
    bool resized, scaled; // what the fit should do to the editor
};

// clang-format off
const EditorCase editorCases[] = {
    { "fixed editor, 1920 x 1080",     false, { 0, 0, 1920, 1080 }, false, false },
    { "fixed editor, 1280 x 1024",     false, { 0, 0, 1280, 1024 }, false, true },
    { "fixed editor, 1366 x 768",      false, { 0, 0, 1366, 768 },  false, true },
    { "resizable editor, 1920 x 1080", true,  { 0, 0, 1920, 1080 }, false, false },
    { "resizable editor, 1366 x 768",  true,  { 0, 0, 1366, 768 },  true,  false },
    { "resizable editor, 1280 x 1024", true,  { 0, 0, 1280, 1024 }, true,  false },
    { "resizable editor, 1024 x 600",  true,  { 0, 0, 1024, 600 },  true,  true },
};
// clang-format on
} // namespace

// A resizable editor shrinks within its limits and is scaled only below them; a fixed editor is
// scaled. Either way the whole window ends up inside the user area.
TEST (WindowFit, FitsAWindowAroundFixedAndResizableEditors)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& c : editorCases)
    {
        SCOPED_TRACE (c.what);
        rsq::test::BareProcessor processor;
        SizedEditor editor (processor, c.resizable);
        ShellWindow window (editor);
        window.setTopLeftPosition (-81, 114);

        rsq::standalone::fitWindowOnScreen (window, &editor, c.userArea);

        EXPECT_TRUE (c.userArea.contains (window.getBounds())) << window.getBounds().toString();
        EXPECT_EQ (editor.getWidth() != 1440, c.resized) << editor.getBounds().toString();
        EXPECT_EQ (! editor.getTransform().isIdentity(), c.scaled);
        if (c.resizable)
        {
            EXPECT_GE (editor.getWidth(), 1080);
        }
        const auto shown = window.getLocalArea (&editor, editor.getLocalBounds());
        EXPECT_TRUE (window.getLocalBounds().contains (shown)) << shown.toString();
    }
}
