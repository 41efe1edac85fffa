#pragma once

#include "controls/Changers.h"
#include "controls/FlarePosition.h"
#include "controls/MessageReceiver.h"
#include "controls/SingleChildControl.h"
#include "render/TextureMesh.h"

#include <string>

// The end of an introduction: a full-screen child (an 800 x 600 scene) that
// on command shrinks into a framed snapshot flying along a path, and then
// says so once. Nothing shows until "run"; "play effect" starts the
// shrinking (once), which takes "effectTime" seconds, slow at first.
//
// XML: "effectTime"; "path" (points "x", "y": where the picture's centre
// goes with the effect's progress, at least two); "scale" ("value" keys:
// the picture's scale, at least two); "child" (its first element is the
// scene, built while the game's clock stands); "onClose" ("receiver",
// "message"). The frame is the nine-part picture "border", its outer cells
// kept at their size around the shrinking picture.
class EndIntroControl : public SingleChildControl, public MessageReceiver {
public:
    EndIntroControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~EndIntroControl() override;

    void Draw() override;
    void Update(float dt) override;
    // "run", "play effect"; any other command is a failed check.
    void AcceptMessage(const std::string& message) override;

    bool IsRunning() const { return _isRunning; }
    // 0 before the effect, 1 after it; on the way 1 - cos(p pi / 2) of the
    // effect's progress p.
    float GetEffectProgress() const;
    WeakPointer<Render::TextureMesh> GetBorder() const { return _border; }

private:
    void LayOutBorder(float scale);

    bool _isRunning;
    float _effectTime;
    HardPointer<FlarePosition> _counter;
    PathMover _path;
    ScaleChanger _scale;
    std::string _onCloseReceiver;
    std::string _onCloseMessage;
    HardPointer<Render::TextureMesh> _border;
};
