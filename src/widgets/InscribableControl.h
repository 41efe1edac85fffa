#pragma once

#include "Utilites/FPoint.h"
#include "controls/FixedChildrenListControl.h"

#include <cstddef>
#include <vector>

class InscribableConsumer;

// A control that shows text and can tell where: a tool tip that holds it
// frames the outline of its text. Every inscribable control built while a
// consumer's children are being built (at any depth, inside template
// instances too) is taken over by that consumer; one built at any other
// time belongs to none.
class InscribableControl : public Control {
public:
    InscribableControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    // Appends the outline points of the control's text, in screen
    // coordinates.
    virtual void CollectTextPoints(std::vector<FPoint>& points) = 0;
};

// A container whose children's texts can be measured together: the
// inscribable controls built with its children, in construction order.
class InscribableConsumer : public FixedChildrenListControl {
public:
    InscribableConsumer(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    // Empties the list and appends the text points of every inscribable
    // control taken over that is still alive (the caller checks that there
    // are some).
    void CollectPoints(std::vector<FPoint>& points);

    std::size_t GetInscribableCount() const { return _inscribables.size(); }

    // Called by every inscribable control once its control part stands.
    static void Register(const WeakPointer<InscribableControl>& control);

private:
    // The collecting of one consumer's construction: it begins before the
    // children are built and ends on every way out of their construction,
    // also when a failed check under a guard leaves it by an exception, so
    // that no later consumer finds the collecting still open.
    class CollectingScope {
    public:
        CollectingScope();
        ~CollectingScope();
        CollectingScope(const CollectingScope&) = delete;
        CollectingScope& operator=(const CollectingScope&) = delete;

        // Ends the collecting: the controls registered since it began that
        // are still alive, in order.
        std::vector<WeakPointer<InscribableControl>> Take();

    private:
        // Where this scope's marker stands in the registration list.
        std::size_t _marker;
        bool _isOpen;
    };

    InscribableConsumer(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe,
        CollectingScope&& scope);

    // Empty except while a consumer's children are being built: then an
    // empty marker and the inscribable controls built since.
    static std::vector<WeakPointer<InscribableControl>> _globalChildren;

    std::vector<WeakPointer<InscribableControl>> _inscribables;
};
