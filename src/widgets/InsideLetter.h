#pragma once

#include "Utilites/CircularSway.h"
#include "Utilites/UsingPointer.h"
#include "controls/Sprites.h"
#include "render/Texture.h"
#include "widgets/SmoothTextureChanger.h"

#include <optional>
#include <string>
#include <vector>

// A letter swaying inside a bubble of the game logo: it circles its centre,
// tilts with the sway and every 1.4 s cross-fades to a letter picture drawn
// at random from its list.
class InsideLetter : public BaseSprite {
public:
    // textureIds: resource ids separated by ';'. The sprite stands with the
    // first picture's centre on (centreX, centreY). Pictures that are not
    // loaded are left out (the resource manager names each); a letter left
    // without any shows nothing and is not to be shown (HasPictures).
    InsideLetter(int centreX, int centreY, float swayRadius, const std::string& textureIds);

    bool HasPictures() const { return _changer.has_value(); }

    void Update(float dt) override;
    void Draw() override;

    // Only of a letter with pictures.
    const SmoothTextureChanger& GetChanger() const { return *_changer; }
    const CircularSway& GetSway() const { return _sway; }

private:
    using TexturePointer = UsingPointer<Render::Texture>;

    static std::vector<TexturePointer> ReadTextures(const std::string& textureIds);
    void PlaceFirstTexture();

    std::vector<TexturePointer> _textures;
    // Made with the first picture, so not for a letter without any.
    std::optional<SmoothTextureChanger> _changer;
    CircularSway _sway;
    int _centreX;
    int _centreY;
    float _changeTimer;
};
