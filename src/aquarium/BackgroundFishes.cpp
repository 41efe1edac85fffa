/*
 * Chooses which fish kinds swim in the background by reading the shop files and the player's fish
 * counts, then builds one or more scaled fish per chosen kind from shared parameters plus each
 * kind's template animations. Each frame the control updates every fish and draws them all inside
 * one matrix push, with its own fog colour and depth.
 */
#include "aquarium/BackgroundFishes.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/TemplateLib.h"
#include "controls/ZOrderClientControl.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <utility>

namespace {

const char* const SHOP_FILES[] = {"Shop1.xml", "Shop2.xml", "Shop3.xml"};
const char* const ANIMATION_ROLES[] = {"side", "front", "back"};

// The fish kinds a shop file lists ("Fish"/"fish" "id").
std::vector<std::string> ShopFishKinds(const std::string& fileName)
{
    std::vector<std::string> kinds;
    // A missing shop file is reported and contributes no kinds.
    if (!utils::FileExists(fileName)) {
        ReportError("Shop file '" + fileName + "' not found: it counts no bought fish");
        return kinds;
    }
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open(fileName);
    WeakPointer<XmlElement> root = document->GetRoot();
    // A file with no root or no "Fish" element lists no kinds.
    WeakPointer<XmlElement> fish = root != NULL ? root->FindChildElement("Fish") : WeakPointer<XmlElement>();
    if (fish == NULL) {
        return kinds;
    }
    for (WeakPointer<XmlElement> item = fish->FindChildElement("fish"); item != NULL;
         item = item->GetNextElement("fish")) {
        kinds.push_back(item->GetAttributeValue("id"));
    }
    root->VisitAll();
    return kinds;
}

// The parameters of one fish: a copy of the shared ones with the kind's
// animations added.
HardPointer<XmlElement> FishParameters(const WeakPointer<XmlElement>& parameters, const std::string& kind)
{
    HardPointer<XmlElement> copy(new XmlElement(parameters));
    // Read on the copies only.
    parameters->VisitAll();
    // The shared parameters must not already carry "animations", since each kind adds its own.
    Assert(copy->FindChildElement("animations") == NULL);
    XmlElement* animations = new XmlElement("animations");
    // node owns the new element. If the template is missing, the fish is built without animations
    // and node drops the element on return.
    HardPointer<XmlNode> node(animations);
    WeakPointer<XmlElement> description = TemplateLib::GetTemplate(kind + ZOrderClientControl::TEMPLATE_SUFFIX);
    WeakPointer<XmlElement> source =
        description != NULL ? description->FindChildElement("animations") : WeakPointer<XmlElement>();
    if (source == NULL) {
        ReportError("Background fish '" + kind + "': no template '" + kind + "ControlTemplate' with \"animations\"");
        return copy;
    }
    // Only the roles the template actually has are copied across.
    for (const char* role : ANIMATION_ROLES) {
        if (source->HasAttribute(role)) {
            animations->SetAttribute(role, source->GetAttributeValue(role));
        }
    }
    copy->AppendChild(node);
    return copy;
}

} // namespace

BackgroundFish::BackgroundFish(float scale, const WeakPointer<XmlElement>& parameters, const std::string& kind)
    : _kind(kind), _scale(scale)
{
    HardPointer<XmlElement> description = FishParameters(parameters, kind);
    // The fish needs Init after construction before it can be updated or drawn.
    _fish.reset(new FishBase(description));
    _fish->Init();
}

void BackgroundFish::Draw()
{
    Render::RenderDevice& device = Render::device;
    FPoint at = _fish->GetPosition();
    device.PushMatrix();
    // Scales about the fish's own position, so it stays in place and only its size changes. With a
    // scale of 0.5 at (400, 300), a point at (420, 300) is drawn at (410, 300).
    device.Translate(at.x, at.y);
    device.Scale(_scale);
    device.Translate(-at.x, -at.y);
    _fish->Draw();
    device.PopMatrix();
}

std::set<std::string> BackgroundFishesControl::BoughtKinds()
{
    std::set<std::string> bought;
    for (const char* fileName : SHOP_FILES) {
        for (const std::string& kind : ShopFishKinds(fileName)) {
            // A kind counts as bought when its local "<kind>Amount" is at least 1. The set merges
            // duplicates across the three shops.
            if (PermanentStorage::GetLocalIntOrDef(kind + "Amount", 0) >= 1) {
                bought.insert(kind);
            }
        }
    }
    return bought;
}

BackgroundFishesControl::BackgroundFishesControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _fogDepth(0.0f), _fogColour(255, 255, 255, 255)
{
    // A missing setting is named: the fish then swim at their own size out of
    // the fog, as many kinds swim as must, and without their swimming no fish
    // is made.
    WeakPointer<XmlElement> scaleXml = xe->GetRequiredChildElement("scale");
    // A missing scale means the fish are drawn at their own size.
    float scale = scaleXml != NULL ? scaleXml->GetFloatAttribute("value") : 1.0f;
    if (WeakPointer<XmlElement> fog = xe->GetRequiredChildElement("fog")) {
        _fogDepth = fog->GetFloatAttribute("z");
        _fogColour = fog->GetColorAttribute("color");
    }
    WeakPointer<XmlElement> parameters = xe->GetRequiredChildElement("FishParams");
    std::vector<std::string> minimum;
    if (WeakPointer<XmlElement> minFishes = xe->GetRequiredChildElement("minFishes")) {
        for (WeakPointer<XmlElement> fish = minFishes->FindChildElement("Fish"); fish != NULL;
             fish = fish->GetNextElement("Fish")) {
            minimum.push_back(fish->GetAttributeValue("fishId"));
        }
    }
    WeakPointer<XmlElement> maxFishesXml = xe->GetRequiredChildElement("maxFishes");
    int maxFishes =
        maxFishesXml != NULL ? maxFishesXml->GetIntAttribute("value") : static_cast<int>(minimum.size());

    std::set<std::string> bought = BoughtKinds();
    // Minimum kinds are added only until the set holds as many kinds as the minimum list. For
    // example, with bought {A} and minimum [B, C], only B is added.
    for (std::size_t i = 0; bought.size() < minimum.size() && i < minimum.size(); ++i) {
        bought.insert(minimum[i]);
    }
    int kinds = static_cast<int>(bought.size());
    int most = Math::min(kinds, maxFishes);
    // Continuing the example with maxFishes 4: kinds = 2, most = 2 and least = max(2, 1) = 2, so
    // count = random(2, 3) = 2.
    int least = Math::max(static_cast<int>(minimum.size()), most / 2);
    int count = least;
    // With maxFishes 1 and two minimum kinds, least (2) exceeds most (1), so the error is reported
    // and count stays at least.
    if (least > most) {
        ReportError("BackgroundFishesControl: \"maxFishes\" " + Int::ToString(maxFishes) + " is below the " +
                    Int::ToString(least) + " kinds that must swim");
    } else {
        count = Math::random(least, most + 1);
    }
    // Without FishParams no fish is made. Otherwise count is clamped to between 0 and the number
    // of kinds.
    count = parameters != NULL ? Math::max(0, Math::min(count, kinds)) : 0;

    std::vector<std::string> order(bought.begin(), bought.end());
    // This shuffles all kinds, and the first count names are used whichever set they came from.
    for (int i = kinds - 1; i > 0; --i) {
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(Math::random(i + 1))]);
    }
    std::string chosen;
    for (int i = 0; i < count; ++i) {
        // The upper bound is exclusive, as in the random(least, most + 1) call above, so each
        // chosen kind gets 1 or 2 fish.
        int fishes = Math::random(1, 3);
        for (int k = 0; k < fishes; ++k) {
            _fishes.push_back(HardPointer<BackgroundFish>(new BackgroundFish(scale, parameters, order[i])));
        }
        chosen += (chosen.empty() ? "" : ", ") + order[i] + " " + Int::ToString(fishes);
    }
    // What swims, for the testers: kinds and counts in creation order.
    HtmlLog::Instance().Write("Background fishes: " + (chosen.empty() ? std::string("none") : chosen));
}

std::set<std::string> BackgroundFishesControl::GetKinds() const
{
    std::set<std::string> kinds;
    // Reports only the kinds actually created, not everything that was bought.
    for (const HardPointer<BackgroundFish>& fish : _fishes) {
        kinds.insert(fish->GetKind());
    }
    return kinds;
}

void BackgroundFishesControl::Update(float dt)
{
    for (const HardPointer<BackgroundFish>& fish : _fishes) {
        fish->Update(dt);
    }
}

void BackgroundFishesControl::Draw()
{
    // With no fish, nothing is drawn and the matrix is left untouched.
    if (_fishes.empty()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    Point at = GetScreenPos();
    device.PushMatrix();
    device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    {
        // The fog colour in force before comes back at the end, so nothing
        // drawn later inherits the fishes' fog.
        FishFogScope fog(_fogColour);
        // The fog depth is applied as a z offset inside the fog scope, shared by every fish.
        device.Translate(0.0f, 0.0f, _fogDepth);
        for (const HardPointer<BackgroundFish>& fish : _fishes) {
            fish->Draw();
        }
    }
    device.PopMatrix();
}
