#include "aquarium/ExtendedWaterPlantControl.h"

#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "aquarium/FishAnimation.h"
#include "aquarium/WaterPlantLayer.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

namespace {

// Where the fish near a plant hear that its effect went off.
const char* const ACTION_RECEIVER = "Aquarium bottom";
const char* const REFUSAL_TEXTURE = "placement_disallowed";
const int DEVELOPER_BAND_HEIGHT = 10;

} // namespace

void ExtendedWaterPlantControl::Update(float dt)
{
    _cooldown -= dt;
    UpdateAction(dt);
    _dragTime = IsDragged() ? _dragTime + dt : 0.0f;
    BottomControl::Update(dt);
    for (const std::unique_ptr<WaterPlantLayer>& layer : GetLayersInUse()) {
        if (!layer->IsFishEffect()) {
            layer->Update(dt);
        }
    }
}

// "actionTime" after the fish effect started, the fish near the plant are
// told (they run away).
void ExtendedWaterPlantControl::UpdateAction(float dt)
{
    if (_actionCountdown <= 0.0f) {
        return;
    }
    _actionCountdown -= dt;
    if (_actionCountdown <= 0.0f) {
        MessageServer::SendMessage(ACTION_RECEIVER, "action " + Int::ToString(static_cast<int>(GetX())) + "," +
                                                        Int::ToString(static_cast<int>(GetY())) + "," +
                                                        Float::ToImage(GetDepth()));
    }
}

// The plant's position is the middle of its foot: the layers are drawn from
// its left foot corner, scaled by depth and fogged by height; a plant
// without mirrored layers is mirrored as a whole.
void ExtendedWaterPlantControl::Draw()
{
    const float scale = GetScale();
    const float width = GetWidth();
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y),
        FishAnimation::FogRateToDepth(GetFogRate()));
    if (_isMirrored && _mirroredLayers.empty()) {
        Render::device.Scale3(-1.0f, 1.0f, 1.0f);
    }
    Render::device.Translate(-width / 2.0f, 0.0f);
    Render::device.Scale3(scale, scale, 1.0f);
    if (_developerView->Get() && scale > 0.0f) {
        DrawDeveloperBand(width / scale);
    }
    Render::device.Translate(0.0f, static_cast<float>(-GetGroundLine()));
    for (const std::unique_ptr<WaterPlantLayer>& layer : GetLayersInUse()) {
        layer->Draw(_isMirrored, _fishEffects);
    }
    Render::device.PopMatrix();
    if (IsDragged() && !IsValidPlace()) {
        DrawRefusal(Point(at.x - static_cast<int>(width / 2.0f), at.y), scale);
    }
}

// A half-transparent band over the foot line, for placing plant pictures.
void ExtendedWaterPlantControl::DrawDeveloperBand(float width)
{
    Render::device.UnbindTexture();
    Render::device.PushAlpha(0.5f);
    Render::device.DrawRect(0, 0, static_cast<int>(width), DEVELOPER_BAND_HEIGHT);
    Render::device.PopAlpha();
    Render::device.RebindCurrentTexture();
}

// The sign that the plant may not stand here, centred on its "disallowed"
// point.
void ExtendedWaterPlantControl::DrawRefusal(const Point& footCorner, float scale)
{
    if (!_refusalTexture) {
        _refusalTexture = ResourceManager::GetTexture(REFUSAL_TEXTURE);
        if (!_refusalTexture) {
            return;
        }
    }
    const Rect size = _refusalTexture->GetRectangle();
    const float x = static_cast<float>(footCorner.x) + static_cast<float>(_disallowedCenter.x) * scale;
    const float y = static_cast<float>(footCorner.y) + static_cast<float>(_disallowedCenter.y) * scale;
    _refusalTexture->Draw(x - static_cast<float>(size.width) / 2.0f, y - static_cast<float>(size.height) / 2.0f);
}
