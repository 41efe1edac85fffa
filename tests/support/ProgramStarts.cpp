#include "ProgramStarts.h"

#include <map>

namespace testing_support {

namespace {

// Filled by static initialisers of the test files: made on first use.
std::map<std::string, int>& Declared()
{
    static std::map<std::string, int> declared;
    return declared;
}

} // namespace

bool DeclareProgramStarts(const char* suite, int starts)
{
    Declared()[suite] = starts;
    return true;
}

int DeclaredProgramStarts(const std::string& suite)
{
    const std::map<std::string, int>& declared = Declared();
    const auto found = declared.find(suite.substr(suite.rfind('/') + 1));
    return found != declared.end() ? found->second : 1;
}

void ListProgramStarts(std::ostream& out)
{
    for (const auto& [suite, starts] : Declared()) {
        out << suite << ' ' << starts << '\n';
    }
}

} // namespace testing_support
