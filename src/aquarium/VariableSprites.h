#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "controls/FlarePosition.h"
#include "controls/Sprites.h"
#include "render/Texture.h"

#include <string>

// Scenery of a tank background shown only while a player's int variable is
// not 0, so that a purchase appears in the tank. A variable already on when
// the sprite is built shows the picture at once; one switched on later is
// noticed at the next update and brings the picture in with a show.

// A picture at the sprite's position that, switched on, waits 0.55 s and
// fades in over 0.3 s.
class SpriteVariable : public BaseSprite {
public:
    SpriteVariable(const UsingPointer<Render::Texture>& texture, const std::string& name);

    void Draw() override;
    void Update(float dt) override;

private:
    bool IsOn();

    UsingPointer<Render::Texture> _texture;
    HardPointer<Variable<int>> _variable;
    bool _isOn;
    HardPointer<FlarePosition> _fade;
};

// A picture at the sprite's position that, switched on, waits 0.5 s, rolls
// up from its bottom edge over 1 s with a soft upper edge (the sample
// "dno_buy" sounds as it starts) and then flashes twice with its mask drawn
// additively (0.3 s in, 0.3 s out).
class SpriteRolShowVariable : public BaseSprite {
public:
    // The name's first ".tankId." stands for the player's current tank.
    SpriteRolShowVariable(const UsingPointer<Render::Texture>& texture, const UsingPointer<Render::Texture>& mask,
        std::string name);

    void Draw() override;
    void Update(float dt) override;

    // 0 none, 1 the reveal, 2 the flash in, 3 the flash out.
    int GetStage() const;

private:
    bool IsOn();
    void UpdateStages(float dt);
    void DrawFlash(float alpha);
    void DrawReveal(float v);

    UsingPointer<Render::Texture> _texture;
    UsingPointer<Render::Texture> _mask;
    HardPointer<Variable<int>> _variable;
    bool _isOn;
    HardPointer<FlarePosition> _reveal;
    HardPointer<FlarePosition> _flashIn;
    HardPointer<FlarePosition> _flashOut;
};
