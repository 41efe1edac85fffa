#pragma once

#include "Utilites/UsingPointer.h"
#include "controls/MessageReceiver.h"
#include "render/Texture.h"
#include "widgets/SingleTextureControl.h"

#include <string>
#include <vector>

// The screen on which a new player picks the first tank: one card per tank
// kind flies in after "run animation", one after the other; a card under the
// mouse glows; a click on one writes "Current Tank" and "temp:Current Tank"
// (the card's message) and sends the close message once. While the mouse is
// over a card, "temp:FirstTankSelection" holds its number (else 0).
//
// XML: as a picture control and a receiver, plus "onClose" ("message",
// "receiver") and "card" children ("panelNormal", "panelActive",
// "iconNormal", "iconActive", "x", "y", "Ix", "Iy", "tPosY", "message",
// "tankName").
class FirstAquascapeChooseControl : public SingleTextureControl, public MessageReceiver {
public:
    enum State { WAITING, FLYING_IN, CHOOSABLE, CHOSEN };

    struct Card {
        enum CardState { FLYING, RESTING, HOVERED };

        void Update(float dt);
        void UpdateHover(int mx, int my);
        void Draw(float z);
        void DrawFlying(float z);
        void DrawPlaced(float z);
        void DrawName();

        int _state = FLYING;
        UsingPointer<Render::Texture> _panelNormal;
        UsingPointer<Render::Texture> _panelActive;
        UsingPointer<Render::Texture> _iconNormal;
        UsingPointer<Render::Texture> _iconActive;
        UsingPointer<Render::Texture> _shadow;
        int _x = 0;
        int _y = 0;
        int _ix = 0;
        int _iy = 0;
        int _nameY = 0;
        float _progress = 0.0f;
        bool _isHovered = false;
        float _delay = 0.0f;
        std::string _message;
        std::string _name;
        bool _soundPlayed = false;
    };

    FirstAquascapeChooseControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    int GetState() const { return _state; }
    const std::vector<Card>& GetCards() const { return _cards; }

private:
    std::vector<Card> _cards;
    std::string _closeMessage;
    std::string _closeReceiver;
    int _state;
};
