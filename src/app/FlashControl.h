#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ParamSpline.h"
#include "Utilites/UsingPointer.h"
#include "Utilites/Variable.h"
#include "controls/Control.h"
#include "render/OldTexture.h"
#include "render/Texture.h"

#include <memory>
#include <string>

// A photo of the screen, taken the moment the control is built: the whole
// screen goes as a JPEG into "screenshots" of the data folder under a name
// of the active player and the time, the screen flashes white like a
// camera, and the photo flies shrinking, turning and fading into the lower
// left corner with a shadow and a frame ("border_texture"). After 1.5 s its
// "message" ("value" to "receiver") is sent once; when the control goes it
// writes the album's thumbnail (the picture's name ending "_small.jpg", if
// there is none yet) and sets its per-player "stateVariable" to "in" (it
// is "stop" while the photo plays).
class FlashControl : public MouseTransparentControl {
public:
    static constexpr float PHOTO_DELAY = 0.3f;
    static constexpr float PHOTO_DURATION = 1.2f;
    static constexpr float FLASH_DURATION = 0.7f;
    static constexpr float SHADOW_ALPHA = 0.3f;

    FlashControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    // Never throws: a thumbnail that cannot be written is only logged.
    ~FlashControl() override;

    void Draw() override;
    void Update(float dt) override;

    const std::string& GetPictureName() const { return _pictureName; }
    // The picture's name with its ".jpg" replaced by "_small.jpg".
    static std::string ThumbnailName(const std::string& pictureName);
    bool HasPhoto() const { return static_cast<bool>(_photo); }
    float GetTime() const { return _time; }
    // The photo's way at its progress p (0..1) and the flash at its own (the
    // time over the flash's length).
    FPoint GetPhotoCentre(float p) const;
    float GetPhotoScale(float p) const { return _scale.GetValue(p); }
    float GetPhotoAngle(float p) const { return _angle.GetValue(p); }
    float GetPhotoAlpha(float p) const;
    float GetFlashAlpha(float f) const;

private:
    void FillCurves();
    void TakePhoto();
    void MakeThumbnail() const;
    void DrawPhoto(float p) const;
    void DrawFrame(int width, int height) const;
    void DrawFlash() const;

    std::string _stopMessage;
    std::string _stopReceiver;
    HardPointer<Variable<std::string>> _state;
    UsingPointer<Render::Texture> _border;
    std::string _pictureName;
    std::unique_ptr<Render::RectangleTexture> _photo;
    float _time;
    ParamSpline _photoX;
    ParamSpline _photoY;
    ParamSpline _scale;
    ParamSpline _angle;
    ParamSpline _photoAlpha;
    ParamSpline _shadowX;
    ParamSpline _shadowY;
    ParamSpline _flashAlpha;
};
