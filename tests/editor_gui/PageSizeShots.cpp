/*
 * For each requested size and each of the four pages, adds a step that resizes the editor and
 * selects the page, then a step that takes a screenshot. Each image's size is checked, and so is
 * the brightness in three regions scaled from a 1440x768 design layout: the title plate, the
 * footer caption and a thin strip below the tabs that serves as a dark reference.
 */
#include "PageSizeShots.h"

#include "Screenshot.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"

namespace rsq::editorgui
{
namespace
{
using rsq::test::Checks;

// Indexed by page number 0 to 3; used only to build file names.
const char* const pageNames[] = { "MAIN", "FX", "MOD", "BROWSER" };

// Maps a rectangle from 1440x768 design coordinates to the given size. At 2160x1152 (1.5 times), {
// 22, 12, 270, 32 } becomes { 33, 18, 405, 48 }, and getSmallestIntegerContainer rounds any
// fraction outward.
juce::Rectangle<int> scaled (juce::Rectangle<int> design, EditorSize size)
{
    const float sx = (float) size.width / 1440.0f, sy = (float) size.height / 768.0f;
    return design.toFloat().transformedBy (juce::AffineTransform::scale (sx, sy)).getSmallestIntegerContainer();
}

// Brightness is the mean of red, green and blue on 0 to 255. The area is clipped to the image
// first, so an area wholly outside it gives 0.
float maxBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    float brightest = 0.0f;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            brightest = juce::jmax (brightest, (c.getRed() + c.getGreen() + c.getBlue()) / 3.0f);
        }
    return brightest;
}

// The painted frame must meet the widgets at every size: the title in its plate, the engine
// caption in the footer, inside the window.
void checkFrame (Checks& checks, const juce::Image& shot, EditorSize size, const juce::String& name)
{
    checks.expect (shot.getWidth() == size.width && shot.getHeight() == size.height, name + " has the editor's size");
    const auto title = maxBrightness (shot, scaled ({ 22, 12, 270, 32 }, size));
    checks.expect (title > 70.0f, name + " shows the title (brightest " + juce::String (title, 0) + ")");
    const auto caption = maxBrightness (shot, scaled ({ 18, 740, 260, 20 }, size));
    // The caption must be brighter than 25 and more than twice the 2-pixel strip below the tabs; a
    // strip at 20 demands more than 40, so a uniformly bright image fails.
    const auto belowTabs = maxBrightness (shot, scaled ({ 600, 112, 80, 2 }, size));
    checks.expect (caption > 25.0f && caption > belowTabs * 2.0f,
                   name + " shows the footer caption (brightest " + juce::String (caption, 0) + ")");
}
} // namespace

void addPageSizeSteps (rsq::test::Script& script, Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                       const juce::File& folder, const std::vector<EditorSize>& sizes)
{
    for (const auto size : sizes)
        for (int page = 0; page < 4; ++page)
        {
            // The first page of each size changes the size, so it gets the longer delays (400,
            // then 1200); the other pages get 150 and 400.
            script.then (page == 0 ? 400 : 150, [&editor, size, page] {
                editor.setSize (size.width, size.height);
                editor.selectPage (page);
            });
            // A new size repaints the whole window: give a loaded machine time to finish it.
            script.then (page == 0 ? 1200 : 400, [&checks, &editor, folder, size, page] {
                const auto name = juce::String ("editor-") + pageNames[page] + "-" + juce::String (size.width) + "x"
                                  + juce::String (size.height) + ".png";
                const auto shot = rsq::test::takeScreenshot (folder.getChildFile (name), editor.getScreenBounds());
                checks.expect (shot.isValid(), name + " written");
                // Frame checks run only on a valid image, which keeps an empty shot from piling up
                // brightness failures.
                if (shot.isValid())
                    checkFrame (checks, shot, size, name);
            });
        }
}
} // namespace rsq::editorgui
