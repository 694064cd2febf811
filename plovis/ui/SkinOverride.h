#pragma once

#include "plovis/ui/Skin.h"

namespace plovis
{
/** A skin a product imposes on its editors. While forced, the user's choice in the settings file is
    ignored and the header offers no skin menu. */
struct SkinOverride
{
    Skin skin = Skin::instrument;
    bool forced = false;
};

/** The process-wide override; a product sets it before it constructs its editor. */
SkinOverride& getSkinOverride();
} // namespace plovis
