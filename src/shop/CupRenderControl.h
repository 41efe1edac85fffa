#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/FlarePosition.h"
#include "controls/MessageReceiver.h"
#include "controls/MousePosRememberer.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"

#include <string>

class KeyDownEvent;

// The tank's cup, and the only place where cups are awarded. A tank climbs
// "None" -> "Bronze" -> "Silver" -> "Gold" as its three indicators (fish,
// beauty, comfort) all pass 1, 2 and 3. "CheckForNewCup" raises the current
// tank's cup by at most one level, tells the three indicator bars to move
// their cup marks ("overcup " + delay) and reveals the new cup: 0.3 s of
// rest, then a 1.2 s flare in which the old picture gives way to the new one
// with the sample "cup_showing", a particle effect and one "Won a cup" to
// the shop script. While a reveal runs, further checks are ignored.
//
// Drawing follows the tank's "cup showen effect" variable (the cup whose
// reveal has been shown), so a cup awarded while the screen was away is
// revealed by "EffectShow" later. The children (a label) stand beside the
// picture and step aside when a cup is shown; with gold they give way to
// the cup. The context-help client child names the cup's tool tip.
//
// XML: "variable" (the cup variable's name with ".tankId." where the tank's
// id goes, e.g. ".tankId. Cup"), a "ContextHelpClientControl" child,
// "effect" ("x", "y", "name"), and per tank type "tank_" + type with the
// pictures "first", "second", "third" (bronze, silver, gold; "x", "y",
// "textureId"). "Reset" binds the control anew to the player's current tank.
class CupRenderControl : public FixedChildrenListControl, public MessageReceiver, public MousePosRememberer {
public:
    CupRenderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~CupRenderControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    // "CheckForNewCup", "EffectShow", "Reset".
    void AcceptMessage(const std::string& message) override;

    // The cup rule: at most one level up, and nothing while a reveal runs.
    void CheckForNewCup();
    // Binds the control to the player's current tank again.
    void Reset();

    bool IsRevealing() const { return _revealTimer != NULL; }
    // The tank's cup variable's name, as bound now.
    const std::string& GetCupVariableName() const { return _cupVariableName; }

    // The cup levels, lowest first.
    static const char* const NONE;
    static const char* const BRONZE;
    static const char* const SILVER;
    static const char* const GOLD;

private:
    // One cup picture and its place relative to the control.
    struct CupPicture {
        Point position;
        UsingPointer<Render::Texture> texture;
    };
    // How the children stand beside the picture in one frame.
    struct ChildrenLook {
        bool visible;
        float shift;
        float alpha;
    };

    void ReadSettings(const WeakPointer<XmlElement>& xe);
    void BuildContextHelpClient(const WeakPointer<XmlElement>& xe);
    void ReadEffect(const WeakPointer<XmlElement>& xe);
    void BindTank(const WeakPointer<XmlElement>& xe);
    void ReadPictures(const WeakPointer<XmlElement>& tankXe);
    void Award(const std::string& cup);
    void StartReveal();

    // The picture (index or -1) and its alpha, and the children's look, for
    // the shown cup in the present phase of the reveal; starts the effect
    // where the reveal calls for it.
    void DrawCup(const Point& at, const std::string& shown, ChildrenLook& children);
    void DrawPicture(const Point& at, int index, float alpha);
    void StartEffect();
    bool IsMouseOverCup() const;

    void PassMoveToChildren(const WeakPointer<MouseMoveEvent>& event);
    void HandleDeveloperKeys(const WeakPointer<MouseMoveEvent>& event);
    void SetIndicators(float value);
    void SendCupNoneToBars();

    bool _isMouseCapturedByThis;
    HardPointer<Control> _contextHelpClient;
    EffectList _effects;
    std::string _effectName;
    Point _effectPosition;
    CupPicture _pictures[3];
    HardPointer<FlarePosition> _revealTimer;
    // Whether this reveal has come to its effect: it starts the effect (and
    // tells the script) once, and only when no earlier effect still runs.
    bool _isEffectDecided;
    std::string _cupVariableName;
    HardPointer<Variable<std::string>> _cup;
    HardPointer<Variable<std::string>> _shownCup;
    HardPointer<Variable<float>> _fishIndicator;
    HardPointer<Variable<float>> _beautyIndicator;
    HardPointer<Variable<float>> _comfortIndicator;
    // The element as built, for "Reset".
    HardPointer<XmlElement> _element;
};
