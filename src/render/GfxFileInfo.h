#pragma once

#include <functional>
#include <map>
#include <string>

// The settings the size cache depends on. They are global "temp:" variables
// of the storage module; the application hands readers of them in at
// start-up. Unset readers answer "" and false.
struct GfxFileInfoSettings {
    std::function<std::string()> locale;  // "temp:locale"
    std::function<bool()> useGfxFileInfo; // "temp:useGfxFileInfo"
    std::function<bool()> dev;            // "temp:dev"
};

// The image-size cache: picture file name -> the picture's image record
// without its pixels, so that textures learn their size without opening the
// picture. Read from "local/" + locale + "/GfxFileInfo.gfx" at start-up,
// filled by ImageLoader::ReadInfo and written back at shutdown on
// development machines, ready to ship.
//
// The file is a sequence of records, little-endian, no header: name length
// (4 bytes, at most MAX_NAME_LENGTH), the name's bytes, width, height, the
// two reserved words and components (4 bytes each, signed), alphaChannel
// (1 byte). Main thread only.
class GfxFileInfo {
public:
    struct Entry {
        int width = 0;
        int height = 0;
        int reserved1 = 0;
        int reserved2 = 0;
        int components = 0;
        bool alphaChannel = false;
    };

    static constexpr unsigned MAX_NAME_LENGTH = 1023;

    static GfxFileInfo& Instance();

    static void SetSettings(GfxFileInfoSettings settings);
    // Start-up: Load when "temp:useGfxFileInfo" is set.
    static void LoadIfEnabled();
    // Shutdown: Save when "temp:dev" is set.
    static void SaveIfDev();

    // "local/" + locale + "/GfxFileInfo.gfx", relative to the program folder.
    static std::string GetPath();

    // Empties the table and reads the file (program folder, else the data
    // folder); a missing file is no error. Afterwards the table collects
    // answers. A damaged record (a name of more than MAX_NAME_LENGTH bytes, a
    // record cut short) is reported, and the records before it are kept.
    void Load();
    // Writes every entry in name order, when loaded. Where the program
    // folder is not writable the file goes to the data folder; a failure is
    // logged, never fatal.
    void Save() const;

    bool IsLoaded() const { return _loaded; }
    const Entry* Find(const std::string& fileName) const;
    void Set(const std::string& fileName, const Entry& entry);
    std::size_t GetSize() const { return _entries.size(); }

    // Back to the state at start: empty and not loaded.
    void Reset();

private:
    GfxFileInfo() = default;
    bool WriteFile(const std::string& path) const;

    std::map<std::string, Entry> _entries;
    bool _loaded = false;
};
