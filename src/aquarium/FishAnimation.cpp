/*
 * Loads a fish kind's animations from its "animations" child through the resource manager, keeps
 * the side list in order with the front and back ones, and lets SetAnimation pick one by name as
 * current. GetTexture maps a swim-cycle phase to a frame of the current animation through
 * WrapPhase and GetFrameIndex. The static fog helpers turn a depth fraction into a fog-table
 * height, a client's fog rate into a drawing depth and a height into a fog colour. FishFogScope
 * saves the device fog colour, switches fog on and restores both when it ends.
 */
#include "aquarium/FishAnimation.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/ZOrderClientControl.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

const char SIDE_PREFIX[] = "side_swim_";

} // namespace

FishAnimation::FishAnimation(const WeakPointer<XmlElement>& description)
{
    WeakPointer<XmlElement> animations = description->FindChildElement("animations");
    // Without the child no animation is loaded and _current stays empty, so GetTexture and
    // GetFirstSideFrame return an empty texture.
    if (animations == NULL) {
        ReportError("Fish: the kind has no \"animations\"");
        return;
    }
    animations = description->GetChildElement("animations");
    _sideAnimations.push_back(ResourceManager::GetAnimation(animations->GetAttributeValue("side")));
    // The numbering stops at the first gap: with "side_1", "side_2" and "side_4" the list holds
    // side, side_1 and side_2.
    for (int i = 1; animations->HasAttribute("side_" + std::to_string(i)); ++i) {
        std::string id = animations->GetAttributeValue("side_" + std::to_string(i));
        _sideAnimations.push_back(ResourceManager::GetAnimation(id));
    }
    _front = ResourceManager::GetAnimation(animations->GetAttributeValue("front"));
    _back = ResourceManager::GetAnimation(animations->GetAttributeValue("back"));
    _current = _sideAnimations.front();
}

FishAnimation::~FishAnimation() = default;

void FishAnimation::SetAnimation(const std::string& name)
{
    std::string rest = name;
    if (name == "side_swim") {
        if (!_sideAnimations.empty()) {
            _current = _sideAnimations.front();
        }
    } else if (String::RemoveHead(rest, SIDE_PREFIX)) {
        int index = -1;
        // Only one to five digits are parsed, which keeps stoi in range; anything else leaves
        // index at -1 so Verify reports it. For example, "side_swim_2" gives index 2, the
        // animation "side_2".
        if (!rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos && rest.size() < 6) {
            index = std::stoi(rest);
        }
        if (Verify(0 <= index && index < GetSideAnimationCount())) {
            _current = _sideAnimations[index];
        }
    } else if (name == "front_turn") {
        _current = _front;
    } else if (name == "back_turn") {
        _current = _back;
    } else {
        Assert(false);
    }
}

float FishAnimation::WrapPhase(float phase)
{
    if (!std::isfinite(phase)) {
        return 0.0f;
    }
    // Subtracting the floor handles negatives: -0.25 becomes 0.75 and 2.5 becomes 0.5.
    float wrapped = phase - std::floor(phase);
    // A tiny negative phase can round up to exactly 1.
    return wrapped < 1.0f ? wrapped : 0.0f;
}

int FishAnimation::GetFrameIndex(int count, float phase)
{
    // The clamp keeps the index in range if count x phase rounds up to count; for example 8 frames
    // at phase 0.99 give 7.92, which is frame 7.
    int index = static_cast<int>(static_cast<float>(count) * WrapPhase(phase));
    return Math::max(0, Math::min(index, count - 1));
}

UsingPointer<Render::Texture> FishAnimation::GetTexture(float phase)
{
    if (!_current) {
        return UsingPointer<Render::Texture>();
    }
    int count = _current->GetFrameCount();
    if (!Verify(count > 0)) {
        return UsingPointer<Render::Texture>();
    }
    return _current->GetFrame(GetFrameIndex(count, phase));
}

UsingPointer<Render::Texture> FishAnimation::GetFirstSideFrame()
{
    if (_sideAnimations.empty() || !_sideAnimations.front() || _sideAnimations.front()->GetFrameCount() == 0) {
        return UsingPointer<Render::Texture>();
    }
    return _sideAnimations.front()->GetFrame(0);
}

int FishAnimation::GetFogTableY(float depth)
{
    // Depth 1 reads the table at 40, depth 0.5 at 180 and depth 0 at 320.
    return 40 + static_cast<int>((1.0f - depth) * 280.0f);
}

// The mapping is linear: rate 0 gives -999.9, rate 0.5 gives 0 and rate 1 gives 999.9.
float FishAnimation::FogRateToDepth(float rate) { return rate * 1999.8f - 999.9f; }

float FishAnimation::GetFogDepth(const ZOrderClientControl& client, float depth)
{
    return FogRateToDepth(client.GetFogRate(GetFogTableY(depth)));
}

Color FishAnimation::MixFogColour(const Color& current, float y, float maxY)
{
    // At y 20 or below the colour is unchanged; with y 60 and maxY 100 the mix is halfway.
    float h = Math::clamp01((y - 20.0f) / (maxY - 20.0f));
    return Color::Lerp(current, Color(200, 200, 127, 255), h);
}

// The colour in force is saved before fog is switched on; the colour constructor delegates here
// and then sets its own colour.
FishFogScope::FishFogScope() : _previous(Render::device.GetFogColor()) { Render::device.EnableFog(true); }

FishFogScope::FishFogScope(const Color& colour) : FishFogScope() { Render::device.SetFogColor(colour); }

FishFogScope::~FishFogScope()
{
    // The saved colour is restored before fog goes off.
    Render::device.SetFogColor(_previous);
    Render::device.EnableFog(false);
}
