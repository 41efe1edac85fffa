/*
 * Turns a tar archive held in memory into a name-to-bytes index and serves the selected item to
 * libpng, libjpeg and the file layer. Load reads the file whole, LoadFromBuffer takes ownership of
 * the bytes, and Index walks the 512-byte headers, reading each size field through a guarded
 * ParseOctal. Every Item points into _archive, so the index holds only while that vector is
 * unchanged, and Reset drops both together. OpenItem picks the current item; the PNG callback and
 * the JPEG source manager then read through _itemStart, _cursor and _itemSize, state shared by the
 * one pack that Instance returns.
 */
#include "render/PackLoader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <new>

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"

#include <jerror.h>

// A failed check ends the parse with the result 0.
#define CHECK_OR_ZERO(expr)                                              \
    if (!(expr)) {                                                       \
        AssertionFailed("Assertion failed", #expr, __FILE__, __LINE__); \
        return 0;                                                        \
    }

namespace utils {

int ParseOctal(const std::string& image)
{
    const int MAX_VALUE = INT_MAX;
    const int MIN_VALUE = INT_MIN;
    int value = 0;
    if (image.empty()) {
        return value;
    }
    std::string::const_iterator i = image.begin();
    // Only a first character '-' is a sign; a '-' anywhere later fails the digit check.
    const bool negative = ('-' == *i);
    if (negative) {
        ++i;
        CHECK_OR_ZERO(i != image.end());
    }
    for (; i != image.end(); ++i) {
        // A space reads as 0, so a space-padded field such as "  17" gives 15 (0, 0, then 1, then
        // 1 x 8 + 7).
        CHECK_OR_ZERO(('0' <= *i && *i <= '7') || ' ' == *i);
        const int d = (' ' == *i) ? 0 : *i - '0';
        if (negative) {
            // Keeps value x 8 - d at or above INT_MIN; integer division truncates toward zero,
            // which rounds this negative bound up.
            CHECK_OR_ZERO(value >= (MIN_VALUE + d) / 8);
            value = value * 8 - d;
        } else {
            // Keeps value x 8 + d at or below INT_MAX, checked before the multiply so the overflow
            // never happens.
            CHECK_OR_ZERO(value <= (MAX_VALUE - d) / 8);
            value = value * 8 + d;
        }
    }
    return value;
}

} // namespace utils

namespace {

// Tar layout: 512-byte blocks, with the name in the first 100 bytes of a header and the octal size
// in 12 bytes from offset 124.
const std::size_t BLOCK = 512;
const std::size_t NAME_OFFSET = 0;
const std::size_t NAME_LENGTH = 100;
const std::size_t SIZE_OFFSET = 124;
const std::size_t SIZE_LENGTH = 12;

// A header text field: up to its first NUL, never beyond the field.
std::string HeaderField(const unsigned char* header, std::size_t offset, std::size_t length)
{
    const char* start = reinterpret_cast<const char*>(header + offset);
    // memchr is bounded by the field, so a name filling all 100 bytes without a NUL is read
    // without running into the next field.
    const void* nul = std::memchr(start, '\0', length);
    const std::size_t used = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : length;
    return std::string(start, used);
}

std::string LowerAscii(std::string text)
{
    // Only ASCII A to Z change; every other byte is kept, the same lowering OpenItem applies to
    // the name it looks up.
    for (char& c : text) {
        if ('A' <= c && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The size field read under a guard, so that a malformed field stops the walk
// instead of yielding a made-up size. False when the field is unusable.
bool ReadSizeField(const std::string& field, int& size)
{
    try {
        // While the guard is alive a failed check in ParseOctal throws instead of returning 0, so
        // a bad field is told apart from a real size of 0.
        AssertThrowGuard guard;
        size = utils::ParseOctal(field);
    } catch (const AssertionFailedException&) {
        return false;
    }
    return true;
}

// libjpeg source manager over the current item.

const JOCTET FAKE_EOI[2] = {0xFF, JPEG_EOI};

void ResetJpegInput(j_decompress_ptr decoder)
{
    // With no pack the decoder gets an empty buffer, so its first read goes to FillJpegInput and
    // ends the image.
    PackLoader& pack = PackLoader::Instance();
    if (pack.IsLoaded()) {
        decoder->src->next_input_byte = pack.GetItemData();
        decoder->src->bytes_in_buffer = pack.GetItemSize();
    } else {
        decoder->src->next_input_byte = nullptr;
        decoder->src->bytes_in_buffer = 0;
    }
}

void InitJpegSource(j_decompress_ptr decoder)
{
    // Each decode starts again from the selected item's first byte.
    ResetJpegInput(decoder);
}

void TermJpegSource(j_decompress_ptr decoder)
{
    ResetJpegInput(decoder);
}

// The whole item is handed over at once, so the decoder asks for more only
// when the item is truncated: end it with an end-of-image marker, as libjpeg's
// own readers do, rather than let it read on.
boolean FillJpegInput(j_decompress_ptr decoder)
{
    WARNMS(decoder, JWRN_JPEG_EOF);
    // FAKE_EOI is a static array, so the pointer stays valid after this returns.
    decoder->src->next_input_byte = FAKE_EOI;
    decoder->src->bytes_in_buffer = sizeof(FAKE_EOI);
    return TRUE;
}

void SkipJpegInput(j_decompress_ptr decoder, long count)
{
    // A zero or negative count is ignored.
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* source = decoder->src;
    const std::size_t skip = static_cast<std::size_t>(count);
    if (skip > source->bytes_in_buffer) {
        // Past the item's end: consume what is left; the next read ends the
        // image.
        source->next_input_byte += source->bytes_in_buffer;
        source->bytes_in_buffer = 0;
        return;
    }
    source->next_input_byte += skip;
    source->bytes_in_buffer -= skip;
}

const png_byte PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

} // namespace

const char* const PackLoader::FILE_NAME = "textures.tar";

PackLoader::PackLoader()
    : _loaded(false), _itemStart(nullptr), _cursor(nullptr), _itemSize(0)
{
}

PackLoader& PackLoader::Instance()
{
    // The pointer is set before Load runs, so later calls return the same pack without reading the
    // archive again, even when the first Load failed or threw.
    static PackLoader* instance = nullptr;
    if (!instance) {
        // Built before the first read so that a reported error (which may
        // throw under a guard) still leaves a usable, unloaded pack.
        static PackLoader pack;
        instance = &pack;
        pack.Load(FILE_NAME);
    }
    return *instance;
}

namespace {

bool ReadPackedFile(const std::string& name, const unsigned char*& data, std::size_t& size)
{
    PackLoader& pack = PackLoader::Instance();
    // Instance loads the pack on first use, so the file layer's first copy triggers the read; the
    // data handed back points into the archive and lives as long as the pack.
    if (!pack.IsLoaded() || !pack.OpenItem(name)) {
        return false;
    }
    data = pack.GetItemData();
    size = pack.GetItemSize();
    return true;
}

} // namespace

void PackLoader::RegisterWithFileLayer() { utils::SetPackedFileReader(&ReadPackedFile); }

std::string PackLoader::NormalizePath(const std::string& path)
{
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    return normal;
}

void PackLoader::Reset()
{
    _loaded = false;
    _packItems.clear();
    _itemStart = nullptr;
    _cursor = nullptr;
    _itemSize = 0;
    // Swapping with an empty vector gives back the archive's memory, which clear would keep; the
    // Item pointers into it were dropped above.
    std::vector<unsigned char>().swap(_archive);
}

bool PackLoader::Load(const std::string& path)
{
    Reset();
    // Opened at the end so that tellg gives the file's size; seekg(0) rewinds before the single
    // read.
    std::ifstream file(utils::ResolvePath(path), std::ios::binary | std::ios::ate);
    if (!file) {
        return false;
    }
    const std::streamoff end = file.tellg();
    if (end <= 0) {
        return false;
    }
    std::vector<unsigned char> bytes;
    try {
        // A failed allocation is reported and leaves the pack unloaded instead of ending the
        // program.
        bytes.resize(static_cast<std::size_t>(end));
    } catch (const std::bad_alloc&) {
        ReportError("Not enough memory to read the texture pack \"" + path + "\"");
        return false;
    }
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return false;
    }
    return LoadFromBuffer(std::move(bytes), path);
}

bool PackLoader::LoadFromBuffer(std::vector<unsigned char> bytes, const std::string& sourceName)
{
    // Reset comes before the move, because the old index points into the archive being replaced.
    Reset();
    _archive = std::move(bytes);
    // No spare capacity: a read past the archive's end is then one past its
    // allocation, which the sanitizer build catches.
    _archive.shrink_to_fit();
    Index(sourceName);
    return _loaded;
}

void PackLoader::Index(const std::string& sourceName)
{
    std::string error;
    const std::size_t total = _archive.size();
    std::size_t offset = 0;
    while (offset < total) {
        if (total - offset < BLOCK) {
            error = "the archive ends inside a header";
            break;
        }
        const unsigned char* header = _archive.data() + offset;
        std::string name = LowerAscii(HeaderField(header, NAME_OFFSET, NAME_LENGTH));
        // An empty name is the zero block that ends a tar archive; the walk stops there with no
        // error.
        if (name.empty()) {
            break;
        }
        // A "./" prefix is dropped, so "./ui/a.png" is found as "ui/a.png".
        if (0 == name.compare(0, 2, "./")) {
            name.erase(0, 2);
        }
        int size = 0;
        if (!ReadSizeField(HeaderField(header, SIZE_OFFSET, SIZE_LENGTH), size) || size < 0) {
            error = "the item \"" + name + "\" has an invalid size";
            break;
        }
        const std::size_t dataSize = static_cast<std::size_t>(size);
        // The header is known to fit, so this subtraction cannot wrap.
        const std::size_t available = total - offset - BLOCK;
        if (dataSize > available) {
            error = "the item \"" + name + "\" is truncated (" + std::to_string(dataSize) + " bytes declared, " +
                    std::to_string(available) + " present)";
            break;
        }
        // Names ending in '/' are folders and get no entry; a repeated name replaces the earlier
        // entry.
        if (!name.empty() && '/' != name.back()) {
            _packItems[name] = Item{dataSize, header + BLOCK};
        }
        // Data is padded to whole blocks: 700 bytes take 2 blocks, so the next header is 512 +
        // 1024 bytes on. With only 800 bytes left after the header, min caps the step at 512 +
        // 800, offset reaches total and the loop ends.
        const std::size_t blocks = (dataSize + BLOCK - 1) / BLOCK;
        // The last item's padding may be missing: the walk then simply ends.
        offset += BLOCK + std::min(blocks * BLOCK, available);
    }
    // Items indexed before an error stay readable, so a damaged archive can still count as loaded.
    _loaded = !_packItems.empty();
    if (!error.empty()) {
        ReportError("Damaged texture pack \"" + sourceName + "\": " + error +
                    "; the files after it are read from disk");
    }
}

bool PackLoader::Select(const std::string& name)
{
    std::map<std::string, Item>::const_iterator it = _packItems.find(name);
    if (it == _packItems.end()) {
        return false;
    }
    // Selecting rewinds the cursor to the item's start, which PngReadCallback takes as the sign of
    // a first read.
    _itemStart = it->second.data;
    _cursor = it->second.data;
    _itemSize = it->second.size;
    return true;
}

bool PackLoader::OpenItem(const std::string& fileName)
{
    // An empty index is reported and then answered as "not packed".
    Assert(_packItems.size());
    if (_packItems.empty()) {
        return false;
    }
    const std::string name = LowerAscii(NormalizePath(fileName));
    if (Select(name)) {
        return true;
    }
    if (name.size() < 4) {
        return false;
    }
    // Drops the last four characters and keeps the last three, so "ui/x.png" becomes "ui/x_b.png".
    const std::string variant = name.substr(0, name.size() - 4) + "_b." + name.substr(name.size() - 3);
    return Select(variant);
}

void PackLoader::PngReadCallback(png_structp png, png_bytep destination, png_size_t length)
{
    PackLoader& pack = Instance();
    // png_error does not return here (libpng leaves through its error handling), so nothing below
    // runs after a failure.
    if (!pack.IsLoaded() || !pack._itemStart) {
        png_error(png, "Error in packed textures");
    }
    // The cursor is at the start only on the first read after Select, so the signature is checked
    // once per selection.
    if (pack._cursor == pack._itemStart) {
        if (pack._itemSize < sizeof(PNG_SIGNATURE) ||
            0 != std::memcmp(pack._itemStart, PNG_SIGNATURE, sizeof(PNG_SIGNATURE))) {
            png_error(png, "invalid png signature");
        }
        pack._cursor += sizeof(PNG_SIGNATURE);
    }
    // Remaining counts from the cursor to the item's end; a longer read is refused before any
    // copy.
    if (length > pack.Remaining()) {
        png_error(png, "Error in packed textures: read past the end of the packed file");
    }
    std::memcpy(destination, pack._cursor, length);
    pack._cursor += length;
}

void PackLoader::InstallJpegSource(j_decompress_ptr decoder)
{
    // The manager comes from the decoder's permanent pool, so it is made once per decoder and
    // freed with it; later calls only set its functions again.
    if (!decoder->src) {
        decoder->src = static_cast<jpeg_source_mgr*>(
            (*decoder->mem->alloc_small)(reinterpret_cast<j_common_ptr>(decoder), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
    }
    jpeg_source_mgr* source = decoder->src;
    source->init_source = InitJpegSource;
    source->fill_input_buffer = FillJpegInput;
    source->skip_input_data = SkipJpegInput;
    // libjpeg's own restart-marker recovery is used unchanged.
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = TermJpegSource;
    ResetJpegInput(decoder);
}
