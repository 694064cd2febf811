#include "host/HostedModule.h"

namespace plovis::test
{
juce::File HostedModule::bundle()
{
    // PLOVIS_BUILT_MODULE is the shared object inside the bundle: <bundle>/Contents/<arch>/<name>.so
    return juce::File (PLOVIS_BUILT_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::OwnedArray<juce::PluginDescription> HostedModule::scan()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle().getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance>
    HostedModule::create (double sampleRate, int blockSize, juce::String& error)
{
    auto descriptions = scan();
    if (descriptions.isEmpty())
    {
        error = "no plug-in found in " + bundle().getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    return format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);
}
} // namespace plovis::test
