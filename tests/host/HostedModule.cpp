/*
 * Loads the built VST3 bundle through JUCE's hosting classes and gives tests the steps of a host:
 * scanning, creating, preparing, rendering and building state chunks. createPrepared chains scan,
 * create and prepare, and render expects an instance that has been through them. As no message
 * loop runs by itself, runMessagesUntil dispatches messages by hand wherever an answer arrives
 * asynchronously. The chunk functions wrap and unwrap two nested layers, the host's XML around the
 * plug-in's own state.
 */
#include "host/HostedModule.h"

namespace juce
{
// JUCE's own step of the message loop (juce_events); the tests' main thread is the host's
// message thread but runs no loop of its own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace plovis::test
{
juce::File HostedModule::bundle()
{
    // PLOVIS_BUILT_MODULE is the shared object inside the bundle: <bundle>/Contents/<arch>/<name>.so
    return juce::File (PLOVIS_BUILT_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::OwnedArray<juce::PluginDescription> HostedModule::scan (const juce::File& bundleToScan)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundleToScan.getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> HostedModule::create (double sampleRate,
                                                                 int blockSize,
                                                                 juce::String& error,
                                                                 const juce::File& bundleToLoad)
{
    // Owns the description handed to the format below, so it has to live until the instance is
    // created. Only the first plug-in found is used, and an empty scan fills `error` itself since
    // the format is never asked.
    auto descriptions = scan (bundleToLoad);
    if (descriptions.isEmpty())
    {
        error = "no plug-in found in " + bundleToLoad.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    return format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);
}
} // namespace plovis::test

namespace plovis::test
{
void HostedModule::prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    instance.prepareToPlay (sampleRate, blockSize);
    // The latency arrives as a message, so it can still be 0 when prepareToPlay returns. An
    // instance that reports none waits out the default 2000 ms and is then used as it is.
    runMessagesUntil ([&instance] { return instance.getLatencySamples() > 0; });
}

std::unique_ptr<juce::AudioPluginInstance> HostedModule::createPrepared (double sampleRate,
                                                                         int blockSize,
                                                                         juce::String& error,
                                                                         const juce::File& bundleToLoad)
{
    auto instance = create (sampleRate, blockSize, error, bundleToLoad);

    if (instance != nullptr)
        prepare (*instance, sampleRate, blockSize);

    return instance;
}

bool HostedModule::runMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    // `done` is asked before the clock, so a condition that already holds returns true even with a
    // time-out of 0.
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        // Passing true makes the call return at once when nothing is pending; otherwise it could
        // block past the deadline. The short sleep keeps the wait from spinning.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

std::vector<float> HostedModule::render (juce::AudioPluginInstance& instance,
                                         int blockSize,
                                         int numSamples,
                                         const Signal& input)
{
    const int mainInputs = instance.getMainBusNumInputChannels();
    juce::AudioBuffer<float> buffer (
        juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    std::vector<float> output;

    // Whole blocks are played until enough samples exist, and the surplus is cut below: 1000
    // samples in blocks of 512 take two blocks, 1024 samples, of which 24 go. Asking for 0 plays
    // nothing.
    for (std::int64_t start = 0; (int) output.size() < numSamples; start += blockSize)
    {
        // processBlock leaves its output in this same buffer. Clearing keeps that from returning
        // as input on channels the loop below does not fill, such as a side chain, which thus
        // stays silent.
        buffer.clear();

        for (int channel = 0; channel < mainInputs; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, input (start + i, channel));

        instance.processBlock (buffer, midi);
        const auto* samples = buffer.getReadPointer (0);
        output.insert (output.end(), samples, samples + blockSize);
    }

    output.resize ((size_t) numSamples);
    return output;
}

juce::MemoryBlock HostedModule::hostChunkWithComponentState (const juce::MemoryBlock& componentState)
{
    // The layout JUCE's VST3 hosting writes: the component's and the controller's streams as
    // base64 text inside one XML element.
    juce::XmlElement state ("VST3PluginState");
    // The bytes are encoded without being looked at, so a malformed state passes through
    // unchanged.
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (state, chunk);
    return chunk;
}

juce::MemoryBlock HostedModule::hostChunkWithProperty (juce::AudioPluginInstance& instance,
                                                       const juce::Identifier& property,
                                                       const juce::var& value)
{
    // Unwraps from the outside in: host envelope, XML element, base64 text, then the plug-in's
    // envelope. The edited state is wrapped again in reverse order.
    juce::MemoryBlock hostChunk;
    instance.getStateInformation (hostChunk);
    const auto hostXml =
        juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), (int) hostChunk.getSize());
    if (hostXml == nullptr || hostXml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    component.fromBase64Encoding (hostXml->getChildByName ("IComponent")->getAllSubText());

    // The plug-in's own state leads the component state, in JUCE's binary envelope.
    auto state = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    // Reached when the decoded bytes do not start with a readable envelope, which also covers an
    // empty component state.
    if (state == nullptr)
        return {};

    // Adds the attribute if the root lacks it, so a misspelt property gives a chunk with an extra
    // attribute and not an empty result.
    state->setAttribute (property, value.toString());
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*state, edited);
    // The new chunk holds only the edited component state. Other elements of the host's XML, and
    // bytes after the plug-in's envelope, are not carried over.
    return hostChunkWithComponentState (edited);
}
} // namespace plovis::test
