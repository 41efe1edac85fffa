#include "widgets/InsideLetter.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "widgets/Bubble.h"

namespace {

const float CHANGE_PERIOD = 1.4f;
// Each cross-fade takes most of the period, so a letter rests only briefly.
const float CHANGE_TIME = 0.7f * CHANGE_PERIOD;

} // namespace

InsideLetter::InsideLetter(int centreX, int centreY, float swayRadius, const std::string& textureIds)
    : _textures(ReadTextures(textureIds))
    , _centreX(centreX)
    , _centreY(centreY)
    , _changeTimer(Math::random(0.0f, CHANGE_PERIOD))
{
    _sway.Init(swayRadius, swayRadius, Bubble::MIN_SWAY_SPEED, Bubble::MAX_SWAY_SPEED);
    if (!_textures.empty()) {
        _changer.emplace(_textures.front(), CHANGE_TIME);
    }
    PlaceFirstTexture();
}

std::vector<InsideLetter::TexturePointer> InsideLetter::ReadTextures(const std::string& textureIds)
{
    std::vector<TexturePointer> textures;
    std::size_t begin = 0;
    while (begin <= textureIds.size()) {
        std::size_t end = textureIds.find(';', begin);
        if (end == std::string::npos) {
            end = textureIds.size();
        }
        // A picture that is not loaded is reported by the resource manager
        // and left out.
        TexturePointer texture = end > begin ? ResourceManager::GetTexture(textureIds.substr(begin, end - begin))
                                             : TexturePointer();
        if (texture) {
            textures.push_back(texture);
        }
        begin = end + 1;
    }
    return textures;
}

// The first picture's centre on the letter's centre; halves of odd sizes
// are cut toward zero.
void InsideLetter::PlaceFirstTexture()
{
    if (_textures.empty()) {
        SetPosition(_centreX, _centreY);
        return;
    }
    Rect size = _textures.front()->GetRectangle();
    SetPosition(_centreX - size.width / 2, _centreY - size.height / 2);
}

void InsideLetter::Update(float dt)
{
    _sway.Update(dt);
    if (!_changer) {
        return;
    }
    _changer->Update(dt);
    _changeTimer += dt;
    if (_changeTimer > CHANGE_PERIOD) {
        _changer->SetTexture(_textures[Math::random(static_cast<int>(_textures.size()))]);
        _changeTimer -= CHANGE_PERIOD;
    }
}

// The letter tilts by the sway's sideways offset taken as degrees, about its
// centre, and bobs with the sway's vertical offset.
void InsideLetter::Draw()
{
    if (!_changer) {
        return;
    }
    const FPoint offset = _sway.GetOffset();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(_centreX), static_cast<float>(_centreY));
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), offset.x);
    Render::device.Translate(static_cast<float>(_x - _centreX), static_cast<float>(_y - _centreY) + offset.y);
    _changer->Draw(0, 0);
    Render::device.PopMatrix();
}
