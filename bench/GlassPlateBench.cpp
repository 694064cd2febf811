// Cost of rendering a glass plate: what the first paint of a Sarik panel, and every change of
// its size, render scale or finish, pays. Between renders a paint is one image blit.
//
//   cmake --build <build dir> --target plovis_bench && <build dir>/bench/plovis_bench
//   --benchmark_filter=Plate

#include "plovis/ui/sarik/GlassPlate.h"
#include "plovis/ui/sarik/PlateCache.h"

#include <benchmark/benchmark.h>

namespace
{
// The product's control plate and output strip at the base size.
constexpr int controlWidth = 680, controlHeight = 150, controlVariant = 11;
constexpr int stripWidth = 76, stripHeight = 440, stripVariant = 37;

void renderPlateAt (benchmark::State& state, int width, int height, int variant)
{
    const auto scale = static_cast<float> (state.range (0));
    for (auto _ : state)
    {
        auto image = plovis::sarik::renderPlate (width,
                                                 height,
                                                 scale,
                                                 plovis::sarik::Finish::purple,
                                                 variant,
                                                 { 0.3f * static_cast<float> (width), 6.4f },
                                                 plovis::sarik::plateCut (width));
        benchmark::DoNotOptimize (image);
    }
}

void ControlPlate (benchmark::State& state)
{
    renderPlateAt (state, controlWidth, controlHeight, controlVariant);
}
void StripPlate (benchmark::State& state) { renderPlateAt (state, stripWidth, stripHeight, stripVariant); }
} // namespace

BENCHMARK (ControlPlate)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (StripPlate)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond);
