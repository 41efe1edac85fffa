/*
 * Steps through the pictures in the stages FADE_IN, HOLD and FADE_OUT, with _time counting seconds
 * within the stage and _index naming the picture. Update advances the stages, and Draw shows the
 * picture under a shade derived from the stage and its time. A click jumps to FADE_OUT. After the
 * last fade-out, every Update asks the application to end the splash phase. The constructor and
 * destructor keep a count of live controls.
 */
#include "app/SplashesControl.h"

#include "Utilites/Assert.h"
#include "Utilites/FileAttributesCondition.h"
#include "Utilites/FileUtils.h"
#include "app/Application.h"
#include "app/ScreenShade.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"

#include <unistd.h>

namespace {

const char* const BRANDING_FOLDER = "..\\screenbranding";

int& LiveCount()
{
    static int count = 0;
    return count;
}

} // namespace

SplashesControl::SplashesControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _stage(FADE_IN)
    , _time(0.0f)
    , _index(0)
{
    ++LiveCount();
    if (PermanentStorage::GetGlobalBoolOrDef("splashes", true)) {
        LoadPictures();
    }
    if (_pictures.empty()) {
        // The first update ends the splash phase.
        _stage = FADE_OUT;
        // Setting _time to the full fade-out also gives Draw an alpha of 1, so the screen is black
        // from the first frame.
        _time = FADE_OUT_TIME;
    }
}

SplashesControl::~SplashesControl()
{
    // Each texture was uploaded in LoadPictures and is unloaded here before the vector frees it.
    for (const std::unique_ptr<Render::RectangleTexture>& picture : _pictures) {
        picture->Unload();
    }
    --LiveCount();
}

int SplashesControl::GetLiveCount() { return LiveCount(); }

// The folder is optional: without it there is nothing to show.
void SplashesControl::LoadPictures()
{
    if (::access(utils::ResolvePath(BRANDING_FOLDER).c_str(), F_OK) != 0) {
        return;
    }
    const FileAttributesCondition files = FileAttributesCondition(0, 0).WithoutDirectories();
    for (const std::string& name : DirectoryListing(std::string(BRANDING_FOLDER) + "\\*.jpg", files)) {
        std::unique_ptr<Render::RectangleTexture> picture(new Render::RectangleTexture());
        picture->Load(std::string(BRANDING_FOLDER) + "\\" + name);
        picture->Upload();
        _pictures.push_back(std::move(picture));
    }
}

void SplashesControl::EndSplashPhase()
{
    if (Core::appInstance) {
        Core::appInstance->EndSplashes();
    }
}

void SplashesControl::Update(float dt)
{
    _time += dt;
    const int count = GetPictureCount();
    switch (_stage) {
    case FADE_IN:
        if (_time >= FADE_IN_TIME) {
            _stage = HOLD;
            _time = 0.0f;
        }
        break;
    case HOLD:
        if (_time >= HOLD_TIME) {
            _stage = FADE_OUT;
            _time = 0.0f;
        }
        break;
    case FADE_OUT:
        if (_time < FADE_OUT_TIME) {
            break;
        }
        // With 2 pictures: after picture 0 fades out, _index becomes 1 and FADE_IN restarts; after
        // picture 1, it becomes 2 and is set back to 1.
        if (_index < count) {
            ++_index;
            if (_index < count) {
                _stage = FADE_IN;
                _time = 0.0f;
                break;
            }
            // The last picture stays behind the black.
            _index = count - 1;
        }
        EndSplashPhase();
        // With _time held at FADE_OUT_TIME, alpha stays at 1 and every later Update reaches
        // EndSplashPhase again.
        _time = FADE_OUT_TIME;
        break;
    default:
        Assert(false);
        break;
    }
}

void SplashesControl::Draw()
{
    if (_index < GetPictureCount()) {
        Render::RectangleTexture& picture = *_pictures[static_cast<std::size_t>(_index)];
        Render::device.BindTexture(picture);
        picture.DrawAt(0, 0);
    }
    float alpha = 0.0f;
    if (_stage == FADE_IN) {
        // Fade-in runs from full shade at _time 0 to no shade at FADE_IN_TIME. HOLD draws no
        // shade.
        alpha = 1.0f - _time / FADE_IN_TIME;
    } else if (_stage == FADE_OUT) {
        alpha = _time / FADE_OUT_TIME;
    } else {
        return;
    }
    if (Verify(0.0f <= alpha && alpha <= 1.0f)) {
        ShadeScreen(alpha);
    }
}

void SplashesControl::OnMouseDown(const WeakPointer<MouseDownEvent>&)
{
    if (_stage == HOLD) {
        _stage = FADE_OUT;
        _time = 0.0f;
    } else if (_stage == FADE_IN) {
        // The fade-out starts from the darkness the fade-in has reached.
        _stage = FADE_OUT;
        // Example: a click at 0.1 s of the 0.5 s fade-in, with shade 0.8, starts the fade-out at
        // 0.8 × 0.5 = 0.4 s, which is also shade 0.8.
        _time = (1.0f - _time / FADE_IN_TIME) * FADE_OUT_TIME;
    }
}

void SplashesControl::OnMouseUp(const WeakPointer<MouseUpEvent>&) {}

void SplashesControl::OnMouseMove(const WeakPointer<MouseMoveEvent>&) {}
