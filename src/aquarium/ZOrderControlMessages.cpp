// The tank's commands and its one question: what the shop, the tutorial and
// the scripts ask of it, and what it asks of itself.

#include "aquarium/ZOrderControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "aquarium/BottomControl.h"
#include "aquarium/MedicComfort.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "controls/ZOrderClientControl.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The class of the items the player places and drags.
const char* const PLANT_CLASS = "ExtendedWaterPlantControl";
// How near a fish must be to a new comfort, or to a scared plant.
const float NEAR_DISTANCE = 250.0f;
// How many fish show their joy at a new comfort.
const int HEARTS_WANTED = 4;
// How near in depth a fish must be to a scared plant.
const float NEAR_DEPTH = 0.2f;

bool IsNear(ZOrderClientControl& client, int x, int y)
{
    return std::hypot(client.GetX() - static_cast<float>(x), client.GetY() - static_cast<float>(y)) < NEAR_DISTANCE;
}

// A float as the plants write it: the decimal text, perhaps followed by the
// exact "/0x" image.
bool ParseFloatImage(const std::string& text, float& value)
{
    const char* end = text.c_str();
    value = utils::ParseFloat(text.c_str(), &end);
    return end != text.c_str() && (*end == '\0' || utils::StartsWith(end, "/0x"));
}

// "x,y,depth": two ints and a float.
bool ParsePlace(const std::string& text, int& x, int& y, float& depth)
{
    std::vector<std::string> pieces = utils::Split(text, ',');
    if (pieces.size() != 3 || !Int::CanParse(pieces[0]) || !Int::CanParse(pieces[1]) ||
        !ParseFloatImage(pieces[2], depth)) {
        return false;
    }
    x = Int::Parse(pieces[0]);
    y = Int::Parse(pieces[1]);
    return true;
}

} // namespace

void ZOrderControl::AcceptMessage(const std::string& message)
{
    using Handler = void (ZOrderControl::*)(const std::string& argument);
    struct Command {
        const char* text;
        // The text is the head of the message; the rest is the argument.
        bool isHead;
        Handler handler;
    };
    static const Command COMMANDS[] = {
        {"clear", false, &ZOrderControl::Clear},
        {"exit from shop", false, &ZOrderControl::ExitFromShop},
        {"write to log", false, &ZOrderControl::WriteToLog},
        {"basket out", false, &ZOrderControl::BasketOut},
        {"clear reminder", false, &ZOrderControl::ClearReminder},
        {"fish command ", true, &ZOrderControl::CommandFish},
        {"start effect on waterplant", false, &ZOrderControl::StartEffectOnWaterPlant},
        {"add ", true, &ZOrderControl::AddClient},
        {"sub ", true, &ZOrderControl::SellFish},
        {"remove the chosen one", false, &ZOrderControl::RemoveChosen},
        {"restore the chosen one", false, &ZOrderControl::RestoreChosen},
        {"comfort ", true, &ZOrderControl::ShowHearts},
        {"recount ", true, &ZOrderControl::Recount},
        {"shop ", true, &ZOrderControl::AcceptShopCommand},
        {"Change Aquarium", false, &ZOrderControl::ChangeAquarium},
        {"Save Content", false, &ZOrderControl::SaveContent},
        {"Load Content", false, &ZOrderControl::LoadContent},
        {"Load Screensaver Content", false, &ZOrderControl::LoadScreensaverContent},
        {"action ", true, &ZOrderControl::ScareFish},
        {"get pill", false, &ZOrderControl::GetPill},
    };
    for (const Command& command : COMMANDS) {
        std::string argument = message;
        if (command.isHead ? String::RemoveHead(argument, command.text) : message == command.text) {
            (this->*command.handler)(command.isHead ? argument : std::string());
            return;
        }
    }
    MessageReceiver::AcceptMessage(message);
}

std::string ZOrderControl::QueryMessage(const std::string& message)
{
    if (message != "iconTextureId") {
        return MessageReceiver::QueryMessage(message);
    }
    if (_activeControl == NULL) {
        return std::string();
    }
    Assert(_activeControl.IsKindOf<BottomControl>());
    _isActiveOverShop = true;
    return _activeControl->GetIconTextureId();
}

// Nothing is saved: the store keeps the content until the next save.
void ZOrderControl::Clear(const std::string&) { ClearClients(); }

void ZOrderControl::ExitFromShop(const std::string&)
{
    _helpMessages.Clear();
    _shopReminders.Clear();
}

// The script hook commits the player's storage in the next update, outside
// the current message.
void ZOrderControl::WriteToLog(const std::string&) { _logMessages.Add("post:lua:BetaFunc", "Commit", 0.0f, false); }

void ZOrderControl::BasketOut(const std::string&) { _isActiveOverShop = false; }

void ZOrderControl::ClearReminder(const std::string&) { _shopReminders.Clear(); }

// The frontmost fish (the later of equal ones) that is not being placed
// takes the command.
void ZOrderControl::CommandFish(const std::string& command)
{
    HardPointer<ZOrderClientControl> chosen;
    float frontDepth = 0.0f;
    for (const HardPointer<ZOrderClientControl>& client : _clients) {
        if (!IsWaterPlant(*client) && client != _activeControl && client->GetDepth() >= frontDepth) {
            chosen = client;
            frontDepth = client->GetDepth();
        }
    }
    if (chosen != NULL) {
        _commandedFish = chosen;
        SendCommand(chosen, command);
    }
}

// The plant of the last fear effect plays its effect; the fish sent to it
// wonders.
void ZOrderControl::StartEffectOnWaterPlant(const std::string&)
{
    if (_fearPlant.IsAlive()) {
        HardPointer<ZOrderClientControl> plant = _fearPlant;
        _fearPlant = WeakPointer<ZOrderClientControl>();
        SendCommand(plant, "startEffect");
    }
    if (_commandedFish.IsAlive()) {
        HardPointer<ZOrderClientControl> fish = _commandedFish;
        _commandedFish = WeakPointer<ZOrderClientControl>();
        SendCommand(fish, "show wish emotion_what");
    }
}

// A new client of the kind's template: a fish swims in, a water plant
// follows the mouse until it is placed. A kind without a template, or one
// that makes no tank client, is reported and adds nothing.
void ZOrderControl::AddClient(const std::string& name)
{
    bool isPlant = false;
    HardPointer<ZOrderClientControl> client = BuildClient(name, isPlant);
    if (client == NULL) {
        return;
    }
    _clients.push_back(client);
    Assert(_activeControl == NULL);
    _fishMap[name].push_back(client);
    if (isPlant) {
        TakeNewPlant(client);
    } else {
        // A fish never stays active: a plant being placed meanwhile is kept.
        ++_fishCount;
    }
    if (PermanentStorage::GetLocalStringOrDef("current tutorial", "") == "buy fish") {
        MessageServer::SendMessage("TutorialControl", "hide");
    }
}

HardPointer<ZOrderClientControl> ZOrderControl::BuildClient(const std::string& name, bool& isPlant)
{
    const std::string templateName = name + ZOrderClientControl::TEMPLATE_SUFFIX;
    if (!TemplateLib::HasTemplate(templateName)) {
        ReportError("Tank: no template " + templateName + " for \"add " + name + "\"; nothing added");
        return HardPointer<ZOrderClientControl>();
    }
    HardPointer<XmlElement> element = TemplateLib::CopyTemplate(templateName, true);
    TemplateLib::CheckFullyInstantiated(element);
    isPlant = element->RefName() == PLANT_CLASS;
    if (isPlant) {
        // The plant starts held by the mouse.
        element->AppendChild(HardPointer<XmlElement>(new XmlElement("createInDragging")));
    }
    HardPointer<Control> control = CreateControlByName(WeakPointer<Control>(this), element);
    element->VisitAll();
    if (control == NULL || !control.IsKindOf<ZOrderClientControl>()) {
        ReportError("Tank: " + templateName + " makes no tank client; nothing added");
        return HardPointer<ZOrderClientControl>();
    }
    return control.Cast<ZOrderClientControl>();
}

// A bought plant is held by the mouse; the first time, the player is shown
// how to place it or give it back.
void ZOrderControl::TakeNewPlant(const HardPointer<ZOrderClientControl>& plant)
{
    _activeControl = plant;
    SendCommand(plant, "dragIn");
    const char* const hint = "Show podskazka pro mouse";
    if (PermanentStorage::GetLocalBoolOrDef(hint, true) &&
        !PermanentStorage::GetLocalBoolOrDef("temp:inTutorial", false)) {
        MessageServer::SendMessage("Mouse help mover", "move to in");
        MessageServer::SendMessage("Sell target", "show help cancel");
        MessageServer::SendMessage("Sell mover", "move to in");
        PermanentStorage::SetLocalBool(hint, false);
    }
}

// The fish of the kind nearest the middle of the tank's front floor swims
// away and leaves the tank by itself; every client forgets its target.
void ZOrderControl::SellFish(const std::string& name)
{
    const std::string templateName = name + ZOrderClientControl::TEMPLATE_SUFFIX;
    const float centreX = (GetMaxX() + GetMinX()) * 0.5f;
    float best = GetMaxX() - GetMinX();
    HardPointer<ZOrderClientControl> chosen;
    const std::vector<HardPointer<ZOrderClientControl>> clients = _clients;
    for (const HardPointer<ZOrderClientControl>& client : clients) {
        if (client->GetControlTemplateName() == templateName) {
            const float dx = client->GetX() - centreX;
            const float dy = client->GetY() - _minY;
            const float dz = client->GetDepth() * 300.0f - 300.0f;
            const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (distance < best) {
                best = distance;
                chosen = client;
            }
        }
        client->SetTargetObject(WeakPointer<ZOrderClientControl>());
    }
    if (chosen == NULL) {
        return;
    }
    SendCommand(chosen, "start sell");
    std::vector<HardPointer<ZOrderClientControl>>& kind = _fishMap[name];
    std::vector<HardPointer<ZOrderClientControl>>::iterator r = std::find(kind.begin(), kind.end(), chosen);
    Assert(r != _fishMap[name].end());
    if (r != kind.end()) {
        kind.erase(r);
    }
}

std::vector<HardPointer<ZOrderClientControl>>::iterator ZOrderControl::FindActiveClient()
{
    std::vector<HardPointer<ZOrderClientControl>>::iterator at = _clients.end();
    bool found = false;
    for (std::vector<HardPointer<ZOrderClientControl>>::iterator client = _clients.begin(); client != _clients.end();
         ++client) {
        if (*client == _activeControl) {
            Assert(!found);
            found = true;
            at = client;
        }
    }
    Assert(found);
    return at;
}

// The shop took the held item (sold), or it was given back or rejected.
void ZOrderControl::RemoveChosen(const std::string&) { LetGoOfChosen(true); }

// The shop did not take the item: it glides back to where it was picked up.
void ZOrderControl::RestoreChosen(const std::string&) { LetGoOfChosen(false); }

void ZOrderControl::LetGoOfChosen(bool remove)
{
    if (!Verify(_activeControl != NULL)) {
        return;
    }
    _isActiveHiddenForSale = false;
    std::vector<HardPointer<ZOrderClientControl>>::iterator at = FindActiveClient();
    if (at != _clients.end() && remove) {
        _clients.erase(at);
    } else if (at != _clients.end()) {
        SendCommand(HardPointer<ZOrderClientControl>(*at), "backtrace");
    }
    _activeControl = WeakPointer<ZOrderClientControl>();
}

// "x,y": the fish near a newly bought comfort show their joy; when fewer
// than four are near, the first fish of the list join in (again) up to four.
void ZOrderControl::ShowHearts(const std::string& point)
{
    std::vector<int> at;
    if (!Int::TryParseList(point, ',', 2, at)) {
        ReportError("Tank: \"comfort " + point + "\" needs a point x,y; nothing done");
        return;
    }
    const std::vector<HardPointer<ZOrderClientControl>> clients = _clients;
    int reached = 0;
    for (const HardPointer<ZOrderClientControl>& client : clients) {
        if (!IsWaterPlant(*client) && IsNear(*client, at[0], at[1])) {
            SendCommand(client, "show harts");
            ++reached;
        }
    }
    for (std::size_t i = 0; i < clients.size() && reached < HEARTS_WANTED; ++i) {
        if (!IsWaterPlant(*clients[i])) {
            SendCommand(clients[i], "show harts");
            ++reached;
        }
    }
}

// Each child of the player's variable gets the number of fish of the kind
// it is named after in "amount".
void ZOrderControl::Recount(const std::string& variable)
{
    WeakPointer<XmlElement> counts = PermanentStorage::GetLocalXml(variable);
    if (counts == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> kind = counts->GetFirstChildElement(); kind != NULL; kind = kind->GetNextElement()) {
        kind->SetIntAttribute("amount", static_cast<int>(_fishMap[kind->RefName()].size()));
    }
}

// The shop's own state element, kept with the tank's content.
void ZOrderControl::AcceptShopCommand(const std::string& command)
{
    std::string variable = command;
    if (String::RemoveHead(variable, "get from ")) {
        WeakPointer<XmlElement> stored = PermanentStorage::GetLocalXml(variable);
        if (stored != NULL) {
            _shopState = HardPointer<XmlElement>(new XmlElement(stored));
            _shopState->VisitAll();
        }
    } else if (String::RemoveHead(variable, "set in ")) {
        HardPointer<XmlElement> state(_shopState != NULL ? new XmlElement(WeakPointer<XmlElement>(_shopState))
                                                         : new XmlElement("shopState"));
        PermanentStorage::SetLocalXml(variable, state);
    } else {
        Assert(false);
    }
}

// Shows the current tank: the one left is saved first. The same tank again
// does nothing.
void ZOrderControl::ChangeAquarium(const std::string&)
{
    const std::string name = PermanentStorage::GetLocalString("Current Tank") + " " + GetReceiverName();
    if (name == _stateVariableName) {
        return;
    }
    BeforePlayerChange();
    _stateVariableName = name;
    AfterPlayerChange();
}

// Before the tank is left, whatever "useStorage" says.
void ZOrderControl::SaveContent(const std::string&)
{
    PermanentStorage::SetLocalXml(_stateVariableName, MakeState(true));
}

void ZOrderControl::LoadContent(const std::string&)
{
    Reload(PermanentStorage::GetLocalStringOrDef("Current Tank", "1"), true);
}

// The tank the player chose for the screensaver; without a choice the
// storage reports it and the tank stays as it is.
void ZOrderControl::LoadScreensaverContent(const std::string&)
{
    const std::string tank = PermanentStorage::GetLocalString("Screensaver Tank");
    if (PermanentStorage::IsLocalNameDefined("Screensaver Tank")) {
        Reload(tank, true);
    }
}

// "x,y,depth": a plant was scared (its fish effect played); the fish near
// it and at about its depth flee from the point.
void ZOrderControl::ScareFish(const std::string& place)
{
    int x = 0;
    int y = 0;
    float depth = 0.0f;
    if (!ParsePlace(place, x, y, depth)) {
        ReportError("Tank: \"action " + place + "\" needs x,y,depth; nothing done");
        return;
    }
    const std::string command = "run away " + Int::ToString(x) + "," + Int::ToString(y);
    for (const auto& kind : std::map<std::string, std::vector<HardPointer<ZOrderClientControl>>>(_fishMap)) {
        for (const HardPointer<ZOrderClientControl>& fish : kind.second) {
            if (IsNear(*fish, x, y) && std::fabs(fish->GetDepth() - depth) < NEAR_DEPTH) {
                SendCommand(fish, command);
            }
        }
    }
}

// A fish reached the medic: the medicine falls.
void ZOrderControl::GetPill(const std::string&)
{
    if (GetMedic() != NULL) {
        GetMedic()->DropPill();
    }
}
