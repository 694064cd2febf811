// What the plug-in's editor costs a host: message-thread CPU seconds per second with the editor
// closed and open on silence, a tone and noise with resonances, at 100 % and 150 %, and the CPU
// an opening takes. Needs an X display; bench/run-editor-cost starts one of its own.
//
//   bench/run-editor-cost <build dir> [--runs=3] [--threads]
//
// Options: --bundle=<path to the .vst3 bundle> (default: the one this build made), --runs=N
// (N runs, each in a process of its own, and their medians), --threads (every thread's share),
// --settle=S and --measure=S (seconds before and of each steady measurement; 2 and 5).

#include "EditorCostRun.h"
#include "host/HostedModule.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace plovis::bench
{
namespace
{
struct Options
{
    juce::File bundle = test::HostedModule::bundle();
    int runs = 1;
    bool threads = false;
    bool raw = false;
    EditorCostRun::Timing timing;
};

const char* const usage = "options: --bundle=PATH --runs=N --settle=S --measure=S --threads\n";

/** True when every argument is one of the options, those with a value given as --name=value. */
bool allKnown (const juce::ArgumentList& arguments)
{
    const juce::StringArray valued { "--bundle", "--runs", "--settle", "--measure" };
    for (const auto& argument : arguments.arguments)
    {
        const auto name = argument.text.upToFirstOccurrenceOf ("=", false, false);
        const bool hasValue = argument.text.contains ("=");
        if (valued.contains (name) ? ! hasValue : (hasValue || (name != "--threads" && name != "--raw")))
            return false;
    }
    return true;
}

Options parse (const juce::ArgumentList& arguments)
{
    Options options;
    if (arguments.containsOption ("--bundle"))
        options.bundle = juce::File (arguments.getValueForOption ("--bundle"));
    if (arguments.containsOption ("--runs"))
        options.runs = juce::jmax (1, arguments.getValueForOption ("--runs").getIntValue());
    if (arguments.containsOption ("--settle"))
        options.timing.settleSeconds = arguments.getValueForOption ("--settle").getDoubleValue();
    if (arguments.containsOption ("--measure"))
        options.timing.measureSeconds = arguments.getValueForOption ("--measure").getDoubleValue();
    options.threads = arguments.containsOption ("--threads");
    options.raw = arguments.containsOption ("--raw");
    return options;
}

// One row a line, tab-separated, for the parent of repeated runs to read back.
void printRaw (const std::vector<EditorCostRun::Row>& rows)
{
    for (const auto& row : rows)
        std::printf ("row\t%s\t%.4f\t%.4f\t%.4f\n", row.name.c_str(), row.message, row.audio, row.other);
}

std::vector<EditorCostRun::Row> readRaw (const juce::String& output)
{
    std::vector<EditorCostRun::Row> rows;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        if (fields.size() == 5 && fields[0] == "row")
        {
            EditorCostRun::Row row;
            row.name = fields[1].toStdString();
            row.message = fields[2].getDoubleValue();
            row.audio = fields[3].getDoubleValue();
            row.other = fields[4].getDoubleValue();
            rows.push_back (row);
        }
    }
    return rows;
}

/** The median of one column, with its range, as the table prints it. */
struct Spread
{
    double median = 0.0, low = 0.0, high = 0.0;
};

Spread spreadOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    const auto median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return { median, values.front(), values.back() };
}

void printColumn (const Spread& spread, bool withRange)
{
    if (withRange)
        std::printf (" | %.3f (%.3f-%.3f)", spread.median, spread.low, spread.high);
    else
        std::printf (" | %.3f", spread.median);
}

/** Rows of several runs, by case in the order of the first run, printed as one table of medians. */
void printTable (const std::vector<std::vector<EditorCostRun::Row>>& runs)
{
    const bool withRange = runs.size() > 1;
    std::printf (
        "Medians of %d run(s); CPU seconds per second, openings in CPU seconds in their first 0.6 s\n",
        (int) runs.size());
    std::printf ("| case | message thread(s) | host audio thread | other threads |\n|---|---|---|---|\n");

    for (size_t i = 0; i < runs.front().size(); ++i)
    {
        std::vector<double> message, audio, other;
        for (const auto& rows : runs)
        {
            if (i >= rows.size())
                continue;
            message.push_back (rows[i].message);
            audio.push_back (rows[i].audio);
            other.push_back (rows[i].other);
        }
        std::printf ("| %s", runs.front()[i].name.c_str());
        for (const auto* column : { &message, &audio, &other })
            printColumn (spreadOf (*column), withRange);
        std::printf (" |\n");
    }
}

void printThreads (const std::vector<EditorCostRun::Row>& rows)
{
    constexpr double shownShare = 0.001;
    for (const auto& row : rows)
    {
        std::printf ("%s:\n", row.name.c_str());
        for (const auto& [thread, share] : row.threads)
            if (share >= shownShare)
                std::printf ("    %-40s %.3f\n", thread.c_str(), share);
    }
}

/** Runs this program again in a process of its own, for one run's raw rows. */
std::vector<EditorCostRun::Row> runChild (const Options& options)
{
    juce::StringArray command {
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--raw",
        "--bundle=" + options.bundle.getFullPathName(),
        "--settle=" + juce::String (options.timing.settleSeconds),
        "--measure=" + juce::String (options.timing.measureSeconds)
    };
    juce::ChildProcess child;
    if (! child.start (command, juce::ChildProcess::wantStdOut))
        return {};
    return readRaw (child.readAllProcessOutput());
}

int runOnce (const Options& options)
{
    juce::String error;
    EditorCostRun run (options.bundle, options.timing);
    const auto rows = run.run (error);
    if (rows.empty())
    {
        std::fprintf (stderr, "could not run the editor: %s\n", error.toRawUTF8());
        return 1;
    }

    if (options.raw)
        printRaw (rows);
    else
        printTable ({ rows });
    if (options.threads)
        printThreads (rows);
    return 0;
}

int runRepeated (const Options& options)
{
    std::vector<std::vector<EditorCostRun::Row>> runs;
    for (int i = 0; i < options.runs; ++i)
    {
        auto rows = runChild (options);
        if (rows.empty())
        {
            std::fprintf (stderr, "run %d failed\n", i + 1);
            return 1;
        }
        runs.push_back (std::move (rows));
    }
    printTable (runs);
    return 0;
}
} // namespace
} // namespace plovis::bench

int main (int argc, char** argv)
{
    using namespace plovis::bench;
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::ArgumentList arguments (argc, argv);
    if (! allKnown (arguments))
    {
        std::fprintf (stderr, "%s", usage);
        return 2;
    }
    const auto options = parse (arguments);

    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::fprintf (stderr, "no X display: run this through bench/run-editor-cost\n");
        return 1;
    }
    return options.runs > 1 ? runRepeated (options) : runOnce (options);
}
