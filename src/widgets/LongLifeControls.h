#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"
#include "controls/SingleChildControl.h"

#include <string>

// Keeps one control alive, with all its running state, while the screen that
// shows it is rebuilt. The screen shows the control through a
// LongLifeParentControl naming the storage; when the parent goes, the
// storage keeps its child for two of its own updates, and a parent built in
// that time gets the very same control back. Otherwise the storage drops it,
// and the next parent gets a fresh one built from the storage's "template"
// ("name"). The storage must live in a part of the tree that survives the
// change, or be the root of a screen that is replaced: LoadControlTree then
// keeps it, no longer updated, until the program ends.
class LongLifeStorageControl : public MouseTransparentControl, public MessageReceiver {
public:
    LongLifeStorageControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override {}
    void Update(float dt) override;

    // The kept control, or a new one from the template, built for the parent.
    HardPointer<Control> TakeChild(const WeakPointer<Control>& parent);
    // Keeps the control for two updates; it has no parent meanwhile.
    void StoreChild(const HardPointer<Control>& child);

    WeakPointer<Control> GetStoredChild() const { return _child; }
    int GetFramesToLive() const { return _framesToLive; }

private:
    std::string _templateName;
    HardPointer<Control> _child;
    int _framesToLive;
};

// Shows the control of a LongLifeStorageControl (its "storage" element names
// the storage's receiver: "receiverName") and gives it back to the storage
// when it goes. Drawing, input and updates go to the control.
class LongLifeParentControl : public SingleChildControl {
public:
    LongLifeParentControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~LongLifeParentControl() override;

private:
    WeakPointer<LongLifeStorageControl> _storage;
};
