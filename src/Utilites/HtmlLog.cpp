/*
 * Keeps one process-wide HTML log whose entries are appended to log.htm in the data folder,
 * opening and closing the file for each entry. Write and WriteEntry wrap escaped text in a
 * timestamp and font tags. WriteLine appends raw markup, such as the header from Open and the
 * footer from Close. While a Capture lives, every entry goes unformatted to its vector instead of
 * the file.
 */
#include "Utilites/HtmlLog.h"

#include "Utilites/HostServices.h"
#include "Utilites/Timer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const TIMESTAMP_OPEN = "<B><Font Size = 2 Color = DarkGreen Face = Verdana>";

} // namespace

HtmlLog& HtmlLog::Instance()
{
    static HtmlLog log;
    return log;
}

HtmlLog::HtmlLog() : _clock(utils::GetLocalTime) {}

// Captures nest: each one saves the outer target and restores it when destroyed, so they must end
// in the reverse order of their creation.
HtmlLog::Capture::Capture() : _outer(Instance()._captured) { Instance()._captured = &_entries; }

HtmlLog::Capture::~Capture() { Instance()._captured = _outer; }

void HtmlLog::SetClock(Clock clock)
{
    // An empty clock falls back to local time.
    _clock = clock ? std::move(clock) : Clock(utils::GetLocalTime);
}

std::string HtmlLog::GetFileName() const
{
    // The name is built on each call, so entries follow whatever data folder is set at that
    // moment.
    return Core::GetDataFolder() + "log.htm";
}

void HtmlLog::Append(const std::string& text) const
{
    // A log that can't be opened loses the entry and nothing else.
    int fd = ::open(GetFileName().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte write or a real error ends the loop, and the rest of the entry is dropped.
        if (n <= 0) {
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}

std::string HtmlLog::Escape(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Only &, < and > are replaced, which keeps the text out of the tags: "a<b" becomes
        // "a&lt;b".
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        default: result += c; break;
        }
    }
    return result;
}

std::string HtmlLog::FormatTimestamp(const std::tm& t)
{
    char buffer[64];
    // tm_mon counts from 0 and tm_year from 1900, so month 0 prints as 01.
    std::snprintf(buffer, sizeof(buffer), "<%02d.%02d.%d - %02d:%02d:%02d> ", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

void HtmlLog::WriteTimestamp(std::string& entry) const
{
    entry += TIMESTAMP_OPEN;
    entry += FormatTimestamp(_clock());
    entry += "\n</Font></B>";
}

void HtmlLog::Open(bool recreate)
{
    // Recreating empties the file first; without it, the header is appended after the earlier
    // sessions.
    if (recreate) {
        int fd = ::open(GetFileName().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    WriteLine("<Html><Title>Log File</Title>");
    WriteLine("<Body BgColor = Cornsilk>");
}

void HtmlLog::Close()
{
    WriteLine("</Body> </Html>");
}

void HtmlLog::WriteLine(const std::string& text)
{
    if (_captured != nullptr) {
        _captured->push_back(text);
        return;
    }
    Append(text + "\n");
}

void HtmlLog::Write(const std::string& text, const std::string& colour)
{
    if (_captured != nullptr) {
        _captured->push_back(text);
        return;
    }
    std::string entry;
    WriteTimestamp(entry);
    entry += "<Font Size = 2 Color = " + colour + " Face = Verdana>" + Escape(text) + "</Font><BR>";
    Append(entry);
}

void HtmlLog::WriteEntry(const std::string& title, const std::string& text)
{
    if (_captured != nullptr) {
        _captured->push_back(title + " : " + text);
        return;
    }
    std::string entry;
    WriteTimestamp(entry);
    entry += "<B><Font Size = 2 Color = Red Face = Verdana>" + Escape(title) + " : " + "</B></Font>" +
             "<Font Size = 2 Color = Black Face = Verdana>" + Escape(text) + "</Font><BR>";
    Append(entry);
}

void WriteToLog(const std::string& text)
{
    HtmlLog::Instance().Write(text);
}

void LogError(const std::string& text)
{
    HtmlLog::Instance().WriteError(text);
}
