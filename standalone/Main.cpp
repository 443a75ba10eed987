// The stand-alone program: JUCE's stand-alone shell (audio and MIDI device settings) around the
// processor that createPluginFilter builds, with an Options menu of its own (MainWindow).
#include "platform/AppDataFolder.h"
#include "standalone/DisplayCheck.h"
#include "standalone/MainWindow.h"
#include "standalone/SettingsFileCheck.h"
#include "standalone/WindowFit.h"

#include <cstdio>

namespace
{
constexpr const char* applicationName = "Ruvona Sovel Qel Pelto";

class StandaloneApp final : public juce::JUCEApplication, private juce::ComponentListener
{
public:
    StandaloneApp()
    {
        // The audio and MIDI device settings live in the same application-data folder as the presets
        // (the XDG config home). Without one they are kept for this run only, never written relative
        // to whatever the working folder happens to be.
        if (const auto appData = rsq::platform::roamingAppDataFolder())
        {
            juce::PropertiesFile::Options options;
            options.applicationName = applicationName;
            options.filenameSuffix = ".settings";
            options.folderName = appData->getFullPathName();
            appProperties.setStorageParameters (options);
            hasSettingsFile = true;
        }
    }

    const juce::String getApplicationName() override { return applicationName; }
    const juce::String getApplicationVersion() override { return "1.3.3"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // A settings file the strict reader refuses is never handed to JUCE's parser: this run keeps
        // its settings in memory and leaves the file as it is.
        if (hasSettingsFile)
        {
            const auto settingsFile = appProperties.getStorageParameters().getDefaultFile();
            if (! rsq::standalone::isReadableSettingsFile (settingsFile))
            {
                std::fprintf (stderr, "Could not parse settings file: %s\n", settingsFile.getFullPathName().toRawUTF8());
                hasSettingsFile = false;
            }
        }

        auto* settings = hasSettingsFile ? appProperties.getUserSettings() : nullptr;
        mainWindow = std::make_unique<rsq::standalone::MainWindow> (
            applicationName,
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings);
        fitOnScreen (*mainWindow);
        mainWindow->addComponentListener (this);
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        if (mainWindow != nullptr)
            mainWindow->removeComponentListener (this);
        mainWindow = nullptr;
        if (hasSettingsFile)
            appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    static const juce::Displays::Display* displayOf (const juce::Component& window)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        if (const auto* display = displays.getDisplayForRect (window.getBounds()))
            return display;
        return displays.getPrimaryDisplay();
    }

    // The shell sizes the window to the editor and centres it, which on a screen smaller than the
    // editor puts the title bar and the Options button out of reach.
    static void fitOnScreen (juce::StandaloneFilterWindow& window)
    {
        if (const auto* display = displayOf (window))
        {
            auto* processor = window.getAudioProcessor();
            rsq::standalone::fitWindowOnScreen (window, processor != nullptr ? processor->getActiveEditor() : nullptr,
                                                display->userArea);
        }
    }

    // "Reset to default state" builds a new editor at full size, and the window grows with it: fit it
    // again once the shell has finished.
    void componentMovedOrResized (juce::Component& window, bool, bool wasResized) override
    {
        const auto* display = displayOf (window);
        if (! wasResized || refitPending || display == nullptr || display->userArea.contains (window.getBounds()))
            return;
        refitPending = true;
        juce::MessageManager::callAsync ([this] {
            refitPending = false;
            if (mainWindow != nullptr)
                fitOnScreen (*mainWindow);
        });
    }

    juce::ApplicationProperties appProperties;
    bool hasSettingsFile = false;
    bool refitPending = false;
    std::unique_ptr<rsq::standalone::MainWindow> mainWindow;
};

juce::JUCEApplicationBase* createApplication()
{
    return new StandaloneApp();
}
} // namespace

int main (int argc, char* argv[])
{
    // Without an X server JUCE's window layer crashes during start-up; say why instead.
    if (const auto reason = rsq::standalone::whyDisplayIsUnreachable(); ! reason.empty())
    {
        std::fprintf (stderr, "%s needs a graphical display: %s\n", applicationName, reason.c_str());
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
