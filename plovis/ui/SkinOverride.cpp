/*
 * Keeps the one shared instance in a function-local static, built on the first call and not forced
 * until changed.
 */
#include "plovis/ui/SkinOverride.h"

namespace plovis
{
SkinOverride& getSkinOverride()
{
    static SkinOverride skinOverride;
    return skinOverride;
}
} // namespace plovis
