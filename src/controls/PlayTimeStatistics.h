#pragma once

#include "Utilites/Variable.h"
#include "controls/Control.h"
#include "controls/Definition.h"
#include "controls/MessageReceiver.h"
#include "storage/PlayerChangeListener.h"

#include <map>
#include <string>
#include <utility>

// How long the player spends where, for the testers: a play-time counter, a
// log line per player change and per-player message statistics. The log
// lines and the statistics are written only while the global bool "betaLog"
// is true (false when the storage lacks it).
bool IsBetaLog();

// Adds the frame time to a float of the active player (the "variable"
// element: "name" and "defaultValue", the value taken when the player has
// none) for as long as its screen is updated, so that the variable counts
// the seconds the screen is shown. The "logMessages" element's "onCreate"
// and "onDestroy" texts go to the log when the screen is built and goes,
// while "betaLog" is on; an empty text is not written. The time is counted
// whatever "betaLog" says. Draws nothing.
class SimpleTimeCounter : public MouseTransparentControl {
public:
    SimpleTimeCounter(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~SimpleTimeCounter() override;

    void Draw() override;
    // A dt that is not above 0 is reported ("dt > 0") and still added; one
    // that is not a number at all is reported and left out, so that it never
    // spoils the stored time.
    void Update(float dt) override;

private:
    HardPointer<Variable<float>> _variable;
    std::string _onDestroy;
};

// Before every player change and storage commit, and once when its screen
// goes, logs the active player's play times while "betaLog" is on:
// "Player: 'NAME'; total time: Ts; shop time: Ss; game field time: Gs; cup
// time:Cs." in whole seconds, from the player's floats "Total time", "Shop
// time", "Game field time" and "Cup time" (each made 0 when missing).
class PlayerTimeLogger : public Definition, public PlayerChangeListener {
public:
    explicit PlayerTimeLogger(const WeakPointer<XmlElement>& xe);
    ~PlayerTimeLogger() override;

    void BeforePlayerChange() override;
    void AfterPlayerChange() override;
};

// Counts the messages sent to it (its receiver name is how screens and
// scripts address it), per player: for each text the number of times it
// came and the player's play time, in whole seconds, when it first came.
// The counts live in the data folder as "<player>New.csv" (the player's name
// made safe for a file name), one line "text;count;seconds" per text in byte
// order, CR LF line ends (LF is read too). They are loaded when the control
// is built and after each player change, written before each change (and
// commit) and when it goes; players whose "_Id" is 0 get no file. The play
// time starts from the player's float "Player in game time" and runs while
// the screen is updated. With "betaLog" off when the control is built it
// takes every message and does nothing else.
class StatisticControl : public MouseTransparentControl, public MessageReceiver, public PlayerChangeListener {
public:
    StatisticControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~StatisticControl() override;

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;
    void BeforePlayerChange() override;
    void AfterPlayerChange() override;

    // The statistics file of a player.
    static std::string GetFileName(const std::string& playerName);

private:
    void CountMessage(const std::string& message);
    void LoadStatistics();
    void SaveStatistics();
    // One line of the file into the counters; false (nothing changed) for a
    // line that lacks a separator or whose count is not a number.
    bool ReadLine(const std::string& line);

    // Per text: the first-occurrence time and the count.
    std::map<std::string, std::pair<int, int>> _counters;
    bool _isBetaLog;
    std::string _fileName;
    float _playerInGameTime;
};
