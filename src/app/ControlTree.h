#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "app/InputHub.h"

#include <string>

class ControlContainer;

// The screen: the one root container that the frame loop updates and draws
// and the window feeds with input. Scripts and the application replace it
// with LoadControlTree.
namespace Core {

// The root container, or empty before the first screen (or when its file
// could not be read). Callers hold the pointer while they use it, so that a
// screen replaced meanwhile stays alive until they are done.
HardPointer<ControlContainer> GetRootContainer();
// Destroys the screen and the controls kept beyond their screens (at
// shutdown).
void ReleaseRootContainer();

} // namespace Core

// Replaces the screen by the tree of a UI file: "[locale]" in the name and in
// the file stands for the current locale, and the root element must be
// "ControlContainer". A file that cannot be read or has another root is
// reported and the current screen stays.
//
// Called while the screen runs an entry point (a "lua:" handler during a
// click), destroying the tree would pull it from under the walk: that is
// reported, and the screen is replaced when the entry point returns, before
// the posted messages are delivered.
void LoadControlTree(const std::string& fileName);

// The window's input handed to the current screen's entry points.
class RootInputTarget : public InputTarget {
public:
    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnDoubleClick(int x, int y) override;
    // The right button acts where the screen last saw the mouse.
    void OnRightButtonDown(int x, int y) override;
    void OnRightButtonUp(int x, int y) override;
    void OnRightButtonDouble(int x, int y) override;
    void OnMessage(const std::string& name, const std::string& param, int modifiers) override;
};
