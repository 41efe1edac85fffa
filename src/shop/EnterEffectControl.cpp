#include "shop/EnterEffectControl.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Timer.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/Screenshot.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>

namespace {

const Rect SCREEN(0, 0, 800, 600);
// The picture is gone by this share of the eased path.
const float PICTURE_FADE = 0.3f;

float Clamp01(float x) { return std::max(0.0f, std::min(1.0f, x)); }

} // namespace

EnterEffectControl::EnterEffectControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
    , _effectTime(xe != NULL ? xe->GetFloatAttribute("effectTime") : 1.0f)
    , _timer(_effectTime, true, 0.0f, 0.0f, 0.0f)
{
    if (xe == NULL) {
        return;
    }
    // Without its path the picture stays at the origin, without its scale at
    // full size.
    _path.reset(new PathMover(xe->GetRequiredChildElement("path")));
    _scale.reset(new ScaleChanger(xe->GetRequiredChildElement("scale")));
    TimePauser pause;
    LoadPicture();
    const bool signature = PermanentStorage::GetGlobalBoolOrDef("temp:screenshotSignature", false);
    PermanentStorage::SetGlobalBool("temp:screenshotSignature", false);
    // The screen that was showing before this tree was built.
    _screenshot = Render::ShootPresentedFrame("", true, SCREEN).texture;
    PermanentStorage::SetGlobalBool("temp:screenshotSignature", signature);
    WeakPointer<XmlElement> child = xe->GetChildElement("child");
    if (child != NULL && child->GetFirstChildElement() != NULL) {
        SetChild(ControlFactory::CreateControl(WeakPointer<Control>(this), child->GetFirstChildElement()));
    }
    _border = HardPointer<Render::TextureMesh>(
        new Render::TextureMesh(ResourceManager::GetTexture("border").Get(), 3, 3, 1.0f, 1.0f));
    WeakPointer<XmlElement> empty = xe->GetChildElement("emptyTank");
    if (empty != NULL && empty->GetFirstChildElement() != NULL) {
        _emptyTank = ControlFactory::CreateControl(WeakPointer<Control>(this), empty->GetFirstChildElement());
    }
}

EnterEffectControl::~EnterEffectControl()
{
    _picture.Unload();
    if (_screenshot) {
        _screenshot->Unload();
    }
}

// The tank's own picture, else its type's default: a tank above the three
// first ones or of another type has no picture named by its number, and a
// tank the row never showed (the first one chosen) none yet: no failure.
void EnterEffectControl::LoadPicture()
{
    const std::string id = PermanentStorage::GetLocalStringOrDef("Current Tank", "1");
    const int tank = Int::CanParse(id) ? Int::Parse(id) : 1;
    if (utils::FileExists(TankVariables::PicturePath(tank)) && _picture.Load(TankVariables::PicturePath(tank))) {
        _picture.Upload();
        return;
    }
    const std::string type = PermanentStorage::GetLocalStringOrDef(TankVariables::Name(id, "Tank Type"), "1");
    if (_picture.Load(TankVariables::DefaultPicturePath(type))) {
        _picture.Upload();
    }
}

float EnterEffectControl::GetProgress() const
{
    return _timer.IsDone() ? 1.0f : _timer.IsFlaring() ? _timer.GetFlareValue() : 0.0f;
}

float EnterEffectControl::PictureAlpha(float t)
{
    return t < PICTURE_FADE ? Clamp01(1.0f - t / PICTURE_FADE) : 0.0f;
}

void EnterEffectControl::Update(float dt)
{
    if (!_timer.IsDone()) {
        _timer.Update(dt);
        if (_timer.IsDone()) {
            MessageServer::SendMessage("post:lua:ChooseTankFunc", "End enter effect");
        }
    }
    SingleChildControl::Update(dt);
    if (_emptyTank != NULL) {
        _emptyTank->Update(dt);
    }
}

void EnterEffectControl::Draw()
{
    if (_timer.IsDone() || !_path || !_scale) {
        SingleChildControl::Draw();
        return;
    }
    Render::RenderDevice& device = Render::device;
    const float p = GetProgress();
    const float t = 1.0f - std::cos(p * Math::HALF_PI);
    if (_screenshot) {
        // DrawAt draws with the bound texture: whatever the last frame drew
        // last (the cursor) unless the picture is bound here.
        device.BindTexture(*_screenshot);
        _screenshot->DrawAt(0, 0);
    }
    const FPoint start = _path->GetPointOrZero(0.0f);
    if (_emptyTank != NULL) {
        device.PushMatrix();
        device.Translate(start.x, start.y);
        device.PushAlpha(Clamp01(3.0f * p));
        _emptyTank->Draw();
        device.PopAlpha();
        device.PopMatrix();
    }
    const FPoint at = _path->GetPointOrZero(t);
    const float s = _scale->GetScale(t);
    device.PushMatrix();
    device.Translate(at.x, at.y);
    device.PushMatrix();
    device.Scale(s);
    device.Translate(-400.0f, -300.0f);
    // The clip keeps the shrunken screen inside its frame while the effect
    // runs; once it is over the screen stands whole, and the clip planes are
    // left to the tank's own controls (the device has room for one clip
    // rectangle at a time).
    const bool clipped = !_timer.IsDone();
    if (clipped) {
        device.PushClipRect(SCREEN, Render::ClipEdges::All());
    }
    device.UnbindTexture();
    device.PushColor(Color(0, 0, 0));
    device.DrawRect(SCREEN);
    device.PopColor();
    device.RebindCurrentTexture();
    SingleChildControl::Draw();
    if (clipped) {
        device.PopClipRect();
    }
    DrawTankPicture(t);
    device.PopMatrix();
    DrawBorder(s);
    device.PopMatrix();
}

void EnterEffectControl::DrawTankPicture(float t)
{
    const float alpha = PictureAlpha(t);
    if (alpha <= 0.0f || !_picture.IsUploaded()) {
        return;
    }
    const Rect image = _picture.GetImageRect();
    const Rect texture = _picture.GetTextureRect();
    if (texture.width <= 0 || texture.height <= 0) {
        return;
    }
    Render::device.PushAlpha(alpha);
    Render::device.BindTexture(_picture);
    _picture.Draw(SCREEN, 0.0f, static_cast<float>(image.width) / static_cast<float>(texture.width), 0.0f,
                  static_cast<float>(image.height) / static_cast<float>(texture.height));
    Render::device.PopAlpha();
}

// The border frames the scaled screen; its corners keep their size.
void EnterEffectControl::DrawBorder(float s)
{
    if (_border == NULL || !_border->GetTexture()) {
        return;
    }
    Render::TextureMesh& mesh = *_border;
    const float w = 800.0f * s;
    const float h = 600.0f * s;
    mesh.ResetGrid();
    for (int i = 0; i <= 3; ++i) {
        for (int j = 2; j <= 3; ++j) {
            mesh.GetVertex(i, j).y = h - (mesh.GetPoint(i, 3).y - mesh.GetPoint(i, j).y);
        }
    }
    for (int i = 2; i <= 3; ++i) {
        for (int j = 0; j <= 3; ++j) {
            mesh.GetVertex(i, j).x = w - (mesh.GetPoint(3, j).x - mesh.GetPoint(i, j).x);
        }
    }
    mesh.DrawAt(-400.0f * s, -300.0f * s);
}
