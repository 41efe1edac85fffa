/*
 * Plays a camera-flash effect. On construction it takes a screenshot of the logical screen and
 * fills keyed curves. Update advances _time and sends the stop message once at the end. Draw maps
 * _time to curve parameters: a white flash fades out, and the photo, with a shadow and a textured
 * frame, moves, shrinks and turns. The XML gives a permanent string variable, set to "stop" while
 * the effect lives and to "in" by the destructor. The destructor also writes a thumbnail beside
 * the saved picture.
 */
#include "app/FlashControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Color.h"
#include "Utilites/FPoint.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/Math.h"
#include "app/Application.h"
#include "controls/CheckTexts.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/Screenshot.h"
#include "render/Thumbnail.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <ctime>

namespace {

const char* const THUMBNAIL_ENDING = "_small.jpg";
const int FRAME_THICKNESS = 8;
// How far the frame reaches beyond the photo's edges.
const int FRAME_OVERHANG = 7;

struct Key {
    float time;
    float value;
};

void Fill(ParamSpline& curve, std::initializer_list<Key> keys)
{
    // Each curve below gets its keys in increasing time, and its gradient is computed once after
    // the last key.
    for (const Key& key : keys) {
        curve.AddKey(key.time, key.value);
    }
    curve.CalculateGradient(false);
}

// Keeps an alpha within [0, 1]: 1.2 gives 1 and -0.1 gives 0.
float Clamped(float value) { return Math::min(Math::max(value, 0.0f), 1.0f); }

} // namespace

FlashControl::FlashControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _time(0.0f)
{
    // Without XML there is no state variable, no stop message and no border, but the photo is
    // still taken and the curves filled.
    if (xe != NULL) {
        WeakPointer<XmlElement> variable = xe->GetChildElement("stateVariable");
        if (VerifyAs(variable != NULL, "stateVariable != NULL")) {
            _state = HardPointer<Variable<std::string>>(
                new PermanentVariable<Local, std::string>(variable->GetAttributeValue("name")));
            _state->Set("stop");
        }
        WeakPointer<XmlElement> message = xe->GetChildElement("message");
        if (VerifyAs(message != NULL, "message != NULL")) {
            _stopMessage = message->GetAttributeValue("value");
            _stopReceiver = message->GetAttributeValue("receiver");
        }
        _border = ResourceManager::GetTexture(xe->GetAttributeValue("border_texture"));
    }
    TakePhoto();
    FillCurves();
}

FlashControl::~FlashControl()
{
    if (_photo) {
        _photo->Unload();
        _photo.reset();
    }
    try {
        if (_state != NULL) {
            _state->Set("in");
        }
        MakeThumbnail();
    } catch (const AssertionFailedException&) {
        // Reported already; nothing leaves a destructor.
    }
    _state = nullptr;
}

std::string FlashControl::ThumbnailName(const std::string& pictureName)
{
    // The last four characters are taken as the extension: "shot_12.jpg" gives
    // "shot_12_small.jpg". A name shorter than four characters gives "_small.jpg" alone.
    const std::size_t stem = pictureName.size() >= 4 ? pictureName.size() - 4 : 0;
    return pictureName.substr(0, stem) + THUMBNAIL_ENDING;
}

void FlashControl::TakePhoto()
{
    // The name is chosen even without an application, so MakeThumbnail always has one. It then
    // finds no picture file and returns.
    _pictureName = Render::ChooseScreenshotName(PermanentStorage::GetActivePlayerId(),
                                                static_cast<std::int64_t>(std::time(nullptr)));
    if (Core::appInstance == nullptr) {
        return;
    }
    Render::ScreenshotResult shot = Core::appInstance->TakeScreenshot(
        _pictureName, true, Rect(0, 0, Render::LOGICAL_SCREEN_WIDTH, Render::LOGICAL_SCREEN_HEIGHT));
    _photo = std::move(shot.texture);
}

void FlashControl::FillCurves()
{
    // At p = 0 the photo is centred at (400, 300) at full scale and upright. At p = 1 it is at
    // (34, 36) at scale 0.04, turned 372 degrees, and fully transparent.
    Fill(_photoX, {{0.0f, 400.0f}, {0.15f, 370.0f}, {1.0f, 34.0f}});
    Fill(_photoY, {{0.0f, 300.0f}, {0.15f, 340.0f}, {1.0f, 36.0f}});
    Fill(_scale, {{0.0f, 1.0f}, {0.15f, 1.001f}, {0.4f, 0.5f}, {1.0f, 0.04f}});
    Fill(_angle, {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.6f, 130.0f}, {1.0f, 372.0f}});
    Fill(_photoAlpha, {{0.0f, 1.0f}, {0.1f, 1.0f}, {0.95f, 0.9f}, {1.0f, 0.0f}});
    Fill(_shadowX, {{0.0f, 0.0f}, {0.2f, 10.0f}, {0.6f, 10.0f}, {0.85f, 0.0f}, {1.0f, 0.0f}});
    Fill(_shadowY, {{0.0f, 0.0f}, {0.2f, -40.0f}, {0.5f, -30.0f}, {0.8f, -5.0f}, {1.0f, 0.0f}});
    Fill(_flashAlpha, {{0.0f, 0.8f}, {0.1f, 1.0f}, {0.6f, 0.5f}, {1.0f, 0.0f}});
}

// The picture is written by now whenever the shot was taken; the
// thumbnail of an earlier photo of the same name is kept.
void FlashControl::MakeThumbnail() const
{
    const std::string folder = Core::GetDataFolder();
    const std::string thumbnail = ThumbnailName(_pictureName);
    // An existing thumbnail is never rewritten, and nothing is written when the picture file is
    // absent.
    if (utils::FileExists(folder + thumbnail) || !utils::FileExists(folder + _pictureName)) {
        return;
    }
    Render::Thumbnail::Write(folder + _pictureName, folder + thumbnail);
}

FPoint FlashControl::GetPhotoCentre(float p) const { return FPoint(_photoX.GetValue(p), _photoY.GetValue(p)); }

float FlashControl::GetPhotoAlpha(float p) const { return Clamped(_photoAlpha.GetValue(p)); }

float FlashControl::GetFlashAlpha(float f) const { return Clamped(_flashAlpha.GetValue(f)); }

void FlashControl::Update(float dt)
{
    const float end = PHOTO_DELAY + PHOTO_DURATION;
    const bool wasPlaying = _time < end;
    // _time is capped at the end, so the message is sent exactly once. For example, with an end of
    // 3, time 2.9 plus dt 0.2 gives 3, sends the message, and later updates find wasPlaying false.
    _time = Math::min(_time + dt, end);
    if (wasPlaying && _time >= end) {
        MessageServer::SendMessage(_stopReceiver, _stopMessage);
    }
}

void FlashControl::DrawFrame(int width, int height) const
{
    if (!_border) {
        return;
    }
    // Bars start FRAME_OVERHANG outside the photo and are FRAME_THICKNESS wide, so each overlaps
    // the photo by inner pixels. For a 100×80 photo, the top bar is (-57, -47, 114, 8), covering y
    // -47 to -39 against the photo's top at -40. The bottom bar starts at 39.
    const int length = width + 2 * FRAME_OVERHANG;
    const int across = height + 2 * FRAME_OVERHANG;
    const int outer = FRAME_OVERHANG;
    const int inner = FRAME_THICKNESS - FRAME_OVERHANG;
    _border->DrawRect(Rect(-width / 2 - outer, -height / 2 - outer, length, FRAME_THICKNESS), 0.0f, 1.0f, 0.0f, 1.0f);
    _border->DrawRect(Rect(-width / 2 - outer, height / 2 - inner, length, FRAME_THICKNESS), 0.0f, 1.0f, 0.0f, 1.0f);
    // middle is -3, so each side bar is centred 53 from the centre of a 100-wide photo and covers
    // x 49 to 57. The 90-degree rotation turns the horizontal bar upright.
    const float middle = static_cast<float>(FRAME_THICKNESS) / 2.0f - static_cast<float>(outer);
    for (float side : {-1.0f, 1.0f}) {
        Render::device.PushMatrix();
        Render::device.Translate(side * (static_cast<float>(width) / 2.0f - middle), 0.0f);
        Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), 90.0f);
        _border->DrawRect(Rect(-across / 2, -FRAME_THICKNESS / 2, across, FRAME_THICKNESS), 0.0f, 1.0f, 0.0f, 1.0f);
        Render::device.PopMatrix();
    }
}

void FlashControl::DrawPhoto(float p) const
{
    const Rect size = _photo->GetImageRect();
    const int width = size.width;
    const int height = size.height;
    const FPoint centre = GetPhotoCentre(p);
    const float scale = GetPhotoScale(p);
    const float angle = GetPhotoAngle(p);
    const float alpha = GetPhotoAlpha(p);

    // The shadow is drawn first so the photo covers it. It is offset by the shadow curves, then
    // scaled and rotated about that offset centre.
    Render::device.PushMatrix();
    Render::device.Translate(centre.x + _shadowX.GetValue(p), centre.y + _shadowY.GetValue(p));
    Render::device.Scale(scale);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), angle);
    // The texture is unbound so the rectangle fills with plain black, and it is rebound
    // afterwards.
    Render::device.UnbindTexture();
    Render::device.PushAlpha(alpha * SHADOW_ALPHA);
    Render::device.PushColor(Color(0, 0, 0, 255));
    Render::device.DrawRect(-width / 2, -height / 2, width, height);
    Render::device.PopColor();
    Render::device.PopAlpha();
    Render::device.RebindCurrentTexture();
    Render::device.PopMatrix();

    Render::device.PushMatrix();
    Render::device.Translate(centre.x, centre.y);
    Render::device.Scale(scale);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), angle);
    Render::device.PushAlpha(alpha);
    Render::device.BindTexture(*_photo);
    _photo->DrawAt(-width / 2, -height / 2);
    // The frame is drawn inside the photo's matrix and alpha, so it moves, scales, turns and fades
    // with the photo.
    DrawFrame(width, height);
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}

void FlashControl::DrawFlash() const
{
    const Point at = GetScreenPos();
    Render::device.UnbindTexture();
    // The flash uses its own parameter from time 0, independent of PHOTO_DELAY.
    Render::device.PushAlpha(GetFlashAlpha(_time / FLASH_DURATION));
    Render::device.PushColor(Color(255, 255, 255, 255));
    Render::device.DrawRect(at.x, at.y, Render::LOGICAL_SCREEN_WIDTH, Render::LOGICAL_SCREEN_HEIGHT);
    Render::device.PopColor();
    Render::device.PopAlpha();
    Render::device.RebindCurrentTexture();
}

void FlashControl::Draw()
{
    // Without a photo nothing is drawn, but Update still sends the stop message.
    if (!_photo) {
        return;
    }
    // p stays 0 until PHOTO_DELAY has passed, so the photo shows still and full size meanwhile. It
    // then rises to 1 at PHOTO_DELAY + PHOTO_DURATION.
    const float p = _time > PHOTO_DELAY ? (_time - PHOTO_DELAY) / PHOTO_DURATION : 0.0f;
    DrawPhoto(p);
    if (_time <= FLASH_DURATION) {
        DrawFlash();
    }
}
