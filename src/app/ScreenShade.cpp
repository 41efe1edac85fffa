/*
 * Fills the 800 by 600 logical screen with black under the given alpha, then pops colour and alpha
 * and rebinds the previous texture.
 */
#include "app/ScreenShade.h"

#include "Utilites/Color.h"
#include "render/RenderDevice.h"

void ShadeScreen(float alpha)
{
    Render::RenderDevice& device = Render::device;
    device.EnableAlphaBlend(true);
    device.SetBlendMode(0);
    device.UnbindTexture();
    device.PushAlpha(alpha);
    device.PushColor(Color(0, 0, 0));
    device.DrawRect(0, 0, 800, 600);
    device.PopColor();
    device.PopAlpha();
    device.RebindCurrentTexture();
}
