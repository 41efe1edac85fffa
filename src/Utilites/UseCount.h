#pragma once

#include "Utilites/Assert.h"

// The count of users behind AddReference and RemoveReference of the shared
// things that occupy memory only while used (textures, animations): the first
// user begins the use, the last one ends it. A begin abandoned under an
// exception guard leaves no user counted (the caller's UsingPointer never
// took the reference). An unmatched release is reported and refused, so the
// count never goes below 0 and a use is never ended under other users.
class UseCount {
public:
    template <class BeginUse>
    void Add(BeginUse beginUse)
    {
        Assert(_referenceCount >= 0);
        ++_referenceCount;
        Assert(_referenceCount > 0);
        if (_referenceCount == 1) {
            try {
                beginUse();
            } catch (const AssertionFailedException&) {
                --_referenceCount;
                throw;
            }
        }
    }

    template <class EndUse>
    void Remove(EndUse endUse)
    {
        if (!Verify(_referenceCount > 0)) {
            return;
        }
        --_referenceCount;
        Assert(_referenceCount >= 0);
        if (_referenceCount == 0) {
            endUse();
        }
    }

    int Get() const { return _referenceCount; }
    // For the owner's destructor: reports (never throws) a count above 0.
    void CheckNoUsers() const { AssertNoThrow(_referenceCount == 0); }

private:
    int _referenceCount = 0;
};
