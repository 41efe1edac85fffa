#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The HTML log "log.htm" in the data folder. Every write opens the file,
// appends and closes it again, so that everything reported before a crash is
// on disk.
class HtmlLog {
public:
    using Clock = std::function<std::tm()>;

    // While one lives, what is written to the log is kept from the file, for
    // a caller that reports it its own way: before the data folder is known,
    // a log would be written into whatever folder is current. Captures nest;
    // the innermost one takes the entries.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        // The texts written meanwhile, an entry's as its title, " : " and its
        // text.
        const std::vector<std::string>& GetEntries() const { return _entries; }

    private:
        std::vector<std::string> _entries;
        std::vector<std::string>* _outer;
    };

    static HtmlLog& Instance();

    void Open(bool recreate);
    void Close();
    void WriteLine(const std::string& text);
    void Write(const std::string& text, const std::string& colour = "Black");
    void WriteEntry(const std::string& title, const std::string& text);
    void WriteError(const std::string& text) { WriteEntry("ERROR", text); }

    static std::string Escape(const std::string& text);
    static std::string FormatTimestamp(const std::tm& time);

    // The log file's full name: the data folder followed by "log.htm".
    std::string GetFileName() const;

    // Tests fix the clock; by default it is the local time.
    void SetClock(Clock clock);

private:
    HtmlLog();
    void Append(const std::string& text) const;
    // Adds the time stamp that opens an entry. The entry is composed whole and
    // appended in one write, so that a crash never leaves half an entry.
    void WriteTimestamp(std::string& entry) const;

    Clock _clock;
    // The entries of the innermost capture, or null.
    std::vector<std::string>* _captured = nullptr;
};

void WriteToLog(const std::string& text);
void LogError(const std::string& text);
