#include "editor/ShellTestEditor.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

// The whole editor of the test product as it draws in each skin, at 1x and 2x.
namespace
{
using plovis::Skin;

TEST (EditorImage, TestProductEditorInEverySkin)
{
    const std::pair<Skin, const char*> skins[] = {
        { Skin::instrument, "instrument" },
        { Skin::studio, "studio" },
        { Skin::sarik, "sarik" },
    };

    for (const auto& [skin, name] : skins)
    {
        plovis::test::ScopedSkin scoped (skin);
        plovis::test::ShellTestProduct product;
        plovis::test::ShellTestEditor editor (product);

        for (auto scale : { 1, 2 })
        {
            const auto id = juce::String ("editor-") + name + "-" + juce::String (scale) + "x";
            EXPECT_TRUE (plovis::test::matchesReference (
                id, plovis::test::renderComponent (id, editor, (float) scale), 3, 40))
                << id;
        }
    }
}
} // namespace
