/*
 * Collects play-time data for testers. SimpleTimeCounter adds frame time to a stored per-player
 * float. PlayerTimeLogger writes the stored times to the log on player changes. StatisticControl
 * counts received messages per text and player, loading its map from a per-player CSV after each
 * player change and saving it before the next, so load and save always pair with the same file
 * name.
 */
#include "controls/PlayTimeStatistics.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Float.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <climits>
#include <cmath>
#include <fstream>

// A missing setting counts as off.
bool IsBetaLog() { return PermanentStorage::GetGlobalBoolOrDef("betaLog", false); }

SimpleTimeCounter::SimpleTimeCounter(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    // If either element is absent, _variable stays null and Update does nothing.
    if (WeakPointer<XmlElement> variable = xe->GetRequiredChildElement("variable")) {
        const std::string name = variable->GetAttributeValue("name");
        const float defaultValue = utils::StringToFloat(variable->GetAttributeValue("defaultValue"));
        // The variable lives in the active player's local storage, starting from the parsed
        // default.
        _variable = HardPointer<Variable<float>>(new PermanentVariableOrDef<Local, float>(name, defaultValue));
    }
    if (WeakPointer<XmlElement> messages = xe->GetRequiredChildElement("logMessages")) {
        const std::string onCreate = messages->GetAttributeValue("onCreate");
        // Kept for the destructor, while onCreate is written right away.
        _onDestroy = messages->GetAttributeValue("onDestroy");
        if (!onCreate.empty() && IsBetaLog()) {
            WriteToLog(onCreate);
        }
    }
}

SimpleTimeCounter::~SimpleTimeCounter()
{
    if (_onDestroy.empty()) {
        return;
    }
    try {
        if (IsBetaLog()) {
            WriteToLog(_onDestroy);
        }
    } catch (const AssertionFailedException&) {
        // Logged; a destructor never throws.
    }
}

void SimpleTimeCounter::Draw() {}

void SimpleTimeCounter::Update(float dt)
{
    Assert(dt > 0);
    if (_variable == NULL || !Verify(std::isfinite(dt))) {
        return;
    }
    // Each update adds dt to the stored seconds.
    _variable->Set(_variable->Get() + dt);
}

PlayerTimeLogger::PlayerTimeLogger(const WeakPointer<XmlElement>& xe) : Definition(xe) {}

PlayerTimeLogger::~PlayerTimeLogger() { PrepareForDestruction(); }

void PlayerTimeLogger::BeforePlayerChange()
{
    if (!IsBetaLog()) {
        return;
    }
    auto seconds = [](const char* name) {
        // Truncated to whole seconds; a missing float reads as 0.
        return Int::ToString(Math::TruncateToInt(PermanentStorage::GetLocalFloatOrDef(name, 0.0f)));
    };
    HtmlLog::Instance().Write("Player: '" + PermanentStorage::GetActivePlayerName() + "'; total time: " +
                              seconds("Total time") + "s; shop time: " + seconds("Shop time") +
                              "s; game field time: " + seconds("Game field time") +
                              "s; cup time:" + seconds("Cup time") + "s.");
}

void PlayerTimeLogger::AfterPlayerChange() {}

StatisticControl::StatisticControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _isBetaLog(IsBetaLog())
    , _playerInGameTime(0.0f)
{
    // Loads the active player's counts and time straight away, just as after a player change.
    if (_isBetaLog) {
        AfterPlayerChange();
    }
}

StatisticControl::~StatisticControl() { PrepareForDestruction(); }

void StatisticControl::Draw() {}

void StatisticControl::Update(float dt)
{
    if (_isBetaLog) {
        _playerInGameTime += dt;
    }
}

void StatisticControl::AcceptMessage(const std::string& message)
{
    if (_isBetaLog) {
        CountMessage(message);
    }
}

void StatisticControl::BeforePlayerChange()
{
    if (!_isBetaLog) {
        return;
    }
    // Saving runs before the clear and while _fileName still names the old player's file, so the
    // counts go to the right player.
    SaveStatistics();
    _counters.clear();
}

void StatisticControl::AfterPlayerChange()
{
    if (!_isBetaLog) {
        return;
    }
    LoadStatistics();
    // The in-game time resumes from the stored float.
    _playerInGameTime = PermanentStorage::GetLocalFloatOrDef("Player in game time", 0.0f);
}

std::string StatisticControl::GetFileName(const std::string& playerName)
{
    // The name a player typed must not lead out of the data folder.
    return Core::GetDataFolder() + PermanentStorage::ToFileNamePart(playerName) + "New.csv";
}

void StatisticControl::CountMessage(const std::string& message)
{
    auto counter = _counters.find(message);
    if (counter == _counters.end()) {
        // The first arrival records the truncated in-game time with count 1. Later arrivals raise
        // only the count, which stops at INT_MAX.
        _counters.emplace(message, std::make_pair(Math::TruncateToInt(_playerInGameTime), 1));
    } else if (counter->second.second < INT_MAX) {
        ++counter->second.second;
    }
}

void StatisticControl::LoadStatistics()
{
    _fileName = GetFileName(PermanentStorage::GetActivePlayerName());
    // Read in binary so a CR stays on the line and is stripped by hand below.
    std::ifstream file(utils::ResolvePath(_fileName), std::ios::binary);
    if (!file) {
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            ReadLine(line);
        }
    }
}

bool StatisticControl::ReadLine(const std::string& line)
{
    // A line "Win;3;120" gives text "Win", count 3 and first time 120. The text ends at the first
    // ';'.
    const std::string::size_type first = line.find(';');
    const std::string::size_type second = first == std::string::npos ? first : line.find(';', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    int count = 0;
    // Digits are read by hand, rejecting anything else and any value above INT_MAX. An empty count
    // field reads as 0.
    for (std::string::size_type i = first + 1; i < second; ++i) {
        const int digit = line[i] - '0';
        if (digit < 0 || digit > 9 || count > (INT_MAX - digit) / 10) {
            return false;
        }
        count = count * 10 + digit;
    }
    const int firstTime = Int::Parse(line.substr(second + 1));
    // When a text appears on two lines, the later line wins.
    _counters[line.substr(0, first)] = std::make_pair(firstTime, count);
    return true;
}

void StatisticControl::SaveStatistics()
{
    // Nothing is written before a file name has been set by loading, or for a player whose "_Id"
    // is 0.
    if (_fileName.empty() || PermanentStorage::GetLocalInt("_Id") == 0) {
        return;
    }
    std::string text;
    for (const auto& counter : _counters) {
        // The map keeps texts in byte order. The file writes the count before the time, the
        // reverse of the pair's order.
        text += counter.first + ";" + Int::ToString(counter.second.second) + ";" +
                Int::ToString(counter.second.first) + "\r\n";
    }
    // A file that cannot be written is left as it was.
    utils::ReplaceFileContent(_fileName, text.data(), text.size());
}
