/*
 * Supplies default behaviour for tank clients: empty identifiers, refused path moves and mouse
 * queries, a centred volume box, and the depth fog lookup. Fog uses the fixed rate when one is
 * set, else a height table interpolated linearly between neighbouring entries.
 */
#include "controls/ZOrderClientControl.h"

#include "xml/XmlElement.h"

#include <iterator>

VolumeObject::VolumeObject(float x, float y, float, float width, float height)
    : _kind(BOX)
    , _rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height))
{
}

ZOrderClientControl::ZOrderClientControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _fogRate{{60, 0.0f}, {207, 0.15f}, {298, 0.475f}}, _fixedFogRate(-1.0f),
      _isFogEnabled(false)
{
}

std::string ZOrderClientControl::GetIconTextureId() { return std::string(); }

std::string ZOrderClientControl::GetTankItemId() { return std::string(); }

void ZOrderClientControl::UnsupportedOperation() { Assert(false); }

const char* const ZOrderClientControl::TEMPLATE_SUFFIX = "ControlTemplate";

std::string ZOrderClientControl::GetControlTemplateName() { return std::string(); }

void ZOrderClientControl::AddVolumeObjects(std::vector<HardPointer<VolumeObject>>& objects)
{
    float width = GetWidth();
    // GetX is taken as the centre, so the box starts half a width to its left.
    objects.push_back(HardPointer<VolumeObject>(new VolumeObject(GetX() - width * 0.5f, GetY(), 0.0f, width, GetHeight())));
}

bool ZOrderClientControl::StartPathMove(const std::vector<FishWayStep>&, int, const std::string&) { return false; }

bool ZOrderClientControl::IsUnderMouse() { return false; }

void ZOrderClientControl::SetTargetObject(const WeakPointer<ZOrderClientControl>&) {}

float ZOrderClientControl::GetFogRate() const
{
    if (!_isFogEnabled) {
        return 0.0f;
    }
    return GetFogRate(_y);
}

float ZOrderClientControl::GetFogRate(int y) const
{
    if (_fixedFogRate >= 0.0f) {
        return _fixedFogRate;
    }
    if (!Verify(_fogRate.size() > 0)) {
        return 0.0f;
    }
    // lower_bound finds the first table height not below y.
    std::map<int, float>::const_iterator high = _fogRate.lower_bound(y);
    if (high == _fogRate.end()) {
        // Above the highest height, the last rate holds.
        return _fogRate.rbegin()->second;
    }
    // An exact hit, or a height below the first entry, takes that entry unchanged.
    if (high->first == y || high == _fogRate.begin()) {
        return high->second;
    }
    std::map<int, float>::const_iterator low = std::prev(high);
    if (!Verify(low->first < y && y < high->first)) {
        return low->second;
    }
    // y = 109 lies a third of the way from 60 to 207, so t = 1/3 and the rate is 0 * 2/3 + 0.15 *
    // 1/3 = 0.05.
    float t = static_cast<float>(y - low->first) / static_cast<float>(high->first - low->first);
    return low->second * (1.0f - t) + high->second * t;
}
