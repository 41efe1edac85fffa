#pragma once

#include <string>

// Every run-time check of the program reports through AssertionFailed: the
// failure is written to the HTML log, and only while an AssertThrowGuard is
// alive is AssertionFailedException thrown so that a guarded operation can be
// abandoned and its caller fall back. Otherwise execution continues.

class AssertionFailedException {
public:
    explicit AssertionFailedException(std::string message) : _message(std::move(message)) {}
    const std::string& GetMessage() const { return _message; }
    const char* what() const { return _message.c_str(); }

private:
    std::string _message;
};

void AssertionFailed(const std::string& title, const std::string& expression, const char* file, int line);

// Like AssertionFailed but never throws: for checks in destructors, where a
// throw would end the process.
void AssertionFailedNoThrow(const std::string& title, const std::string& expression, const char* file, int line);

int& AssertThrowDepth();

// A check (a place in the source) logs the same report at most a few times
// in a run, then one line says that its further repeats are left out; past a
// bounded number of lines in all, one line says that all its further
// failures are left out. What is left out is not logged (it still throws
// under a guard). This starts the counts afresh, for test programs that run
// many separate cases in one process.
void ForgetLoggedFailures();

class AssertThrowGuard {
public:
    AssertThrowGuard() { ++AssertThrowDepth(); }
    ~AssertThrowGuard() { --AssertThrowDepth(); }
    AssertThrowGuard(const AssertThrowGuard&) = delete;
    AssertThrowGuard& operator=(const AssertThrowGuard&) = delete;
};

// Around a step whose failure the caller handles and reports itself (with
// the exception's message, or a report of its own once it has recovered):
// while one lives, a failed check throws AssertionFailedException as under
// AssertThrowGuard and writes nothing to the log. Checks that never throw
// (those of destructors) are logged as ever.
int& AssertQuietDepth();

class AssertQuietGuard {
public:
    AssertQuietGuard() { ++AssertQuietDepth(); }
    ~AssertQuietGuard() { --AssertQuietDepth(); }
    AssertQuietGuard(const AssertQuietGuard&) = delete;
    AssertQuietGuard& operator=(const AssertQuietGuard&) = delete;

private:
    AssertThrowGuard _throws;
};

// A contract check: the condition text as written is the reported expression.
#define Assert(expr) \
    ((expr) ? (void)0 : AssertionFailed("Assertion failed", #expr, __FILE__, __LINE__))

// A data error with a composed message.
#define ReportError(message) AssertionFailed("Error", (message), __FILE__, __LINE__)

// The same checks for destructors: they log but never throw.
#define AssertNoThrow(expr) \
    ((expr) ? (void)0 : AssertionFailedNoThrow("Assertion failed", #expr, __FILE__, __LINE__))
#define ReportErrorNoThrow(message) AssertionFailedNoThrow("Error", (message), __FILE__, __LINE__)

// Checks whose caller refuses the operation when they fail: they report like
// Assert and answer whether the condition held, so that code which cannot go
// on safely (a dead object, a broken count) can return after the report.
#define Verify(expr) \
    ((expr) ? true : (AssertionFailed("Assertion failed", #expr, __FILE__, __LINE__), false))
#define VerifyNoThrow(expr) \
    ((expr) ? true : (AssertionFailedNoThrow("Assertion failed", #expr, __FILE__, __LINE__), false))
