// Ends with an object of the object model still alive, as a program whose
// owner forgot one does: the root's leak check at exit then fails, after the
// program's other statics have ended. A check failed earlier, once the root
// stood, so that everything the log's record of failed checks holds was
// made after the root and would end before it.
//
// Usage: object_alive_at_exit FOLDER (the log is written there).

#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "Utilites/Object.h"

namespace {

class Forgotten : public Object {
};

// Reachable to the end, so that a leak detector sees no lost block.
Object* forgotten = nullptr;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    Core::SetDataFolder(argv[1]);
    forgotten = new Forgotten();
    Assert(forgotten == nullptr);
    return 0;
}
