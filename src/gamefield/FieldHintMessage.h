#pragma once

#include <string>

// The hint balloon of the game field: a text with an arrow built from the
// template "GameFieldHintTemplate" on the children list "GameFieldScreen",
// shown once per id and player as far as the askers check it. The balloon
// control reports itself open and closed ("Pause hint", "Continue hint"),
// which sets and clears the showing flag; no second balloon opens meanwhile.
class FieldHintMessage {
public:
    virtual ~FieldHintMessage() = default;

    // Opens the balloon with the text of the string resource id at (x, y),
    // its arrow pointing at (arrowX, arrowY) in the direction angle
    // (degrees). False when a balloon is showing or the player switched the
    // hints off.
    bool ShowHint(int x, int y, const std::string& id, int arrowX, int arrowY, float angle);

    // "right", "up", "left" or "down" for the angle in degrees.
    static const char* GetArrowWord(float angle);

    // The width of the balloon's picture (the template's "resizeable"
    // texture); 0 when the template names none.
    static int GetBalloonWidth();

    // The balloon as a stored field state left it, to be opened again.
    void SetHintState(const std::string& id, int arrowX, int arrowY, float angle)
    {
        _hintId = id;
        _arrowX = arrowX;
        _arrowY = arrowY;
        _arrowAngle = angle;
    }

    bool IsHintShowing() const { return _isShowing; }
    void SetHintShowing(bool showing) { _isShowing = showing; }
    const std::string& GetHintId() const { return _hintId; }
    int GetHintArrowX() const { return _arrowX; }
    int GetHintArrowY() const { return _arrowY; }
    float GetHintAngle() const { return _arrowAngle; }

    // Lines are cut to this width in the balloon's font.
    static constexpr int TEXT_WIDTH = 290;

private:
    bool _isShowing = false;
    std::string _hintId;
    int _arrowX = 0;
    int _arrowY = 0;
    float _arrowAngle = 0.0f;
};
