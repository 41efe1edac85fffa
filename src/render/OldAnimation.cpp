#include "render/OldAnimation.h"

#include "Utilites/Assert.h"

namespace Render {

void OldAnimation::SetFirstFrame(int iFrame)
{
    if (Verify(0 <= iFrame && iFrame < _iFramesCount)) {
        firstFrame = iFrame;
    }
}

void OldAnimation::SetLastFrame(int iFrame)
{
    if (Verify(0 <= iFrame && iFrame < _iFramesCount)) {
        lastFrame = iFrame;
    }
}

} // namespace Render
