/*
 * Builds the children list from XML and a layer cache whose refresh period comes from the
 * "refresh" attribute, then routes the children's drawing through the cache and advances both the
 * children and the cache each frame.
 */
#include "controls/StillLayersControl.h"

#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// A picture older than this would be seen lagging behind.
constexpr float MAX_REFRESH_SECONDS = 1.0f;

float ReadRefresh(const WeakPointer<XmlElement>& xe)
{
    const float refresh = xe->GetFloatAttributeOr("refresh", 0.0f);
    // For example, a refresh of 2.5 becomes 1.0, a refresh of -0.5 becomes 0, and a missing
    // attribute gives 0.
    return std::clamp(refresh, 0.0f, MAX_REFRESH_SECONDS);
}

} // namespace

StillLayersControl::StillLayersControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), _cache(ReadRefresh(xe))
{
}

void StillLayersControl::Draw()
{
    _cache.Draw([this] { FixedChildrenListControl::Draw(); });
}

void StillLayersControl::Update(float dt)
{
    FixedChildrenListControl::Update(dt);
    _cache.Update(dt);
}
