// The result screen's timed sequence: what "continue" puts into the table
// and the steps the screen sends itself from then on.
#include "gamefield/RifFieldStatistic.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "gamefield/ResultEffects.h"
#include "gamefield/RifGameFieldControl.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

namespace {

// Tanks 1 through this number are checked for a cup, each under the storage key of its number
// followed by " Cup".
const int CUP_ROW_TANKS = 3;
// The table's rows stand this far apart; the money flies into them.
const int ROW_STEP = 52;
// Heights the money flies into, one row step apart: 367 - 315 = 52 and 315 - 263 = 52, matching
// ROW_STEP.
const float TILES_ROW = 367.0f;
const float SCORE_ROW = 315.0f;
const float TIME_ROW = 263.0f;
// Where the tiles money starts its flight into the tiles row.
const FPoint TILES_FROM(543, 577);
// The score money counts up here and later flies from here into the score row.
const FPoint SCORE_POINT(400, 563);
// FlyInto ends every text with its middle this far right of the table's middle, so the text's left
// half lands on it.
const float TABLE_CENTRE_X = 400.0f;
// The cup rows and the time rows of the table, and how much earlier the
// rows after them appear once they are gone.
const std::size_t CUP_ROWS = 7;
const float CUP_ROWS_TIME = 0.9f;
const std::size_t TIME_ROWS = 5;
const float TIME_ROWS_TIME = 0.5f;
const char* const MONEY_FONT = "Orange_48";
const char* const TOTAL_FONT = "Orange_65";
// The total's text starts at this scale in its rotating entry.
const float TOTAL_START_SCALE = 2.5f;
const float SHOWN_SCALE = 0.75f;
const float TILES_SCALE = 0.35f;
// Neither the score count nor the timer drain runs shorter than this, so even a zero bonus gets a
// visible step.
const float MIN_COUNT_TIME = 0.1f;
const float MAX_SCORE_COUNT_TIME = 2.0f;
// U+00A0 in UTF-8.
const char* const NO_BREAK_SPACE = "\xC2\xA0";
// How many no-break spaces separate the golden tile count from the silver one.
const int TILE_GAP = 6;

// The player's count variable at the player's rate variable.
int Money(const std::string& countName, const std::string& rateName)
{
    // The count and rate are read from the player's local storage, and RifGameFieldControl::Money
    // does the multiplying and rounding.
    return RifGameFieldControl::Money(PermanentStorage::GetLocalInt(countName), PermanentStorage::GetLocalFloat(rateName));
}

// The relaxed mode is off while the player has no such entry.
bool IsRelaxed() { return PermanentStorage::GetLocalBoolOrDef("Relaxed game mode", false); }

// A zero or negative count gives an empty string.
std::string NoBreakSpaces(int count)
{
    std::string spaces;
    for (int i = 0; i < count; ++i) {
        spaces += NO_BREAK_SPACE;
    }
    return spaces;
}

} // namespace

// The prefix and suffix come from the screen's strings and wrap every money amount the sequence
// shows.
std::string RifGameFieldStatistic::MoneyText(int amount) const
{
    return _moneyPrefix + Int::ToString(amount) + _moneySuffix;
}

// In relaxed mode the time money is folded into the score money. This is why Continue drops the
// time rows and ContinueScoreMoney goes straight to the level money.
int RifGameFieldStatistic::ScoreMoney() const
{
    int money = Money("LevelScoreBonusInt", "LevelScoreBonusMul");
    if (IsRelaxed()) {
        money += TimeMoney();
    }
    return money;
}

int RifGameFieldStatistic::TimeMoney() const { return Money("TimeCountInt", "TimeCountMul"); }

// A negative index is ignored, so a ReplacePlaceholder result that found no line can be passed
// straight in.
void RifGameFieldStatistic::HideLine(int line)
{
    if (line >= 0) {
        _lines.GetLines()[static_cast<std::size_t>(line)].visible = false;
    }
}

// Rows are removed before any placeholder is replaced. The line indices that ReplacePlaceholder
// returns, which the later steps hide or decorate, would no longer be valid if rows were removed
// afterwards.
void RifGameFieldStatistic::Continue()
{
    _isWaitingForContinue = false;
    RemoveCupRows();
    if (IsRelaxed()) {
        _lines.RemoveRowPair(TIME_ROWS, ROW_STEP, TIME_ROWS_TIME);
    }
    // _tilesText must be read before ReplaceMoneyLines uses it. StartTilesMoney clears the stored
    // text once its flight begins.
    _tilesText = PermanentStorage::GetLocalStringOrDef("TilesLevelMoney", "");
    ReplaceMoneyLines();
    PlaceTileCounts();
}

// A player without a cup in any tank gets no cup bonus: its rows go.
void RifGameFieldStatistic::RemoveCupRows()
{
    // A tank without an entry reads as "None". Only "Bronze", "Silver" or "Gold" counts, so with
    // tank 1 "None" and tank 2 "Silver" the cup row stays and shows CupBonusInt.
    bool hasCup = false;
    for (int tank = 1; tank <= CUP_ROW_TANKS; ++tank) {
        const std::string cup = PermanentStorage::GetLocalStringOrDef(Int::ToString(tank) + " Cup", "None");
        hasCup = hasCup || cup == "Bronze" || cup == "Silver" || cup == "Gold";
    }
    if (!hasCup) {
        _lines.RemoveRowPair(CUP_ROWS, ROW_STEP, CUP_ROWS_TIME);
    } else {
        _lines.ReplacePlaceholder("%CupLevelMoney%", MoneyText(PermanentStorage::GetLocalInt("CupBonusInt")));
    }
}

// The four money lines stay hidden: their values arrive as effects.
void RifGameFieldStatistic::ReplaceMoneyLines()
{
    HideLine(_lines.ReplacePlaceholder("%ScoreLevelMoney%", MoneyText(ScoreMoney())));
    HideLine(_lines.ReplacePlaceholder("%TilesLevelMoney%", _tilesText));
    HideLine(_lines.ReplacePlaceholder("%TimeLevelMoney%", MoneyText(TimeMoney())));
    // The total's finished text is kept before its line is hidden, because StartLevelMoney rotates
    // that text in where the line stood.
    const int total = _lines.ReplacePlaceholder("%LevelMoney%", MoneyText(PermanentStorage::GetLocalInt("Level money")));
    if (total >= 0) {
        _totalText = _lines.GetLines()[static_cast<std::size_t>(total)].text;
    }
    HideLine(total);
}

// "x" + count after an icon of the tile, the golden before the silver.
void RifGameFieldStatistic::PlaceTileCounts()
{
    // An offset of (0, 0) tells PlaceTileIcon that no icon has been placed yet, so it measures the
    // first one from the line's colon.
    Point offset(0, 0);
    if (_hasGoldenTiles) {
        const std::string golden = "x" + Int::ToString(PermanentStorage::GetLocalInt("goldenCountInt"));
        const int line = _lines.ReplacePlaceholder("%goldenTiles%", golden);
        PlaceTileIcon(line, golden, "golden_middle", offset);
        if (line >= 0) {
            // The next icon moves left by the gap and the golden count's width, so the silver icon
            // ends up that much further left than the golden one.
            offset.x -= Render::device.GetStringWidth(NoBreakSpaces(TILE_GAP) + golden,
                _lines.GetLines()[static_cast<std::size_t>(line)].font);
        }
        // The silver placeholder is rewritten with itself plus the gap. It can still be found by
        // the later replacement, which then leaves the gap after the silver count.
        _lines.ReplacePlaceholder("%silverTiles%", "%silverTiles%" + NoBreakSpaces(TILE_GAP));
    } else {
        // Without golden tiles the golden placeholder simply disappears from the line.
        _lines.ReplacePlaceholder("%goldenTiles%", "");
    }
    const std::string silver = "x" + Int::ToString(PermanentStorage::GetLocalInt("silverCountInt"));
    PlaceTileIcon(_lines.ReplacePlaceholder("%silverTiles%", silver), silver, "silver_middle", offset);
}

// The icon's right edge is placed where the count text begins, measured back from the line's x
// plus the offset, and the icon is centred on the line's y. With a count 30 wide and a texture 20
// wide, icon.x is text.x + offset.x - 50. A missing texture gives a zero rectangle, so nothing
// shifts for it.
void RifGameFieldStatistic::PlaceTileIcon(int line, const std::string& count, const std::string& textureId,
    Point& offset)
{
    if (line < 0) {
        return;
    }
    DelayText& text = _lines.GetLines()[static_cast<std::size_t>(line)];
    if (offset.x == 0 && offset.y == 0) {
        offset = Point(-Render::device.GetStringWidth(std::string(NO_BREAK_SPACE) + ":", text.font), 0);
    }
    DelayText::Picture icon;
    icon.texture = ResourceManager::GetTexture(textureId);
    const Rect size = icon.texture != NULL ? icon.texture->GetRectangle() : Rect();
    icon.x = text.x + offset.x - (Render::device.GetStringWidth(count, text.font) + size.width);
    icon.y = text.y + offset.y - size.height / 2;
    text.pictures.push_back(icon);
}

// A text flying from a point into a row of the table, its right half past
// the table's middle.
void RifGameFieldStatistic::FlyInto(const std::string& text, float baseScale, const FPoint& from, float rowY,
    float life, float hold)
{
    // The text is measured with two leading spaces in the money font. Integer halving then puts
    // its centre right of the table's middle: a width of 101 gives to.x = 400 + 50 = 450.
    const int width = Render::device.GetStringWidth("  " + text, MONEY_FONT);
    const FPoint to(TABLE_CENTRE_X + static_cast<float>(width / 2), rowY);
    _effects.AddEffect(EFFECT_LAYER_ID,
        HardPointer<EffectBase>(new FlyTextEffect(from, to, text, baseScale, MONEY_FONT, life, hold, _isSkipping)));
}

void RifGameFieldStatistic::StartTilesMoney()
{
    // The next step is queued for the same time as this flight's life, so the score money starts
    // as the tiles money lands.
    FlyInto(_tilesText, TILES_SCALE, TILES_FROM, TILES_ROW, Param("startScoreMoney"), Param("startScoreMoneyNoMove"));
    PermanentStorage::SetLocalString("TilesLevelMoney", "");
    Queue("start score money", Param("startScoreMoney"));
}

void RifGameFieldStatistic::StartScoreMoney()
{
    const float speed = Param("scoreSpeed");
    const float score = static_cast<float>(_levelScoreBonus->Get());
    // The count lasts score / speed seconds, capped at the maximum, and a non-positive speed takes
    // the cap. A score of 3000 at speed 2000 counts for 1.5 s, while a score of 50 gives 0.025 s,
    // which the next line raises to 0.1 s.
    const float count = speed > 0.0f ? Math::min(score / speed, MAX_SCORE_COUNT_TIME) : MAX_SCORE_COUNT_TIME;
    const float duration = Math::max(MIN_COUNT_TIME, count);
    _effects.AddEffect(EFFECT_LAYER_ID, HardPointer<EffectBase>(new TimerBonusEffect(SCORE_POINT, SCORE_POINT, 0,
        ScoreMoney(), _moneyPrefix, _moneySuffix, MONEY_FONT, Param("continueScoreMoney") + duration,
        Param("continueScoreMoneyNoMove"), _isSkipping)));
    // The phase timer and the queued continuation both wait the continue time plus the count's
    // duration, matching the effect's life.
    _scorePhase = HardPointer<FlarePosition>(new FlarePosition(duration, true, 0.0f, 0.0f, Param("continueScoreMoney")));
    Queue("continue score money", Param("continueScoreMoney") + duration);
}

void RifGameFieldStatistic::ContinueScoreMoney()
{
    FlyInto(MoneyText(ScoreMoney()), SHOWN_SCALE, SCORE_POINT, SCORE_ROW, Param("startTimerMoney"),
        Param("startTimerMoneyNoMove"));
    // In relaxed mode the timer money is already part of the score money, so that step is skipped.
    Queue(IsRelaxed() ? "start level money" : "start timer money", Param("startTimerMoney"));
}

void RifGameFieldStatistic::StartTimerMoney()
{
    const float speed = Param("timerSpeed");
    // The timer's count is taken as a percentage of a full bar, so 50 becomes a share of 0.5.
    const float share = static_cast<float>(_timeCount->Get()) / 100.0f;
    // A timer speed of 0 drains the bar no faster than the shortest count.
    const float duration = Math::max(speed > 0.0f ? share / speed : 0.0f, MIN_COUNT_TIME);
    // The money leaves from the bar's current top: a full bar starts at TIMER_TOP, and a share of
    // 0.25 starts three quarters of the way down to TIMER_BOTTOM.
    const FPoint from = FPoint::Lerp(TIMER_TOP, TIMER_BOTTOM, 1.0f - share);
    _effects.AddEffect(EFFECT_LAYER_ID, HardPointer<EffectBase>(new TimerBonusEffect(from, TIMER_BOTTOM, 1,
        TimeMoney(), _moneyPrefix, _moneySuffix, MONEY_FONT, Param("continueTimerMoney") + duration,
        Param("continueTimerMoneyNoMove"), _isSkipping)));
    _timerPhase = HardPointer<FlarePosition>(new FlarePosition(duration, true, 0.0f, 0.0f, Param("continueTimerMoney")));
    Queue("continue timer money", Param("continueTimerMoney") + duration);
}

void RifGameFieldStatistic::ContinueTimerMoney()
{
    FlyInto(MoneyText(TimeMoney()), SHOWN_SCALE, TIMER_BOTTOM, TIME_ROW, Param("startLevelMoney"),
        Param("startLevelMoneyNoMove"));
    Queue("start level money", Param("startLevelMoney"));
}

// The total stands where the table's last line is.
FPoint RifGameFieldStatistic::TotalPoint() const
{
    const std::vector<DelayText>& lines = _lines.GetLines();
    // An empty table places the total at the table's own origin.
    const int lastY = lines.empty() ? 0 : lines.back().y;
    return FPoint(_lines.GetX(), _lines.GetY() + lastY);
}

void RifGameFieldStatistic::StartLevelMoney()
{
    _effects.AddEffect(EFFECT_LAYER_ID, HardPointer<EffectBase>(new RotateInEffect(TotalPoint(), _totalText,
        TOTAL_START_SCALE, TOTAL_FONT, Param("startTotalEffect"), Param("startTotalEffectShowTime"))));
    // A skipped sequence still adds the total's effect but plays no sound.
    if (!_isSkipping) {
        Sound::GetSoundSystem().PlaySample("total_money");
    }
    Queue("start total effect", Param("startTotalEffect"));
}

void RifGameFieldStatistic::StartTotalEffect()
{
    if (!_isSkipping) {
        // The bubbles are placed on the total and restarted so they start from that point, and
        // they are only made when the sequence is not skipped.
        ParticleEffect* bubbles = _particles.AddEffect("BubblesColumn");
        const FPoint point = TotalPoint();
        bubbles->_x = point.x;
        bubbles->_y = point.y;
        bubbles->Restart();
    }
    Queue("first click", Param("firstClickTime"));
}

void RifGameFieldStatistic::FirstClick()
{
    // Fast-forward ends here. The receiver "OverStatistic" is sent the template first and then the
    // instance creation, the order the two messages need.
    _isFastForwardAllowed = false;
    MessageServer::SendMessage("OverStatistic", "template ClickToContinueTemplate");
    MessageServer::SendMessage("OverStatistic", "create top instance");
}
