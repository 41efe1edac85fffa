/*
 * Passes the use count's first arrival to BeginUse and its last departure to EndUse.
 */
#include "render/Animation.h"

#include "Utilites/Assert.h"

namespace Render {

Animation::~Animation() { _useCount.CheckNoUsers(); }

void Animation::AddReference()
{
    _useCount.Add([this] { BeginUse(); });
}

void Animation::RemoveReference()
{
    _useCount.Remove([this] { EndUse(); });
}

} // namespace Render
