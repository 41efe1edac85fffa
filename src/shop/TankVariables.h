#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Variable.h"

#include <string>

class PermanentVariableSet;

// Everything that belongs to one tank lives in per-player variables named by
// the tank's id (the decimal text of its number), one blank and a suffix:
// "2 Cup", "1 FishIndicator". The shop, the cups and the tank screens build
// those names here, so that one tank's state is always found under one name.
// A player's tanks form a dense row 1 .. "Tank Count"; tanks 1 to 3 always
// exist, later ones are added at the end and can be deleted again.
namespace TankVariables {

// The tank on the tank screens takes the shop's messages under this name.
constexpr const char* TANK_RECEIVER = "Aquarium bottom";

// Tanks 1 to BUILT_IN_TANKS are never deleted.
constexpr int BUILT_IN_TANKS = 3;
// Tank types are "1" .. TANK_TYPES.
constexpr int TANK_TYPES = 3;

// id + " " + suffix.
std::string Name(const std::string& tankId, const std::string& suffix);
std::string Name(int tank, const std::string& suffix);

// The id of the active tank: the player's "Current Tank", "1" when the player
// has none yet.
std::string CurrentTankId();

// The suffix's variable of the active tank.
std::string CurrentName(const std::string& suffix);
// The same as live values of the player's store; one not stored yet reads
// as 0 or the default.
HardPointer<Variable<float>> CurrentFloat(const std::string& suffix);
HardPointer<Variable<std::string>> CurrentString(const std::string& suffix, const std::string& defaultValue);

// The two per-tank names without the id in front: the saved content element
// "Tank " + id and the player's title of the tank "Tank " + id + " name".
std::string ContentName(int tank);
std::string TitleName(int tank);

// The string resource "Tank" + type + "DefaultName".
std::string DefaultTitle(const std::string& type);

// The tank pictures: the folder "textures/choose_tank/tanks/" (alone, and
// under the data folder), the active player's picture of a tank, and a type's
// default picture (relative to the program folder, read from the texture pack
// when it holds it).
std::string PictureFolderName();
std::string PictureFolder();
std::string PicturePath(int tank);
std::string DefaultPicturePath(const std::string& type);

// The tank's picture path; a missing picture is first made from the default of
// the tank's type ("N Tank Type" must exist). An existing file is kept.
std::string EnsurePicture(int tank);

// Per-variable copies between tanks, by value type. The source must exist.
void CopyTankFloat(int from, int to, const std::string& suffix);
void CopyTankInt(int from, int to, const std::string& suffix);
void CopyTankString(int from, int to, const std::string& suffix);

// How many of the first `count` tanks of the player's set exist: the
// built-in ones and each later one up to the first that has no type.
int ExistingTanks(const PermanentVariableSet& player, int count);

// A stored "Tank Count" above the tanks that exist, below 1, or not a
// readable int, is set to the tanks that exist, and one of 1 or 2 to the
// built-in tanks, with a report naming the owner ("player \"Bob\"") and
// quoting what is stored.
// The store runs it on every player when it loads.
void RepairTankCount(PermanentVariableSet& player, const std::string& owner);

// Creates the tank after the last that exists (of the first "Tank Count") of
// the type (1 .. TANK_TYPES): its content, picture, title, the managed
// variables and the cost sums with their first values, the count and the
// type. Answers the new tank's number; a type outside the range is reported
// and creates nothing (answer 0).
int AddTank(int type);

// Deletes tank `index` and moves every later tank down by one: content, type,
// picture, title, managed variables and cost sums; "Tank Count" shrinks and a
// screensaver tank at or above the index moves down. Stored elements and cost
// sums move where they exist; where a later tank has none, the tank that
// takes its place has none either. Nothing of the former last number stays in
// the store (also not its type or scene content). A built-in tank or a number
// without a tank is reported and changes nothing (answer false). A picture
// that cannot be deleted or moved is reported with its paths and the other
// steps go on.
bool DeleteTank(int index);

} // namespace TankVariables
