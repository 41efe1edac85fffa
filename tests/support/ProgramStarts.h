#pragma once

#include <ostream>
#include <string>

namespace testing_support {

// How many programs one case of a suite starts at most (the game, or a tool
// that runs it), for suites whose cases start more than one. A case is given
// time by the starts it makes: ctest reads the figures through the test
// program's "--list-program-starts" and gives the suite's entry time for
// each (cmake/AddTestSuites.cmake), and the program fixture fails a case
// that starts more than its suite declares, so the figure stays true.
bool DeclareProgramStarts(const char* suite, int starts);
// The starts one case of the suite may make: its declared figure, else one.
// A parameterised suite is named with or without its instantiation's prefix.
int DeclaredProgramStarts(const std::string& suite);
// One line "<suite> <starts>" for each declaration.
void ListProgramStarts(std::ostream& out);

} // namespace testing_support

// At namespace scope in the suite's file.
#define GAME_PROGRAM_STARTS_PER_CASE(suite, starts)                                                                  \
    static const bool suite##ProgramStartsDeclared = ::testing_support::DeclareProgramStarts(#suite, starts)
