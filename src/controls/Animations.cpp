/*
 * Builds the kinds of Render::Animation that resource XML describes and implements their use
 * protocol. CreateAnimationFromXml picks the class by the element's name, and
 * ReadAnimationsSection registers each result with the resource manager under its "id". Each
 * animation takes its frames into use in BeginUse and drops them in EndUse, and the two must
 * alternate. GetFrame and GetFrameCount expect the animation to be in use, which the code asserts.
 * Subset and cut-join animations look up other animations by id when they are built and borrow
 * their frames.
 */
#include "controls/Animations.h"

#include "Utilites/Assert.h"
#include "controls/TemplateLib.h"
#include "render/LoadScreen.h"
#include "render/PartialTexture.h"
#include "render/ResourceManager.h"
#include "render/TextureFactory.h"
#include "render/TransparentExtensionTexture.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <climits>
#include <string>

using Render::Animation;
using Render::Texture;

// ------------------------------------------------------------------ subset

SubsetAnimation::SubsetAnimation(WeakPointer<XmlElement> element)
{
    // The base is looked up once, here, and kept weak. It is taken into use only by BeginUse.
    _base = ResourceManager::FindAnimation(element->GetAttributeValue("base"));
    _start = element->GetIntAttribute("start");
    _count = element->GetIntAttribute("count");
    Assert(_start >= 0);
    Assert(_count > 0);
}

void SubsetAnimation::BeginUse()
{
    Assert(_using == NULL);
    // Assigning the weak base to the UsingPointer takes it into use for as long as this animation
    // is.
    _using = _base;
    Assert(_using != NULL);
}

void SubsetAnimation::EndUse()
{
    Assert(_using != NULL);
    _using = static_cast<Animation*>(nullptr);
}

UsingPointer<Texture> SubsetAnimation::GetFrame(int index)
{
    // The index is relative to the subset. With start 10 and count 5, index 2 reads frame 12 of
    // the base.
    if (!Verify(0 <= index && index < _count) || !Verify(_using != NULL)) {
        return UsingPointer<Texture>();
    }
    return _using->GetFrame(index + _start);
}

int SubsetAnimation::GetFrameCount()
{
    // The count comes from the XML and is not the base's frame count.
    Assert(_using != NULL);
    return _count;
}

// ------------------------------------------------------------------ owned frames

void OwningAnimation::BeginUse()
{
    // Every owned texture is taken into use. An animation whose constructor refused its attributes
    // has no frames and fails the check below.
    Assert(_using.size() == 0);
    _using.reserve(_frames.size());
    for (const HardPointer<Texture>& frame : _frames) {
        _using.emplace_back(frame);
    }
    Assert(_using.size() > 0);
}

void OwningAnimation::EndUse()
{
    Assert(_using.size() > 0);
    _using.clear();
}

UsingPointer<Texture> OwningAnimation::GetFrame(int index)
{
    if (!Verify(_using.size() > 0) || !Verify(0 <= index && index < (int)_using.size())) {
        return UsingPointer<Texture>();
    }
    return _using[index];
}

int OwningAnimation::GetFrameCount()
{
    Assert(_using.size() > 0);
    // The owned frames are counted, not the ones in use.
    return static_cast<int>(_frames.size());
}

TextureSetAnimation::TextureSetAnimation(WeakPointer<XmlElement> element)
{
    const int start = element->GetIntAttribute("start");
    const int step = element->GetIntAttribute("step");
    const int count = element->GetIntAttribute("count");
    WeakPointer<XmlElement> texture = element->GetRequiredChildElement("texture");
    if (!Verify(start >= 0) || !Verify(step != 0) || !Verify(count > 0) || !Verify(count <= MAX_FRAMES) ||
        texture == NULL) {
        // On any refused attribute the animation gets no frames at all.
        return;
    }
    // The numbers in 64 bits: a number beyond the int range is no frame.
    std::vector<std::string> numbers;
    std::size_t len = 0;
    for (int i = 0; i < count; ++i) {
        // The arithmetic is done in 64 bits so that a large step cannot overflow. With start 5,
        // step -2 and count 4 the ids are 5, 3, 1, -1; the -1 is refused before any texture is
        // made.
        const long long frameId = static_cast<long long>(start) + static_cast<long long>(i) * step;
        if (!Verify(frameId >= 0) || !Verify(frameId <= INT_MAX)) {
            return;
        }
        numbers.push_back(std::to_string(frameId));
        len = std::max(len, numbers.back().length());
    }
    Assert(len > 0);
    _frames.reserve(numbers.size());
    for (std::string& frameId : numbers) {
        // Zeros are added on the left. For example, start 8, step 1 and count 3 give "08", "09",
        // "10".
        frameId.insert(0, len - frameId.length(), '0');
        Assert(frameId.length() == len);
        // Each frame works on a fresh copy, so the substitution never changes the shared "texture"
        // element.
        HardPointer<XmlElement> frame(new XmlElement(texture));
        TemplateLib::SetTextParameter(frame, "[frameId]", frameId);
        frame->VisitAll();
        _frames.push_back(Render::CreateTextureFromXml(frame));
    }
}

OneTextureAnimation::OneTextureAnimation(WeakPointer<XmlElement> element)
{
    if (WeakPointer<XmlElement> texture = element->GetRequiredChildElement("texture")) {
        _whole = Render::CreateTextureFromXml(texture);
    }
    const int frameWidth = element->GetIntAttribute("frameWidth");
    const int frameHeight = element->GetIntAttribute("frameHeight");
    const int count = element->GetIntAttribute("count");
    if (!Verify(frameWidth > 0) || !Verify(frameHeight > 0) || !Verify(count > 0) || !Verify(count <= MAX_FRAMES) ||
        _whole == NULL) {
        return;
    }
    // Rows start at height - frameHeight, so frames are read row by row from the top. A 256 x 128
    // picture with 64 x 64 cells and count 6 gives 4 frames at y 64, then 2 at y 0.
    const Rect whole = _whole->GetRectangle();
    int i = 0;
    for (int y = whole.height - frameHeight; y >= 0 && i < count; y -= frameHeight) {
        for (int x = 0; x <= whole.width - frameWidth && i < count; x += frameWidth, ++i) {
            // Each frame is a part of _whole, which the animation also holds.
            _frames.emplace_back(new Render::PartialTexture(_whole, x, y, frameWidth, frameHeight));
        }
    }
    // A picture too small for "count" is reported, and the frames that fit are kept.
    Assert(i == count);
}

PackedOneTextureAnimation::PackedOneTextureAnimation(WeakPointer<XmlElement> element)
{
    WeakPointer<XmlElement> texture = element->GetRequiredChildElement("texture");
    if (texture == NULL) {
        return;
    }
    const std::string path = texture->GetAttributeValue("path");
    // The table path replaces the last extension, so "a/eel.png" gives "a/eel.xml". A path with no
    // dot is refused.
    const std::size_t dotPos = path.rfind('.');
    if (!Verify(dotPos != std::string::npos)) {
        return;
    }
    _whole = Render::CreateTextureFromXml(texture);
    HardPointer<XmlDocumentRead> table;
    try {
        table = XmlDocumentRead::Open(path.substr(0, dotPos) + ".xml");
    } catch (const AssertionFailedException&) {
        // Already in the log; only a guard's owner is told.
        if (AssertThrowDepth() > 0) {
            throw;
        }
        // Outside a guard, a table that fails to open leaves the animation without frames.
        return;
    }
    if (_whole != NULL) {
        ReadFrames(table->GetRoot());
    }
}

void PackedOneTextureAnimation::ReadFrames(WeakPointer<XmlElement> table)
{
    const int count = table->GetIntAttribute("count");
    const int frameWidth = table->GetIntAttribute("frameWidth");
    const int frameHeight = table->GetIntAttribute("frameHeight");
    if (!Verify(count > 0) || !Verify(count <= MAX_FRAMES)) {
        return;
    }
    // The table measures from the top and textures from the bottom. A frame at y 0 with height 100
    // on a 512-high picture starts at 412.
    const int H = _whole->GetRectangle().height;
    int i = 0;
    // Frame elements beyond "count" are ignored. Too few are reported at the end, and the frames
    // read are kept.
    for (WeakPointer<XmlElement> frame = table->GetChildElement("frame"); frame != NULL && i < count;
         frame = frame->GetNextElement("frame"), ++i) {
        const int width = frame->GetIntAttribute("width");
        const int height = frame->GetIntAttribute("height");
        HardPointer<Texture> packed(new Render::PartialTexture(
            _whole, frame->GetIntAttribute("x"), H - height - frame->GetIntAttribute("y"), width, height));
        // The inner place is flipped the same way within the frame. innerY 10 with height 100 in a
        // 128-high frame gives 18.
        const Rect inner(frame->GetIntAttribute("innerX"), frameHeight - height - frame->GetIntAttribute("innerY"),
            width, height);
        _frames.emplace_back(
            new Render::TransparentExtensionTexture(packed, inner, Rect(0, 0, frameWidth, frameHeight)));
    }
    Assert(i == count);
}

// ------------------------------------------------------------------ joined parts

CutJoinAnimation::CutJoinAnimation(WeakPointer<XmlElement> element)
{
    for (WeakPointer<XmlElement> partXml = element->GetChildElement("part"); partXml != NULL;
         partXml = partXml->GetNextElement("part")) {
        Part part{ResourceManager::FindAnimation(partXml->GetAttributeValue("base")),
            partXml->GetIntAttribute("start"), partXml->GetIntAttribute("count")};
        // A part with a bad start or count is reported and skipped, not kept.
        if (Verify(part.start >= 0) && Verify(part.count > 0)) {
            _parts.push_back(part);
        }
    }
    Assert(_parts.size() > 0);
}

void CutJoinAnimation::BeginUse()
{
    Assert(_using.size() == 0);
    for (const Part& part : _parts) {
        // The base is in use only while its frames are fetched. The fetched textures stay in
        // _using.
        UsingPointer<Animation> base(part.base);
        // A missing base is skipped, so its frames are absent and the count shrinks.
        if (!base) {
            continue;
        }
        // Parts (a, 0, 3) and (b, 5, 2) give frames a0, a1, a2, b5, b6, so index 3 is b5.
        for (int i = part.start; i < part.start + part.count; ++i) {
            _using.push_back(base->GetFrame(i));
        }
    }
    Assert(_using.size() > 0);
}

void CutJoinAnimation::EndUse()
{
    Assert(_using.size() > 0);
    _using.clear();
}

UsingPointer<Texture> CutJoinAnimation::GetFrame(int index)
{
    // Out of use, _using is empty, so every index is reported and gives an empty frame.
    if (!Verify(0 <= index && index < (int)_using.size())) {
        return UsingPointer<Texture>();
    }
    return _using[index];
}

int CutJoinAnimation::GetFrameCount()
{
    Assert(_using.size() > 0);
    return static_cast<int>(_using.size());
}

// ------------------------------------------------------------------ factory

HardPointer<Animation> CreateAnimationFromXml(WeakPointer<XmlElement> element)
{
    if (!Verify(element != NULL)) {
        return HardPointer<Animation>();
    }
    const std::string& name = element->RefName();
    if (name == "SubsetAnimation") {
        return HardPointer<Animation>(new SubsetAnimation(element));
    }
    if (name == "TextureSetAnimation") {
        return HardPointer<Animation>(new TextureSetAnimation(element));
    }
    if (name == "OneTextureAnimation") {
        return HardPointer<Animation>(new OneTextureAnimation(element));
    }
    if (name == "PackedOneTextureAnimation") {
        return HardPointer<Animation>(new PackedOneTextureAnimation(element));
    }
    if (name == "CutJoinAnimation") {
        return HardPointer<Animation>(new CutJoinAnimation(element));
    }
    // Any other name gives an empty pointer without a report here.
    return HardPointer<Animation>();
}

void ReadAnimationsSection(WeakPointer<XmlElement> section)
{
    for (WeakPointer<XmlElement> entry = section->FindFirstChildElement(); entry != NULL;
         entry = entry->FindNextElement()) {
        const std::string id = entry->GetAttributeValue("id");
        // The first entry with an id wins. Later duplicates are reported and not replaced.
        if (ResourceManager::HasAnimation(id)) {
            ReportError("Animation '" + id + "' already loaded");
        } else {
            // The result is registered as it comes, including an empty one for an unknown element
            // name.
            ResourceManager::AddAnimation(id, CreateAnimationFromXml(entry));
        }
        Core::UpdateLoadScreen();
    }
}
