#pragma once

#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace utils {

// Reads a number written in octal digits, as in the size field of a tar
// header. An empty text gives 0, a leading '-' makes it negative and a space
// counts as the digit 0. A character that is no octal digit, a lone '-' or a
// value beyond a signed 32-bit integer is a failed check, and the text then
// reads as 0.
int ParseOctal(const std::string& image);

} // namespace utils

// The game's pictures may ship in one tar archive, "textures.tar", instead of
// thousands of loose files. The archive is read whole into memory on first use
// and its files are indexed by lower-cased name; the image readers and the
// file copier then take a file's bytes straight from memory. Every user falls
// back to the disk when the pack is absent or lacks the name.
//
// One item is selected at a time (OpenItem) and read to its end before the
// next is opened: main thread only.
class PackLoader {
public:
    static const char* const FILE_NAME; // "textures.tar"

    // The process's pack, reading FILE_NAME from the current folder on the
    // first call.
    static PackLoader& Instance();

    // The archive was read and holds at least one file.
    bool IsLoaded() const { return _loaded; }

    // Selects the named file (or, when absent, its "_b" variant: "x.png" ->
    // "x_b.png") as the current item. The name is matched after '\\' -> '/'
    // and lower-casing. False when neither is packed; the previous selection
    // then stays.
    bool OpenItem(const std::string& fileName);

    // The current item's first byte and its size in bytes; valid after a
    // successful OpenItem. The bytes live as long as the pack.
    const unsigned char* GetItemData() const { return _itemStart; }
    std::size_t GetItemSize() const { return _itemSize; }

    // The read function handed to libpng (png_set_read_fn) for a packed PNG:
    // checks and steps over the 8-byte signature on the first read, then
    // copies from the current item. Any failure is raised as a libpng error.
    static void PngReadCallback(png_structp png, png_bytep destination, png_size_t length);

    // Makes the decoder read the current item from memory (call after a
    // successful OpenItem, in place of jpeg_stdio_src). A truncated item ends
    // in an inserted end-of-image marker with a libjpeg warning, never in a
    // read past its end.
    static void InstallJpegSource(j_decompress_ptr decoder);

    // Every '\\' becomes '/'.
    static std::string NormalizePath(const std::string& path);

    // Replaces the pack's contents with the archive at the path (or in the
    // buffer); answers IsLoaded(). A missing or empty file leaves the pack
    // unloaded. A damaged header (bad or negative size, an item running past
    // the archive's end) is reported and ends the index there: the files
    // before it stay readable. Used by start-up and by tests.
    bool Load(const std::string& path);
    bool LoadFromBuffer(std::vector<unsigned char> bytes, const std::string& sourceName);

    // Drops the archive and the index: the pack reads as absent.
    void Reset();

    // Lets the file layer copy packed files out of the process's pack (the
    // pack is read on the first such copy). Called once at start-up.
    static void RegisterWithFileLayer();

    PackLoader(const PackLoader&) = delete;
    PackLoader& operator=(const PackLoader&) = delete;

private:
    struct Item {
        std::size_t size;
        const unsigned char* data;
    };

    PackLoader();

    bool Select(const std::string& name);
    void Index(const std::string& sourceName);

    // Cursor of the current item for the PNG callback.
    std::size_t Remaining() const { return _itemSize - static_cast<std::size_t>(_cursor - _itemStart); }

    bool _loaded;
    std::vector<unsigned char> _archive;
    const unsigned char* _itemStart;
    const unsigned char* _cursor;
    std::size_t _itemSize;
    std::map<std::string, Item> _packItems;
};
