/*
 * Loads a cut-out animation from an XML layer set, hands it to a script and draws it. The control
 * owns the LayerSet. A LayeredAnimationPlayer, registered as a frame controller, holds the set
 * only weakly: each frame it updates every object and then calls the script's "AnimationDo", and
 * it stops once the control and its set are gone. Drawing walks layers and objects in file order
 * inside a clipped window, skipping hidden ones. getLayer and getObject find by name and return
 * the first match.
 */
#include "controls/LayeredAnimation.h"

#include "Utilites/Vec3.h"
#include "controls/CheckTexts.h"
#include "controls/EffectLibrary.h"
#include "controls/ScriptCalls.h"
#include "controls/ScriptHost.h"
#include "controls/XmlFiles.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

namespace {

const char* const LAYERS_FILE = "mults.xml";
const char* const SCRIPT_FILE = "mult.lua";
// Where the animation stands, whatever its UI file says, and the window it
// is drawn into.
const int POSITION_X = 70;
const int POSITION_Y = 520;
const int WINDOW_WIDTH = 300;
const int WINDOW_HEIGHT = 250;

HardPointer<LayerObject> CreateObject(const WeakPointer<XmlElement>& xe)
{
    // The element's own name picks the object kind; any other element is reported and yields null,
    // which ReadLayers skips.
    std::string kind = xe->GetName();
    std::string name = xe->GetAttributeValue("name");
    if (kind == "Texture") {
        return HardPointer<LayerObject>(new LoTexture(name, xe->GetAttributeValue("texture")));
    }
    if (kind == "Effect") {
        return HardPointer<LayerObject>(new LoEffect(name, xe->GetAttributeValue("effect")));
    }
    Assert(false);
    return HardPointer<LayerObject>();
}

} // namespace

LoTexture::LoTexture(const std::string& name, const std::string& texture) : LayerObject(name), _texture(nullptr)
{
    _texture = ResourceManager::GetRectangleTexture(texture);
    bool isResource = !texture.empty() && texture[0] == '#';
    // A name starting with "#" is a shared resource this object does not own. Any other name gives
    // a texture owned through _ownTexture and freed with the object.
    if (!isResource) {
        _ownTexture.reset(_texture);
    } else if (_texture == nullptr) {
        ReportError("Resource '" + texture.substr(1) + "' not found");
    }
    if (_texture == nullptr) {
        return;
    }
    _texture->_address = 1;
    // Half the image size puts the lower-left corner at the layer origin. A 100 x 60 image gets
    // (50, 30), and Draw's offset of half the outer size brings its edges back to 0.
    _x = static_cast<float>(_texture->_imageWidth / 2);
    _y = static_cast<float>(_texture->_imageHeight / 2);
}

LoTexture::~LoTexture() = default;

void LoTexture::Draw()
{
    if (_texture == nullptr) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    device.BindTexture(*_texture);
    float w = static_cast<float>(_texture->_textureWidth) * _scale;
    float h = static_cast<float>(_texture->_textureHeight) * _scale;
    // The outer size grows by twice the pivot offset so the picture's centre stays at _x whatever
    // _rotX is. With width 100, scale 1 and _rotX 10, the pivot is at _x + 10 and the left edge at
    // _x + 10 - 60, that is _x - 50.
    float outerW = (static_cast<float>(_texture->_imageWidth) + 2 * _rotX) * _scale;
    float outerH = (static_cast<float>(_texture->_imageHeight) + 2 * _rotY) * _scale;
    // Negating both sizes mirrors the quad about the pivot, since every x coordinate below changes
    // sign.
    if (_flipH) {
        w = -w;
        outerW = -outerW;
    }
    if (_flipV) {
        h = -h;
        outerH = -outerH;
    }
    device.PushMatrix();
    // Translating to the pivot before rotating makes _angle turn the picture around (_x + _rotX *
    // scale, _y + _rotY * scale).
    device.Translate(_x + _rotX * _scale, _y + _rotY * _scale, 0.0f);
    device.Rotate(Vec3(0.0f, 0.0f, 1.0f), _angle);
    float left = -outerW / 2;
    float bottom = -outerH / 2;
    device.DrawQuad(Vec3(left, bottom, 0.0f), Vec3(left + w, bottom, 0.0f), Vec3(left, bottom + h, 0.0f),
        Vec3(left + w, bottom + h, 0.0f), 0.0f, 1.0f, 0.0f, 1.0f);
    device.PopMatrix();
}

void LoTexture::Do(const std::string& command)
{
    if (command == "WrapH") {
        _flipH = true;
    } else if (command == "WrapV") {
        _flipV = true;
    }
}

LoEffect::LoEffect(const std::string& name, const std::string& effect)
    : LayerObject(name), _effect(EffectLibrary::FindEffect(effect))
{
    _effect.Restart();
}

void LoEffect::Update(float dt)
{
    // A hidden effect is frozen rather than advanced, and resumes where it stopped.
    if (_isVisible) {
        _effect.Update(dt);
    }
}

void LoEffect::Draw()
{
    // The effect follows the object's position, which a script may have changed since the last
    // frame.
    _effect._x = _x;
    _effect._y = _y;
    _effect.Draw();
}

void LoEffect::Do(const std::string& command)
{
    if (command == "Reset") {
        _effect._x = _x;
        _effect._y = _y;
        _effect.Restart();
    }
}

LayerObject* AnimLayer::getObject(const std::string& name) const
{
    for (const HardPointer<LayerObject>& object : _objects) {
        if (object->GetName() == name) {
            return object.Get();
        }
    }
    return nullptr;
}

AnimLayer* LayerSet::getLayer(const std::string& name) const
{
    for (const HardPointer<AnimLayer>& layer : _layers) {
        if (layer->GetName() == name) {
            return layer.Get();
        }
    }
    return nullptr;
}

LayeredAnimationPlayer::LayeredAnimationPlayer(const WeakPointer<LayerSet>& layers)
    : Core::FrameController("noname"), _layers(layers)
{
    Core::CallScriptFunction("AnimationReset");
}

void LayeredAnimationPlayer::Update(float dt)
{
    if (!_layers.IsAlive()) {
        return;
    }
    // Hidden layers are updated too; only drawing skips them.
    for (const HardPointer<AnimLayer>& layer : _layers->_layers) {
        for (const HardPointer<LayerObject>& object : layer->_objects) {
            object->Update(dt);
        }
    }
    // Called after every object's Update, with the same dt.
    Core::CallScriptFunctionNumber("AnimationDo", dt);
}

LayeredAnimation::LayeredAnimation(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
{
    // The position is fixed here and never read from xe.
    _x = POSITION_X;
    _y = POSITION_Y;
    ReadLayers();
    // An unnamed set is not published, and the destructor then has no global to clear.
    if (!_layers->GetName().empty()) {
        Core::PublishLayerSet(*_layers);
    }
    // The script file runs before the player is built, so both the player constructor's
    // AnimationReset and the AnimationInit after it are called once mult.lua has run.
    Core::RunScriptFile(SCRIPT_FILE);
    Core::AddFrameController(std::make_unique<LayeredAnimationPlayer>(_layers));
    Core::CallScriptFunction("AnimationInit");
}

LayeredAnimation::~LayeredAnimation()
{
    // The scripts must not reach the objects once they are gone; the player
    // sees the set go and ends.
    if (!_layers->GetName().empty()) {
        Core::ClearScriptGlobal(_layers->GetName());
    }
}

void LayeredAnimation::ReadLayers()
{
    HardPointer<XmlDocumentRead> document = ReadXmlFile(LAYERS_FILE);
    WeakPointer<XmlElement> setXml = document ? document->GetRoot()->GetRequiredChildElement("LayerSet") : nullptr;
    // A set is made in every case, even with no name and no layers, so Draw and the destructor
    // dereference _layers without a check.
    _layers = HardPointer<LayerSet>(new LayerSet(setXml != NULL ? setXml->GetAttributeValue("name") : ""));
    if (setXml == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> layerXml = setXml->GetChildElement("Layer"); layerXml != NULL;
         layerXml = layerXml->GetNextElement("Layer")) {
        HardPointer<AnimLayer> layer(new AnimLayer(layerXml->GetAttributeValue("name")));
        // Every child element of a Layer is read as an object, in file order.
        for (WeakPointer<XmlElement> objectXml = layerXml->GetFirstChildElement(); objectXml != NULL;
             objectXml = objectXml->GetNextElement()) {
            HardPointer<LayerObject> object = CreateObject(objectXml);
            if (object != NULL) {
                layer->_objects.push_back(object);
            }
        }
        _layers->_layers.push_back(layer);
    }
}

void LayeredAnimation::Update(float) {}

void LayeredAnimation::Draw()
{
    Render::RenderDevice& device = Render::device;
    Point at = GetScreenPos();
    device.PushMatrix();
    device.Translate(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
    // The clip is in the control's local coordinates, so the window spans 300 x 250 from its
    // screen position.
    device.PushClipRect(Rect(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT), Render::ClipEdges::All());
    for (const HardPointer<AnimLayer>& layer : _layers->_layers) {
        if (!layer->_isVisible) {
            continue;
        }
        for (const HardPointer<LayerObject>& object : layer->_objects) {
            // Each object gets a fresh matrix, so one object's transforms never carry to the next.
            // Translating and then scaling applies the layer scale to object positions too: an
            // object at x 10, in a layer at x 5 with scale 2, is drawn at 25.
            device.PushMatrix();
            device.Translate(layer->_x, layer->_y, 0.0f);
            device.Scale(layer->_scale);
            if (object->_isVisible) {
                object->Draw();
            }
            device.PopMatrix();
        }
    }
    device.PopClipRect();
    device.PopMatrix();
}
