/*
 * Draws a panel that fades in and out over a normalized time t, driven by the messages "show",
 * "fast" and "hide". The state says which way t counts: showing and hiding both run t from 0 to 1,
 * and hiding reads the fade curve backwards. Update advances t by a per-direction rate and settles
 * the state at the end. Draw applies the alpha for the current state to the stretched background
 * mesh, the star rating and the children. All geometry comes from the XML in ReadSettings, and the
 * background mesh is built once there.
 */
#include "shop/DescriptionControl.h"

#include "Utilites/Assert.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// A rate of 5 per second makes a fade last 0.2 s.
const float DEFAULT_TIME_SCALE = 5.0f;
// The background is cut into 3 columns and 6 rows of cells, so the mesh has 4 by 7 vertices.
const int MESH_COLUMNS = 3;
const int MESH_ROWS = 6;
const int STARS = 5;

} // namespace

DescriptionControl::DescriptionControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe)
    , MessageReceiver(xe)
    , _width(0)
    , _height(0)
    , _lineY(0)
    , _starAmount(-1)
    , _starY(0)
    , _interval(0)
    , _line(ResourceManager::GetTexture("info_line"))
    , _star(ResourceManager::GetTexture("shop_star"))
    , _emptyStar(ResourceManager::GetTexture("star_empty"))
    , _fade(xe != NULL ? xe->GetChildElement("AlphaChanger") : WeakPointer<XmlElement>())
    , _showScale(DEFAULT_TIME_SCALE)
    , _hideScale(DEFAULT_TIME_SCALE)
    , _state(INVISIBLE_STATE)
    , _t(0.0f)
{
    if (Verify(xe != NULL)) {
        ReadSettings(xe);
    }
}

DescriptionControl::~DescriptionControl() = default;

void DescriptionControl::ReadSettings(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> resizeable = xe->GetRequiredChildElement("resizeable");
    if (resizeable != NULL) {
        UsingPointer<Render::Texture> background =
            ResourceManager::GetTexture(resizeable->GetAttributeValue("texture"));
        _lineY = resizeable->GetIntAttribute("lineY");
        _height = resizeable->GetIntAttribute("height");
        _width = resizeable->GetIntAttribute("width");
        // Without a background texture there is no mesh, and Draw skips the background.
        if (background) {
            _mesh = HardPointer<Render::TextureMesh>(
                new Render::TextureMesh(background.Get(), MESH_COLUMNS, MESH_ROWS, 1.0f, 1.0f));
            BuildMesh();
        }
    }
    WeakPointer<XmlElement> stars = xe->GetRequiredChildElement("stars");
    if (stars != NULL) {
        _starAmount = stars->GetIntAttribute("amount");
        _starY = stars->GetIntAttribute("y");
        _interval = stars->GetIntAttribute("interval");
    }
    WeakPointer<XmlElement> times = xe->GetChildElement("actionsTime");
    // When "actionsTime" is present, both rates are read from it and the defaults no longer apply.
    if (times != NULL) {
        _showScale = times->GetFloatAttribute("showTimeScale");
        _hideScale = times->GetFloatAttribute("hideTimeScale");
    }
}

// The corner columns and the head rows keep the picture's size; the middle
// column and the fifth row stretch to the panel's width and height.
void DescriptionControl::BuildMesh()
{
    const Rect size = _mesh->GetTexture()->GetRectangle();
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    // For a 90 by 120 texture on a 300 by 400 panel, the columns are 0, 30, 270 and 300 and the
    // rows are 0, 20, 40, 60, 80, 380 and 400.
    const float columns[MESH_COLUMNS + 1] = {0.0f, w / 3.0f, static_cast<float>(_width) - w / 3.0f,
        static_cast<float>(_width)};
    const float rows[MESH_ROWS + 1] = {0.0f, h / 6.0f, 2.0f * h / 6.0f, 3.0f * h / 6.0f, 4.0f * h / 6.0f,
        static_cast<float>(_height) - h / 6.0f, static_cast<float>(_height)};
    for (int i = 0; i <= MESH_COLUMNS; ++i) {
        for (int j = 0; j <= MESH_ROWS; ++j) {
            _mesh->GetVertex(i, j) = FPoint(columns[i], rows[j]);
        }
    }
}

void DescriptionControl::AcceptMessage(const std::string& message)
{
    if (message == "show") {
        // "show" is accepted only from the invisible state; a second "show" while fading is
        // ignored.
        if (!Verify(_state == INVISIBLE_STATE)) {
            return;
        }
        _state = SHOWING_STATE;
        _t = 0.0f;
    } else if (message == "fast") {
        // "fast" jumps a running fade to its end state. A visible or invisible panel is left
        // unchanged.
        if (_state == SHOWING_STATE) {
            _state = VISIBLE_STATE;
            _t = 1.0f;
        } else if (_state == HIDING_STATE) {
            _state = INVISIBLE_STATE;
            _t = 0.0f;
        }
    } else if (message == "hide") {
        if (_state == INVISIBLE_STATE) {
            _t = 1.0f;
        } else if (_state != HIDING_STATE) {
            // Mirrors t so the fade continues from the same alpha: showing at t = 0.3 becomes
            // hiding at t = 0.7, which reads the curve at 0.3. A visible panel starts hiding at 0.
            // From invisible, t = 1, so the next Update ends the fade at once.
            _t = 1.0f - _t;
        }
        _state = HIDING_STATE;
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void DescriptionControl::Update(float dt)
{
    // While invisible, not even the children update.
    if (_state == INVISIBLE_STATE) {
        return;
    }
    // For example, dt = 0.05 at rate 5 adds 0.25 to t. The value is capped at 1 so the end state
    // is reached exactly.
    _t = std::min(_t + dt * (_state == SHOWING_STATE ? _showScale : _hideScale), 1.0f);
    if (_t >= 1.0f && _state == SHOWING_STATE) {
        _state = VISIBLE_STATE;
    } else if (_t >= 1.0f && _state == HIDING_STATE) {
        _state = INVISIBLE_STATE;
    }
    FixedChildrenListControl::Update(dt);
}

float DescriptionControl::GetAlpha() const
{
    switch (_state) {
    case SHOWING_STATE:
        return _fade.GetAlpha(_t);
    case HIDING_STATE:
        return _fade.GetAlpha(1.0f - _t);
    case VISIBLE_STATE:
        return 1.0f;
    default:
        return 0.0f;
    }
}

void DescriptionControl::Draw()
{
    if (_state == INVISIBLE_STATE) {
        return;
    }
    const Point screen = GetScreenPos();
    // One alpha covers the background, the stars and the children, so they fade together.
    Render::device.PushAlpha(GetAlpha());
    if (_mesh != NULL) {
        _mesh->DrawAt(static_cast<float>(screen.x), static_cast<float>(screen.y));
    }
    // A negative amount also hides the separator line.
    if (_starAmount >= 0) {
        DrawStars(screen.x, screen.y);
    }
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
}

// A separator line and five places, the first "amount" of them lit,
// centred on the panel's middle.
void DescriptionControl::DrawStars(int sx, int sy)
{
    if (_line) {
        _line->Draw(sx + _width / 2 - _line->GetRectangle().width / 2, sy + _lineY);
    }
    if (!_star) {
        return;
    }
    const int starWidth = _star->GetRectangle().width;
    for (int i = 1; i <= STARS; ++i) {
        // Star i is placed at (i - 3) intervals from the centre, so star 3 sits in the middle. On
        // a 300-wide panel with 20-wide stars and an interval of 30, the stars start at x offsets
        // 80, 110, 140, 170 and 200.
        const int x = sx + _width / 2 - starWidth / 2 - 2 * _interval + (i - 1) * _interval;
        // The first "amount" places are lit: 0 leaves every place empty, and 5 or more lights all
        // of them.
        const UsingPointer<Render::Texture>& star = i <= _starAmount ? _star : _emptyStar;
        if (star) {
            star->Draw(x, sy + _starY);
        }
    }
}
