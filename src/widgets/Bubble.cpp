/*
 * A bubble draws one or two textures on a 2 x 2 texture mesh whose nodes are moved on every Update
 * by four circular sways. It can carry an inner sprite drawn between its two pictures. Draw moves
 * the origin to the bubble's position, and DrawCentred shifts back by half the picture size, so
 * the picture's centre lands on the position. DrawMesh gives the mesh the texture of the layer
 * being drawn, so one mesh serves both pictures.
 */
#include "widgets/Bubble.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

UsingPointer<Render::Texture> Bubble::ReadTexture(const WeakPointer<XmlElement>& xe, const std::string& attribute)
{
    const std::string id = xe->GetStringAttributeOr(attribute, "");
    return id.empty() ? UsingPointer<Render::Texture>() : ResourceManager::GetTexture(id);
}

Bubble::Bubble(int x, int y, const UsingPointer<Render::Texture>& upTexture, float radius,
               const UsingPointer<Render::Texture>& bottomTexture)
    : _x(x)
    , _y(y)
    , _halfWidth(0)
    , _halfHeight(0)
    , _upTexture(upTexture)
    , _bottomTexture(bottomTexture)
{
    // The up texture is used when present, so the bottom picture is drawn on a mesh sized for the
    // up picture.
    const UsingPointer<Render::Texture>& picture = _upTexture ? _upTexture : _bottomTexture;
    if (!picture) {
        Assert(false);
        return;
    }
    _mesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(picture.Get(), 2, 2, 1.0f, 1.0f));
    const Rect size = picture->GetRectangle();
    // The halves are integers: a picture 101 wide gives 50.
    _halfWidth = size.width / 2;
    _halfHeight = size.height / 2;
    CircularSway sway;
    sway.Init(radius, radius, MIN_SWAY_SPEED, MAX_SWAY_SPEED);
    for (auto& column : _sways) {
        for (CircularSway& place : column) {
            place = sway;
        }
    }
}

Bubble::~Bubble()
{
    _inner = nullptr;
}

void Bubble::Update(float dt)
{
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            CircularSway& sway = _sways[i][j];
            sway.Update(dt);
            // The sways keep turning even when there is no mesh.
            if (_mesh != NULL) {
                // The left column moves against the sway, the middle one
                // with it; the right column rests.
                const float sign = i == 0 ? -1.0f : 1.0f;
                _mesh->GetVertex(i, j) = _mesh->GetPoint(i, j) + sway.GetOffset() * sign;
            }
        }
    }
    if (_inner != NULL) {
        _inner->Update(dt);
    }
}

void Bubble::Draw()
{
    Render::device.PushMatrix();
    // Draw's translation is applied first, then DrawCentred's shift inside it, and each push is
    // popped so the caller's matrix is restored.
    Render::device.Translate(static_cast<float>(_x), static_cast<float>(_y));
    DrawCentred();
    Render::device.PopMatrix();
}

void Bubble::DrawCentred()
{
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(-_halfWidth), static_cast<float>(-_halfHeight));
    DrawMesh(_bottomTexture);
    if (_inner != NULL) {
        _inner->Draw();
    }
    DrawMesh(_upTexture);
    Render::device.PopMatrix();
}

void Bubble::DrawMesh(const UsingPointer<Render::Texture>& texture)
{
    if (!texture || _mesh == NULL) {
        return;
    }
    // The texture is set only when it differs, so drawing the same layer again does not change it.
    if (_mesh->GetTexture() != texture) {
        _mesh->SetTexture(texture.Get());
    }
    _mesh->Draw();
}
