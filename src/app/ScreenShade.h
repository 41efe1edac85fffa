#pragma once

// Darkens the whole logical screen: black under the given alpha (0 .. 1),
// drawn without a texture in the normal blend mode; the texture bound before
// is bound again afterwards. The splash fades and the pause overlay use it.
void ShadeScreen(float alpha);
