/*
 * The manager passes drawing, updating and mouse input to the buttons it holds, in list order. It
 * tracks the button under the mouse and the button held since the last press. The position stored
 * by OnMouseMove is what OnMouseDown and OnHitButtonCommand test, so a move has to arrive before
 * them for the right button to be found. The hold time grows in Update while a button is held.
 */
#include "widgets/BaseButton.h"

BaseButtonManager::BaseButtonManager() : _pressTime(0.0f) {}

void BaseButtonManager::AddButton(const HardPointer<BaseButton>& button)
{
    // A null button is reported and not added.
    if (Verify(button != NULL)) {
        _buttons.push_back(button);
    }
}

void BaseButtonManager::Draw()
{
    for (const HardPointer<BaseButton>& button : _buttons) {
        button->Draw();
    }
}

void BaseButtonManager::Update(float dt)
{
    for (const HardPointer<BaseButton>& button : _buttons) {
        button->Update(dt);
    }
    // The time counts only while a button is held; OnMouseDown resets it to 0.
    if (_pressedButton != NULL) {
        _pressTime += dt;
    }
}

WeakPointer<BaseButton> BaseButtonManager::FindHitButton(int x, int y) const
{
    for (const HardPointer<BaseButton>& button : _buttons) {
        if (button->HitTest(x, y)) {
            return button;
        }
    }
    return WeakPointer<BaseButton>();
}

bool BaseButtonManager::HitTest(int x, int y) { return FindHitButton(x, y) != NULL; }

void BaseButtonManager::OnMouseMove(int x, int y)
{
    _lastMousePos = Point(x, y);
    // With nothing held every button sees the move; while one is held, only that button gets it in
    // the loop below.
    if (_pressedButton == NULL) {
        for (const HardPointer<BaseButton>& button : _buttons) {
            button->OnMouseMove(x, y);
        }
    }
    for (const HardPointer<BaseButton>& button : _buttons) {
        if (button == _pressedButton) {
            button->OnMouseMove(x, y);
        }
        if (!button->HitTest(x, y)) {
            continue;
        }
        // Enter and leave are sent only when the hovered button changes. While another button is
        // held, the new one gets no enter but is still recorded as hovered.
        if (button != _overButton) {
            if (_overButton != NULL) {
                _overButton->OnMouseLeave();
            }
            if (button == _pressedButton) {
                // Back over the held button.
                button->OnMouseDown();
            } else if (_pressedButton == NULL) {
                button->OnMouseEnter();
            }
            _overButton = button;
        }
        // The first hit ends the scan, so a later overlapping button is never hovered.
        return;
    }
    // Over no button, the previous hovered button is left.
    if (_overButton != NULL) {
        _overButton->OnMouseLeave();
        _overButton = nullptr;
    }
}

void BaseButtonManager::OnMouseDown()
{
    // The old hold is cleared first, so a press on empty space leaves nothing held.
    _pressedButton = nullptr;
    WeakPointer<BaseButton> hit = FindHitButton(_lastMousePos.x, _lastMousePos.y);
    if (hit == NULL) {
        return;
    }
    hit->OnMouseDown();
    _pressedButton = hit;
    _pressTime = 0.0f;
}

void BaseButtonManager::OnMouseUp()
{
    // Every button gets the release, not only the held one; each button decides from its own
    // state.
    for (const HardPointer<BaseButton>& button : _buttons) {
        button->OnMouseUp();
    }
    _pressedButton = nullptr;
}

void BaseButtonManager::OnMouseLeave()
{
    for (const HardPointer<BaseButton>& button : _buttons) {
        button->OnMouseLeave();
    }
    _overButton = nullptr;
}

void BaseButtonManager::OnHitButtonCommand(int command)
{
    // The hit uses the last position from OnMouseMove, not a position passed with the command.
    WeakPointer<BaseButton> hit = FindHitButton(_lastMousePos.x, _lastMousePos.y);
    if (hit != NULL) {
        hit->OnHitButtonCommand(command);
    }
}
