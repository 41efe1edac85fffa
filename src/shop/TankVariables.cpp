#include "shop/TankVariables.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "render/ImageLoader.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <limits>

namespace TankVariables {

namespace {

const char* const PICTURES = "textures/choose_tank/tanks/";
const char* const CONTENT_ROOT = "ZOrderControlState";
// The tank scene saves a tank's content under id + " " + its receiver name.
const char* const SCENE_CONTENT = "Aquarium bottom";
const char* const TYPE = "Tank Type";
const char* const COUNT = "Tank Count";

// The per-tank variables that adding a tank creates and deleting one moves,
// in the order they are processed: floats, ints, strings.
enum class Kind { Float, Int, String };
struct Managed {
    Kind kind;
    const char* suffix;
    const char* initial; // the first value, as text
};
const Managed MANAGED[] = {
    {Kind::Float, "Choose tank comfort indicator", "0"},
    {Kind::Float, "Choose tank beauty indicator", "0"},
    {Kind::Float, "Choose tank fish indicator", "0"},
    {Kind::Float, "BeautyIndicator", "0"},
    {Kind::Float, "FishIndicator", "0"},
    {Kind::Float, "ComfortIndicator", "0"},
    {Kind::Int, "Compressor1", "0"},
    {Kind::Int, "Compressor2", "0"},
    {Kind::Int, "Feed", "0"},
    {Kind::Int, "Medic", "0"},
    {Kind::Int, "Sunlight", "0"},
    {Kind::Int, "AquaFilter", "0"},
    {Kind::Int, "Thermoregulator", "0"},
    {Kind::Int, "SameItemsBougthCounter", "0"},
    {Kind::String, "Cup", "None"},
    {Kind::String, "Last choose tank cup", "None"},
    {Kind::String, "LastItemBougth", ""},
    {Kind::String, "Last main menu cup", "None"},
    {Kind::String, "cup showen effect", "None"},
};

// What the shop booked into each indicator of a tank. The shop makes them
// (as 0) when it first books, so a tank may have none yet; a new tank starts
// them at 0 and they move with their tank, as the indicators they make.
const char* const COST_SUMS[] = {"FishCost", "BeautyCost", "ComfortCost"};

void InitManaged(int tank, const Managed& m)
{
    const std::string name = Name(tank, m.suffix);
    switch (m.kind) {
    case Kind::Float: PermanentStorage::SetLocalFloat(name, 0.0f); break;
    case Kind::Int: PermanentStorage::SetLocalInt(name, 0); break;
    case Kind::String: PermanentStorage::SetLocalString(name, m.initial); break;
    }
}

void CopyManaged(int from, int to, const Managed& m)
{
    switch (m.kind) {
    case Kind::Float: CopyTankFloat(from, to, m.suffix); break;
    case Kind::Int: CopyTankInt(from, to, m.suffix); break;
    case Kind::String: CopyTankString(from, to, m.suffix); break;
    }
}

// Marks a stored element read (so that dropping it reports nothing unread).
void MarkRead(const std::string& name)
{
    if (PermanentStorage::GetActivePlayerVariables().GetType(name) != PermanentValue::XML_TYPE) {
        return;
    }
    WeakPointer<XmlElement> element = PermanentStorage::GetLocalXml(name);
    if (element != NULL) {
        element->VisitAll();
    }
}

// Removes the variable where it exists.
void Drop(const std::string& name)
{
    if (PermanentStorage::IsLocalNameDefined(name)) {
        MarkRead(name);
        PermanentStorage::UndefLocalName(name);
    }
}

// Gives `to` a copy of the element stored under `from`. Where `from` has
// none (a count that names a tank never stored), `to` keeps none either: the
// tank that moved there had nothing.
void MoveElement(const std::string& from, const std::string& to)
{
    if (!PermanentStorage::IsLocalNameDefined(from)) {
        Drop(to);
        return;
    }
    PermanentStorage::SetLocalXml(to, HardPointer<XmlElement>(new XmlElement(PermanentStorage::GetLocalXml(from))));
}

// The same for an int that a tank need not have.
void MoveInt(const std::string& from, const std::string& to)
{
    if (!PermanentStorage::IsLocalNameDefined(from)) {
        Drop(to);
        return;
    }
    PermanentStorage::SetLocalInt(to, PermanentStorage::GetLocalInt(from));
}

void ShiftContents(int index, int count)
{
    MarkRead(ContentName(index));
    MarkRead(Name(index, SCENE_CONTENT));
    for (int k = index; k < count; ++k) {
        MoveElement(ContentName(k + 1), ContentName(k));
        CopyTankString(k + 1, k, TYPE);
        MoveElement(Name(k + 1, SCENE_CONTENT), Name(k, SCENE_CONTENT));
    }
    // Nothing of the last number stays behind: a stale type or scene would
    // describe a tank that no longer exists.
    Drop(ContentName(count));
    Drop(Name(count, TYPE));
    Drop(Name(count, SCENE_CONTENT));
}

// A picture that is there but cannot be removed or moved is reported; a
// missing one (a tank never shown) is no failure.
void ShiftPictures(int index, int count)
{
    // A picture still being written would land under its old number.
    ImageLoader::WaitForWrites();
    const std::string deleted = PicturePath(index);
    if (utils::FileExists(deleted) && !DeleteFile(deleted)) {
        LogError("Could not delete the tank picture " + deleted);
    }
    for (int k = index; k < count; ++k) {
        const std::string from = PicturePath(k + 1);
        const std::string to = PicturePath(k);
        if (utils::FileExists(from) && !MoveFile(from, to)) {
            LogError("Could not move the tank picture " + from + " to " + to);
        }
    }
}

void ShiftTitles(int index, int count)
{
    for (int k = index; k < count; ++k) {
        PermanentStorage::SetLocalString(TitleName(k), PermanentStorage::GetLocalString(TitleName(k + 1)));
    }
    PermanentStorage::UndefLocalName(TitleName(count));
}

void ShiftManaged(int index, int count)
{
    for (int k = index; k < count; ++k) {
        for (const Managed& m : MANAGED) {
            CopyManaged(k + 1, k, m);
        }
        for (const char* sum : COST_SUMS) {
            MoveInt(Name(k + 1, sum), Name(k, sum));
        }
    }
    for (const Managed& m : MANAGED) {
        PermanentStorage::UndefLocalName(Name(count, m.suffix));
    }
    for (const char* sum : COST_SUMS) {
        Drop(Name(count, sum));
    }
}

void MoveScreensaverTank(int index)
{
    const std::string stored = PermanentStorage::GetLocalStringOrDef("Screensaver Tank", "1");
    if (!Int::CanParse(stored)) {
        return;
    }
    const int s = Int::Parse(stored);
    if (s >= index) {
        PermanentStorage::SetLocalString("Screensaver Tank", Int::ToString(s - 1));
    }
}

// What the store holds for a count that is no int, for its report: the type
// and the text as the file gave them, or what the entry lacks.
std::string DescribeStored(const PermanentValue& stored)
{
    const std::string text = "\"" + utils::Excerpt(stored.GetValueText()) + "\"";
    const char* missing = stored.GetMissingAttribute();
    if (missing != nullptr && std::string(missing) == "type") {
        return "has no type (value " + text + ")";
    }
    const std::string type = utils::Excerpt(stored.GetWrittenType());
    if (missing != nullptr) {
        return "is the " + type + " without a value";
    }
    return "is the " + type + " " + text;
}

} // namespace

std::string Name(const std::string& tankId, const std::string& suffix)
{
    return tankId + " " + suffix;
}

std::string Name(int tank, const std::string& suffix)
{
    return Name(Int::ToString(tank), suffix);
}

std::string CurrentTankId()
{
    return PermanentStorage::GetLocalStringOrDef("Current Tank", "1");
}

std::string CurrentName(const std::string& suffix)
{
    return Name(CurrentTankId(), suffix);
}

HardPointer<Variable<float>> CurrentFloat(const std::string& suffix)
{
    return HardPointer<Variable<float>>(new PermanentVariableOrDef<Local, float>(CurrentName(suffix), 0.0f));
}

HardPointer<Variable<std::string>> CurrentString(const std::string& suffix, const std::string& defaultValue)
{
    return HardPointer<Variable<std::string>>(
        new PermanentVariableOrDef<Local, std::string>(CurrentName(suffix), defaultValue));
}

std::string ContentName(int tank)
{
    return "Tank " + Int::ToString(tank);
}

std::string TitleName(int tank)
{
    return "Tank " + Int::ToString(tank) + " name";
}

std::string DefaultTitle(const std::string& type)
{
    return ResourceManager::GetString("Tank" + type + "DefaultName");
}

std::string PictureFolderName()
{
    return PICTURES;
}

std::string PictureFolder()
{
    return Core::GetDataFolder() + PICTURES;
}

std::string PicturePath(int tank)
{
    return PictureFolder() + Int::ToString(PermanentStorage::GetActivePlayerId()) + "_tank_" + Int::ToString(tank) +
           ".jpg";
}

std::string DefaultPicturePath(const std::string& type)
{
    return std::string(PICTURES) + "default" + type + ".jpg";
}

std::string EnsurePicture(int tank)
{
    const std::string path = PicturePath(tank);
    // A picture still being written in the background is there for every
    // reader: it is not replaced by the default (asked first, since the write
    // may end in between).
    if (!ImageLoader::IsWritePending(path) && !utils::FileExists(path)) {
        utils::CreateDirectories(path);
        const std::string source = DefaultPicturePath(PermanentStorage::GetLocalString(Name(tank, TYPE)));
        if (!CopyFile(source, path, true)) {
            LogError("Could not copy the tank picture " + source + " to " + path);
        }
    }
    return path;
}

void CopyTankFloat(int from, int to, const std::string& suffix)
{
    PermanentStorage::SetLocalFloat(Name(to, suffix), PermanentStorage::GetLocalFloat(Name(from, suffix)));
}

void CopyTankInt(int from, int to, const std::string& suffix)
{
    PermanentStorage::SetLocalInt(Name(to, suffix), PermanentStorage::GetLocalInt(Name(from, suffix)));
}

void CopyTankString(int from, int to, const std::string& suffix)
{
    PermanentStorage::SetLocalString(Name(to, suffix), PermanentStorage::GetLocalString(Name(from, suffix)));
}

int ExistingTanks(const PermanentVariableSet& player, int count)
{
    int n = std::min(count, BUILT_IN_TANKS);
    while (n < count && player.IsDefined(Name(n + 1, TYPE))) {
        ++n;
    }
    return n;
}

// A count of another type, or one the file gives in a form the game cannot
// read, reads as 0: it is repaired as a count below 1, and its report quotes
// what is stored. A count of 1 or 2 would hide built-in tanks from the row,
// and the next tank bought would be written over the first one hidden: it is
// raised to the built-in tanks.
void RepairTankCount(PermanentVariableSet& player, const std::string& owner)
{
    const PermanentValue* stored = player.FindValue(COUNT);
    if (stored == nullptr) {
        return;
    }
    const bool isCount = stored->GetType() == PermanentValue::INT_TYPE && !stored->IsUnreadable();
    const int count = isCount ? stored->GetInt() : 0;
    const int existing =
        ExistingTanks(player, count < 1 ? std::numeric_limits<int>::max() : std::max(count, BUILT_IN_TANKS));
    if (count == existing) {
        return;
    }
    const std::string storedText = isCount ? "is " + Int::ToString(count) : DescribeStored(*stored);
    // Reported without a throw: the rest of the store still loads.
    ReportErrorNoThrow("\"" + std::string(COUNT) + "\" of " + owner + " " + storedText + ", but " +
                       Int::ToString(existing) + " tanks are stored: it is set to " + Int::ToString(existing));
    player.SetInt(COUNT, existing);
}

int AddTank(int type)
{
    if (type < 1 || type > TANK_TYPES) {
        ReportError("Add tank: the tank type " + Int::ToString(type) + " is not one of 1 to " +
                    Int::ToString(TANK_TYPES) + "; no tank added");
        return 0;
    }
    const std::string typeText = Int::ToString(type);
    // Counted from the tanks that exist, the new number follows the last of
    // them, however large the stored count.
    const int n =
        ExistingTanks(PermanentStorage::GetActivePlayerVariables(), PermanentStorage::GetLocalIntOrDef(COUNT, 1)) + 1;
    // What a deleted tank of this number left behind is dropped, so that the
    // new tank starts empty.
    Drop(Name(n, SCENE_CONTENT));
    PermanentStorage::SetLocalXml(ContentName(n), HardPointer<XmlElement>(new XmlElement(CONTENT_ROOT)));
    const std::string picture = PicturePath(n);
    utils::CreateDirectories(picture);
    ImageLoader::WaitForWrite(picture);
    if (!CopyFile(DefaultPicturePath(typeText), picture, false)) {
        LogError("Could not copy the tank picture " + DefaultPicturePath(typeText) + " to " + picture);
    }
    PermanentStorage::SetLocalString(TitleName(n), DefaultTitle(typeText));
    for (const Managed& m : MANAGED) {
        InitManaged(n, m);
    }
    for (const char* sum : COST_SUMS) {
        PermanentStorage::SetLocalInt(Name(n, sum), 0);
    }
    PermanentStorage::SetLocalInt(COUNT, n);
    PermanentStorage::SetLocalString(Name(n, TYPE), typeText);
    return n;
}

bool DeleteTank(int index)
{
    static_assert(BUILT_IN_TANKS == 3, "the check names the built-in tanks");
    if (!Verify(index > 3)) {
        return false;
    }
    const int count = PermanentStorage::GetLocalIntOrDef(COUNT, 1);
    if (index > count) {
        ReportError("Delete tank: there is no tank " + Int::ToString(index) + " among " + Int::ToString(count) +
                    "; nothing deleted");
        return false;
    }
    ShiftContents(index, count);
    ShiftPictures(index, count);
    ShiftTitles(index, count);
    ShiftManaged(index, count);
    PermanentStorage::SetLocalInt(COUNT, count - 1);
    MoveScreensaverTank(index);
    return true;
}

} // namespace TankVariables
