#pragma once

#include "controls/Control.h"

#include <vector>

// An invisible control that owns plain definitions, built from its
// "children" element in document order. They are never consulted again:
// they act through their own construction and destruction. An element the
// definition factory does not know leaves an empty entry.
class DefinitionContainerControl : public MouseTransparentControl {
public:
    DefinitionContainerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    // Releases the definitions in document order.
    ~DefinitionContainerControl() override;

    void Draw() override;
    void Update(float dt) override;

    const std::vector<HardPointer<Definition>>& GetDefinitions() const { return _definitions; }

private:
    std::vector<HardPointer<Definition>> _definitions;
};
