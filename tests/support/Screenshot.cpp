/*
 * Captures part of the X screen by piping xwd into convert, which writes a PNG that is then read
 * back as a JUCE image; the two measures scan an image pixel by pixel.
 */
#include "Screenshot.h"

#include <cstdlib>
#include <set>

namespace rsq::test
{
juce::Image takeScreenshot (const juce::File& png, juce::Rectangle<int> area)
{
    // Removed first, so a file left by an earlier call can't be read back in place of this one.
    png.deleteFile();
    // Geometry in the WxH+X+Y form: a 200 x 100 area at (10, 20) gives "200x100+10+20"; +repage
    // drops that offset, so image positions start at 0, 0.
    const auto crop = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" + juce::String (area.getX())
                      + "+" + juce::String (area.getY());
    const auto command = "xwd -root -silent | /usr/bin/convert xwd:- -crop " + crop + " +repage 'png:" + png.getFullPathName() + "'";
    if (std::system (command.toRawUTF8()) != 0)
        return {};
    return juce::ImageFileFormat::loadFrom (png);
}

int countDistinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

double meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    // Clipped to the image, so an area partly outside averages only real pixels; nothing left
    // gives 0.
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum += (c.getRed() + c.getGreen() + c.getBlue()) / 3.0;
        }
    return sum / area.getWidth() / area.getHeight();
}
} // namespace rsq::test
