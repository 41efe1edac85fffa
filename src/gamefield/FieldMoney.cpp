// The money of a won level: the booking into the player's variables, the
// cup bonus and the testers' statistics file.
#include "gamefield/RifGameFieldControl.h"

#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/XmlFiles.h"
#include "gamefield/GameTimeCounter.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

namespace {

// The index of a name is its cup level, so "None" is 0.
const char* const CUP_LEVELS[] = {"None", "Bronze", "Silver", "Gold"};
// The number of tanks, read from the variables "1 Cup" to "3 Cup".
const int CUP_TANKS = 3;

// The column heads of the statistics file, each with its separator.
const char* const STATISTICS_HEADS[] = {"время начала; ", "имя уровня; ", "время на уровень; ",
    "потраченое время на уровень в %; ", "потраченое время на уровень; ", "количество молний; ",
    "деньги за матчи и использование бонусов; ", "деньги за замки и очищеные клетки; ", "бонус за очки; ",
    "бонус за время; ", "бонус за кубки; ", "денег за уровень; ", "решаффлов; ", "неудачных попыток; "};

int CupLevel(const std::string& cup)
{
    // "Bronze", "Silver" and "Gold" give 1 to 3. "None" and any unknown text give 0.
    for (int level = 1; level <= 3; ++level) {
        if (cup == CUP_LEVELS[level]) {
            return level;
        }
    }
    return 0;
}

float Ceil(float value) { return std::ceil(value); }

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + Int::ToString(value); }

} // namespace

int RifGameFieldControl::GetCupBonus()
{
    HardPointer<XmlDocumentRead> document = ReadXmlFile("GameplayCost.xml");
    if (!document) {
        return 0;
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    root->VisitAll();
    WeakPointer<XmlElement> cupBonus = root->GetChildElement("CupBonus");
    if (!Verify(cupBonus != NULL)) {
        return 0;
    }
    std::map<std::string, int> amounts;
    for (WeakPointer<XmlElement> entry = cupBonus->GetFirstChildElement(); entry != NULL;
         entry = entry->GetNextElement()) {
        // Entries are keyed by "n" and hold the amount in "s". If an "n" repeats, the later entry
        // overwrites the earlier one.
        amounts[entry->GetAttributeValue("n")] = entry->GetIntAttribute("s");
    }
    int sum = 0;
    for (int tank = 1; tank <= CUP_TANKS; ++tank) {
        int level = CupLevel(PermanentStorage::GetLocalStringOrDef(Int::ToString(tank) + " Cup", "None"));
        // A cup pays for itself and every lower level. Tank 2 at Silver adds the amounts under
        // "21" and "22". A key that is missing adds 0.
        for (int cup = 1; cup <= level; ++cup) {
            std::map<std::string, int>::const_iterator amount = amounts.find(Int::ToString(tank) + Int::ToString(cup));
            sum += amount != amounts.end() ? amount->second : 0;
        }
    }
    return 4 * sum;
}

// A level without painted cells shares no lap money and has no rate per
// cell: the values stay 0 rather than dividing by zero.
RifGameFieldControl::PaintRates RifGameFieldControl::SharePaintMoney(int silverCount, float silverRate,
    int goldenCount, float goldenRate, int lap, float lapAddon)
{
    // The lap money is shared between silver and golden in proportion to their own money. With 10
    // silver at 2.0 and 5 golden at 4.0, both make 20. At lap 2 with an addon of 5 the lap money
    // is 10, so each share is 25, which gives rates of 2.5 and 5.0.
    float lapMoney = static_cast<float>(lap * Math::round(lapAddon));
    float silverMoney = static_cast<float>(Money(silverCount, silverRate));
    float goldenMoney = static_cast<float>(Money(goldenCount, goldenRate));
    float paintMoney = silverMoney + goldenMoney;
    float silverShare = paintMoney > 0.0f ? silverMoney + silverMoney / paintMoney * lapMoney : 0.0f;
    float goldenShare = paintMoney > 0.0f ? goldenMoney + goldenMoney / paintMoney * lapMoney : 0.0f;
    PaintRates rates;
    rates.silver = silverCount > 0 ? silverShare / static_cast<float>(silverCount) : 0.0f;
    rates.golden = goldenCount > 0 ? goldenShare / static_cast<float>(goldenCount) : 0.0f;
    return rates;
}

int RifGameFieldControl::Money(int count, float rate)
{
    // The product is rounded up first: 3 cells at 1.1 give 3.3, then 4.0, then 4.
    return Math::round(Ceil(static_cast<float>(count) * rate));
}

int RifGameFieldControl::ComputeLevelMoney(int cupBonus, int scoreBonus, float scoreRate, int timeLeft,
    float timeRate, int counterMoney)
{
    // Each product is rounded up on its own before they are added, so 0.2 + 0.2 gives 2, not 1.
    // The counter money is added as it is.
    return Math::round(Ceil(static_cast<float>(cupBonus) * 1.0f) + Ceil(static_cast<float>(scoreBonus) * scoreRate) +
                       Ceil(static_cast<float>(timeLeft) * timeRate) + static_cast<float>(counterMoney));
}

void RifGameFieldControl::BookLevelMoney()
{
    PermanentStorage::SetLocalBool("Show next shop tip", true);
    int lap = PermanentStorage::GetLocalIntOrDef("Lap Number", 0);
    PaintRates rates = SharePaintMoney(PermanentStorage::GetLocalIntOrDef("silverCountInt", 0), GetScore("silver"),
        PermanentStorage::GetLocalIntOrDef("goldenCountInt", 0), GetScore("golden"), lap,
        GetScore("krugMoneyAddon"));
    // These rates must be stored before WriteLevelStatistics, which reads them back from storage.
    PermanentStorage::SetLocalFloat("silverCountMul", rates.silver);
    PermanentStorage::SetLocalFloat("goldenCountMul", rates.golden);

    int scoreBonus = _scoreCounter.GetRealScore();
    float scoreRate = GetScore("levelScoreBonusMul");
    // The timer's progress as a whole percentage: 0.456 gives 46.
    int timeLeft = Math::round(_timeCounter->GetProgress() * 100.0f);
    float timeRate = GetScore("timeBonus");
    int cupBonus = GetCupBonus();
    PermanentStorage::SetLocalInt("LevelScoreBonusInt", scoreBonus);
    PermanentStorage::SetLocalInt("TimeCountInt", timeLeft);
    PermanentStorage::SetLocalFloat("LevelScoreBonusMul", scoreRate);
    PermanentStorage::SetLocalFloat("TimeCountMul", timeRate);
    PermanentStorage::SetLocalInt("CupBonusInt", cupBonus);
    PermanentStorage::SetLocalFloat("CupBonusMul", 1.0f);
    PermanentStorage::SetLocalInt("Level time", _levelTime);

    int levelMoney = ComputeLevelMoney(cupBonus, scoreBonus, scoreRate, timeLeft, timeRate, _moneyCounter.GetRealScore());
    PermanentStorage::SetLocalInt("Level money", levelMoney);
    PermanentStorage::SetLocalInt("Money", PermanentStorage::GetLocalIntOrDef("Money", 0) + levelMoney);
    // The statistics are written before "Levels lost" is set back to 0, so the line records the
    // failed tries that came before this win.
    WriteLevelStatistics();
    PermanentStorage::SetLocalInt("Levels lost", 0);
}

std::string RifGameFieldControl::GetStatisticsFileName()
{
    // One file per player in the data folder, named from the player's name.
    return Core::GetDataFolder() + PermanentStorage::ToFileNamePart(PermanentStorage::GetActivePlayerName()) + ".csv";
}

void RifGameFieldControl::WriteLevelStatistics()
{
    // The file is only written when the global "betaLog" switch is on.
    if (!PermanentStorage::GetGlobalBoolOrDef("betaLog", false)) {
        return;
    }
    float progress = _timeCounter->GetProgress();
    float factor = _timeMultiplier->GetFactor();
    float levelTime = static_cast<float>(_levelTime);
    float scoreRate = PermanentStorage::GetLocalFloat("LevelScoreBonusMul");
    // Twelve values, in the order of STATISTICS_HEADS after the first two heads, which are the
    // time and the level name. Spent time is taken as 1 - progress, so the second value is 30 when
    // progress is 0.7.
    int values[] = {Math::round(factor * levelTime), Math::round((1.0f - progress) * 100.0f),
        Math::round((1.0f - progress) * factor * levelTime), _lightningCount,
        Math::round(Ceil(scoreRate * _piecePoints)),
        Math::round(Ceil(scoreRate * _lockPoints) +
                    Ceil(static_cast<float>(PermanentStorage::GetLocalInt("silverCountInt")) *
                         PermanentStorage::GetLocalFloat("silverCountMul")) +
                    Ceil(static_cast<float>(PermanentStorage::GetLocalInt("goldenCountInt")) *
                         PermanentStorage::GetLocalFloat("goldenCountMul"))),
        Money(PermanentStorage::GetLocalInt("LevelScoreBonusInt"), scoreRate),
        Math::round(Ceil(PermanentStorage::GetLocalFloat("TimeCountMul") * 100.0f * progress)), GetCupBonus(),
        PermanentStorage::GetLocalInt("Level money"), _reshuffleCount,
        PermanentStorage::GetLocalIntOrDef("Levels lost", 0)};
    std::string line = GetLocalDateTimeText() + "; " + _levelName + "; ";
    for (int value : values) {
        line += Int::ToString(value) + "; ";
    }
    std::string fileName = GetStatisticsFileName();
    // This open only tests whether the file exists. The handle is closed at once, and afterwards
    // only its null check is used, to decide whether the heads are written.
    std::FILE* existing = std::fopen(fileName.c_str(), "rb");
    if (existing != nullptr) {
        std::fclose(existing);
    }
    // The file is opened in binary append mode, so lines are added at the end and "\n" is written
    // unchanged.
    std::FILE* file = std::fopen(fileName.c_str(), "ab");
    if (file == nullptr) {
        LogError("The statistics file '" + fileName + "' cannot be opened: the level's line is not written");
        return;
    }
    std::string text;
    if (existing == nullptr) {
        for (const char* head : STATISTICS_HEADS) {
            text += head;
        }
        text += "\n";
    }
    text += line + "\n";
    // A short write and a failed close are reported the same way. Either way the line may be
    // missing or cut off.
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        LogError("The statistics file '" + fileName + "' could not be written");
    }
}

std::string RifGameFieldControl::FormatDateTime(int day, int month, int year, int hour, int minute, int second)
{
    // Day, month, hour, minute and second are padded to two digits; the year is written as it is.
    return TwoDigits(day) + "." + TwoDigits(month) + "." + Int::ToString(year) + " - " + TwoDigits(hour) + ":" +
           TwoDigits(minute) + ":" + TwoDigits(second);
}

std::string RifGameFieldControl::GetLocalDateTimeText()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_mon counts from 0 and tm_year counts from 1900, hence the two corrections below.
    localtime_r(&now, &local);
    return FormatDateTime(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
        local.tm_sec);
}
