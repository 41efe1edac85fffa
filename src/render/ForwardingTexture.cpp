/*
 * Forwards a texture's use and its batching to a base texture. The use count is given Load and
 * Unload as the steps for gaining and losing users. Load takes the base into _using and Unload
 * drops it. Batch calls and the failure query reach the base only while it exists.
 */
#include "render/ForwardingTexture.h"

#include "Utilites/Assert.h"

namespace Render {

ForwardingTexture::~ForwardingTexture() { _useCount.CheckNoUsers(); }

void ForwardingTexture::AddReference()
{
    _useCount.Add([this] { Load(); });
}

void ForwardingTexture::RemoveReference()
{
    _useCount.Remove([this] { Unload(); });
}

void ForwardingTexture::Load()
{
    Assert(_using == NULL);
    _using = _base;
    Assert(_using != NULL);
}

void ForwardingTexture::Unload()
{
    Assert(_using != NULL);
    _using = static_cast<Texture*>(nullptr);
}

void ForwardingTexture::BeginBatch()
{
    if (Texture* base = Base()) {
        base->BeginBatch();
    }
}

void ForwardingTexture::BeginSilhouetteBatch()
{
    if (Texture* base = Base()) {
        base->BeginSilhouetteBatch();
    }
}

void ForwardingTexture::EndBatch()
{
    if (Texture* base = Base()) {
        base->EndBatch();
    }
}

bool ForwardingTexture::HasFailedToLoad() const
{
    const Texture* base = Base();
    return base != nullptr && base->HasFailedToLoad();
}

} // namespace Render
