/*
 * Reads and writes the image-size cache file and keeps its records in a map ordered by name. Load
 * empties the map and reads the whole file from the program folder, or else from the data folder.
 * It then parses the records one after another. Save serialises every entry into one byte vector
 * and replaces the file, falling back to the data folder. The settings readers stored here decide
 * whether either step runs and which locale folder is used.
 */
#include "render/GfxFileInfo.h"

#include "render/ImageFile.h"
#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/HostServices.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

GfxFileInfoSettings settings;

// Every byte of a record except the name: the length word, five 4-byte fields and the alpha byte,
// 25 in all.
const std::size_t RECORD_FIXED_BYTES = 4 + 5 * 4 + 1;

std::uint32_t GetUint32(const unsigned char* at)
{
    // Little-endian. The top byte is widened to unsigned before its shift, so a byte of 0x80 or
    // more does not shift into the sign bit of int.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Signed fields are stored as their unsigned bit pattern and read back through this conversion.
int GetInt32(const unsigned char* at) { return static_cast<int>(GetUint32(at)); }

void PutUint32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // The least significant byte goes first, matching GetUint32.
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    ImageFile file(path);
    if (!file) {
        return false;
    }
    unsigned char block[65536];
    std::size_t count;
    // Reads in 64 KiB blocks until fread returns 0, at end of file or on a read error; either way
    // the bytes read so far are kept and the answer is true.
    while ((count = std::fread(block, 1, sizeof(block), file.Get())) > 0) {
        bytes.insert(bytes.end(), block, block + count);
    }
    return true;
}

} // namespace

GfxFileInfo& GfxFileInfo::Instance()
{
    static GfxFileInfo instance;
    return instance;
}

void GfxFileInfo::SetSettings(GfxFileInfoSettings value) { settings = std::move(value); }

void GfxFileInfo::LoadIfEnabled()
{
    // An unset reader counts as false, so nothing is loaded until SetSettings supplies a reader
    // that answers true.
    if (settings.useGfxFileInfo && settings.useGfxFileInfo()) {
        Instance().Load();
    }
}

void GfxFileInfo::SaveIfDev()
{
    if (settings.dev && settings.dev()) {
        Instance().Save();
    }
}

std::string GfxFileInfo::GetPath()
{
    std::string locale = settings.locale ? settings.locale() : std::string();
    return "local/" + locale + "/GfxFileInfo.gfx";
}

void GfxFileInfo::Load()
{
    _entries.clear();
    // _loaded is set before reading, so a missing or damaged file still lets the table collect
    // answers and lets Save write them.
    _loaded = true;
    std::string path = GetPath();
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) {
        const std::string& dataFolder = Core::GetDataFolder();
        if (dataFolder.empty() || !ReadWholeFile(dataFolder + path, bytes)) {
            return;
        }
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t left = bytes.size() - at;
        std::uint32_t nameLength = left >= 4 ? GetUint32(&bytes[at]) : 0;
        // Rejects a cut length word, an oversized name, or too few bytes for the name plus the 21
        // fixed bytes after the length word. For example, 30 bytes left with nameLength 5 passes
        // exactly (26 >= 26). Because nameLength is at most 1023, the sum cannot overflow.
        if (left < 4 || nameLength > MAX_NAME_LENGTH || left - 4 < nameLength + RECORD_FIXED_BYTES - 4) {
            ReportError(path + " - file corrupted");
            return;
        }
        const unsigned char* record = &bytes[at + 4];
        std::string name(reinterpret_cast<const char*>(record), nameLength);
        const unsigned char* fields = record + nameLength;
        Entry entry;
        entry.width = GetInt32(fields);
        entry.height = GetInt32(fields + 4);
        entry.reserved1 = GetInt32(fields + 8);
        entry.reserved2 = GetInt32(fields + 12);
        entry.components = GetInt32(fields + 16);
        entry.alphaChannel = fields[20] != 0;
        // A name that appears twice keeps its last record.
        _entries[name] = entry;
        at += RECORD_FIXED_BYTES + nameLength;
    }
}

void GfxFileInfo::Save() const
{
    // Without a Load in this run nothing is written, so the file is not replaced by only the
    // entries set since start.
    if (!_loaded) {
        return;
    }
    std::string path = GetPath();
    if (WriteFile(path)) {
        return;
    }
    const std::string& dataFolder = Core::GetDataFolder();
    if (!dataFolder.empty()) {
        // The folders are created before the write into the data folder.
        utils::CreateDirectories(dataFolder + path);
        if (WriteFile(dataFolder + path)) {
            return;
        }
    }
    LogError("Can not write to file " + path);
}

bool GfxFileInfo::WriteFile(const std::string& path) const
{
    std::vector<unsigned char> out;
    for (const auto& [name, entry] : _entries) {
        // Load takes a longer length as corruption and stops there, so such an entry would also
        // drop every record after it.
        if (name.size() > MAX_NAME_LENGTH) {
            continue; // could not be read back
        }
        PutUint32(out, static_cast<std::uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        PutUint32(out, static_cast<std::uint32_t>(entry.width));
        PutUint32(out, static_cast<std::uint32_t>(entry.height));
        PutUint32(out, static_cast<std::uint32_t>(entry.reserved1));
        PutUint32(out, static_cast<std::uint32_t>(entry.reserved2));
        PutUint32(out, static_cast<std::uint32_t>(entry.components));
        out.push_back(entry.alphaChannel ? 1 : 0);
    }
    // The whole file is built in memory and handed over in one call.
    return utils::ReplaceFileContent(path, out.data(), out.size());
}

const GfxFileInfo::Entry* GfxFileInfo::Find(const std::string& fileName) const
{
    auto found = _entries.find(fileName);
    // The pointer refers into the map's node; it stays valid until Load or Reset clears the table.
    return found == _entries.end() ? nullptr : &found->second;
}

void GfxFileInfo::Set(const std::string& fileName, const Entry& entry) { _entries[fileName] = entry; }

void GfxFileInfo::Reset()
{
    _entries.clear();
    _loaded = false;
}
