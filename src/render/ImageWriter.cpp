// The writers of ImageLoader: the current SharedPixelBuffer picture (B, G, R,
// A, bottom row first) as JPEG, PNG or BMP, and JPEGs written by a thread of
// their own.

#include "render/ImageLoader.h"

#include "render/ImageFile.h"
#include "render/RenderDevice.h"
#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

struct JpegWriteTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegWriteError(j_common_ptr common)
{
    std::longjmp(reinterpret_cast<JpegWriteTrap*>(common->err)->jump, 1);
}

// Runs the whole compression; a library error jumps back here. Nothing in
// this frame has a destructor.
bool CompressJpeg(std::FILE* file, const unsigned char* pixels, int width, int height, int quality,
    unsigned char* rgbRow)
{
    jpeg_compress_struct encoder;
    JpegWriteTrap trap;
    encoder.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = &JpegWriteError;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&encoder);
        return false;
    }
    jpeg_create_compress(&encoder);
    jpeg_stdio_dest(&encoder, file);
    encoder.image_width = width;
    encoder.image_height = height;
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    while (encoder.next_scanline < encoder.image_height) {
        const unsigned char* source = pixels + (height - 1 - encoder.next_scanline) * rowBytes;
        for (int x = 0; x < width; ++x) {
            rgbRow[x * 3] = source[x * 4 + 2];
            rgbRow[x * 3 + 1] = source[x * 4 + 1];
            rgbRow[x * 3 + 2] = source[x * 4];
        }
        JSAMPROW row = rgbRow;
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    return true;
}

void PngWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngWriteWarning(png_structp, png_const_charp) {}

unsigned char* pngWriteRows[MAX_ROWS];

// Writes the whole PNG; a library error jumps back here and releases both
// structures. Nothing in this frame has a destructor.
bool CompressPng(std::FILE* file, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngWriteError, &PngWriteWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int k = 0; k < height; ++k) {
        pngWriteRows[k] = SharedPixelBuffer + (height - 1 - k) * rowBytes;
    }
    png_write_image(png, pngWriteRows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// The name as every spelling of it reaches the same file: '\\' and '/' alike,
// letters of any case (a missing exact name is found case-insensitively).
std::string WriteKey(const std::string& fileName)
{
    std::string key = fileName;
    for (char& c : key) {
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

// The largest pixel memory kept for the next task: a picture of the whole
// screen.
const std::size_t MAX_SPARE_SHOT_BYTES =
    static_cast<std::size_t>(Render::LOGICAL_SCREEN_WIDTH) * Render::LOGICAL_SCREEN_HEIGHT * 4;

struct JpegTask {
    std::string fileName;
    std::string key;
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int quality = 0;
};

bool WriteJpegWhole(const JpegTask& task)
{
    std::vector<unsigned char> bytes;
    return ImageLoader::EncodeJpeg(task.pixels.data(), task.width, task.height, task.quality, bytes) &&
           utils::ReplaceFileContent(task.fileName, bytes.data(), bytes.size());
}

// One thread encodes and writes the background JPEGs in the order asked;
// it starts with the first and is joined when the process ends. A name
// still queued behind others takes the newer picture instead of a second
// task. The log is the main thread's: failures wait there for it.
class BackgroundJpegWriter {
public:
    ~BackgroundJpegWriter()
    {
        {
            std::lock_guard<std::mutex> guard(_lock);
            _stopping = true;
        }
        _work.notify_all();
        if (_thread.joinable()) {
            _thread.join();
        }
    }

    // False when no thread can be started.
    bool Add(JpegTask&& task)
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_thread.joinable()) {
            try {
                _thread = std::thread(&BackgroundJpegWriter::Run, this);
            } catch (const std::system_error&) {
                return false;
            }
        }
        for (JpegTask& queued : _queue) {
            if (queued.key == task.key) {
                queued = std::move(task);
                _work.notify_one();
                return true;
            }
        }
        ++_pending[task.key];
        ++_outstanding;
        _queue.push_back(std::move(task));
        _work.notify_one();
        return true;
    }

    // Nothing pending and nothing to report: the common case, without a lock.
    bool IsIdle() const { return _outstanding.load() == 0 && !_hasFailures.load(); }

    bool IsPending(const std::string& key)
    {
        std::lock_guard<std::mutex> guard(_lock);
        return _pending.count(key) != 0;
    }

    // Until no write of the key (with null, of any name) is pending.
    void Wait(const std::string* key)
    {
        std::unique_lock<std::mutex> lock(_lock);
        _done.wait(lock, [this, key] { return key ? _pending.count(*key) == 0 : _pending.empty(); });
    }

    // The pixel memory of a written task, for the next task to copy into;
    // empty when there is none.
    std::vector<unsigned char> TakeSpare()
    {
        std::vector<unsigned char> spare;
        std::lock_guard<std::mutex> guard(_lock);
        spare.swap(_spare);
        return spare;
    }

    std::vector<std::string> TakeFailures()
    {
        std::vector<std::string> failures;
        std::lock_guard<std::mutex> guard(_lock);
        _hasFailures = false;
        failures.swap(_failures);
        return failures;
    }

private:
    void Run()
    {
        for (;;) {
            JpegTask task;
            {
                std::unique_lock<std::mutex> lock(_lock);
                _work.wait(lock, [this] { return _stopping || !_queue.empty(); });
                if (_queue.empty()) {
                    return;
                }
                task = std::move(_queue.front());
                _queue.pop_front();
            }
            const bool written = WriteJpegWhole(task);
            {
                std::lock_guard<std::mutex> guard(_lock);
                if (!written) {
                    _failures.push_back(task.fileName);
                    _hasFailures = true;
                }
                if (--_pending[task.key] == 0) {
                    _pending.erase(task.key);
                }
                if (task.pixels.capacity() <= MAX_SPARE_SHOT_BYTES && task.pixels.capacity() > _spare.capacity()) {
                    _spare.swap(task.pixels);
                }
                --_outstanding;
            }
            _done.notify_all();
        }
    }

    std::mutex _lock;
    std::condition_variable _work;
    std::condition_variable _done;
    std::deque<JpegTask> _queue;
    // Tasks queued or being written, by key.
    std::map<std::string, int> _pending;
    std::vector<std::string> _failures;
    // Fresh memory of a shot's size is zeroed by the system page by page
    // when the copy first touches it; one shot's worth is kept instead.
    std::vector<unsigned char> _spare;
    std::atomic<int> _outstanding{0};
    std::atomic<bool> _hasFailures{false};
    bool _stopping = false;
    std::thread _thread;
};

BackgroundJpegWriter& BackgroundWriter()
{
    static BackgroundJpegWriter writer;
    return writer;
}

void ReportBackgroundFailures()
{
    BackgroundJpegWriter& writer = BackgroundWriter();
    if (writer.IsIdle()) {
        return;
    }
    for (const std::string& fileName : writer.TakeFailures()) {
        LogError("Can not write to file " + fileName);
    }
}

} // namespace

bool ImageLoader::WriteJpegInBackground(const std::string& fileName, int width, int height, int quality)
{
    ReportBackgroundFailures();
    if (!Verify(FitsPixelBuffer(width, height) && width <= JPEG_MAX_DIMENSION && height <= JPEG_MAX_DIMENSION)) {
        return false;
    }
    JpegTask task;
    task.fileName = fileName;
    task.key = WriteKey(fileName);
    task.pixels = BackgroundWriter().TakeSpare();
    task.pixels.assign(SharedPixelBuffer, SharedPixelBuffer + static_cast<std::size_t>(width) * height * 4);
    task.width = width;
    task.height = height;
    task.quality = quality;
    if (BackgroundWriter().Add(std::move(task))) {
        return true;
    }
    // Without a thread the picture is written here, as whole as ever.
    if (!WriteJpegWhole(task)) {
        LogError("Can not write to file " + fileName);
    }
    return true;
}

bool ImageLoader::IsWritePending(const std::string& fileName)
{
    ReportBackgroundFailures();
    return !BackgroundWriter().IsIdle() && BackgroundWriter().IsPending(WriteKey(fileName));
}

void ImageLoader::WaitForWrite(const std::string& fileName)
{
    if (BackgroundWriter().IsIdle()) {
        return;
    }
    const std::string key = WriteKey(fileName);
    BackgroundWriter().Wait(&key);
    ReportBackgroundFailures();
}

void ImageLoader::WaitForWrites()
{
    BackgroundWriter().Wait(nullptr);
    ReportBackgroundFailures();
}

bool ImageLoader::WriteJpeg(const std::string& fileName, int width, int height, int quality)
{
    if (!Verify(FitsPixelBuffer(width, height))) {
        return false;
    }
    return WriteJpeg(fileName, SharedPixelBuffer, width, height, quality);
}

bool ImageLoader::WriteJpeg(const std::string& fileName, const unsigned char* pixels, int width, int height,
    int quality)
{
    if (!Verify(pixels != nullptr && 0 < width && width <= JPEG_MAX_DIMENSION && 0 < height &&
                height <= JPEG_MAX_DIMENSION)) {
        return false;
    }
    ImageFile file(fileName, "wb");
    if (!file) {
        return false;
    }
    std::vector<unsigned char> rgbRow(static_cast<std::size_t>(width) * 3);
    if (!CompressJpeg(file.Get(), pixels, width, height, quality, rgbRow.data())) {
        return false;
    }
    return file.Close();
}

bool ImageLoader::EncodeJpeg(const unsigned char* pixels, int width, int height, int quality,
                             std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (!Verify(pixels != nullptr && 0 < width && width <= JPEG_MAX_DIMENSION && 0 < height &&
                height <= JPEG_MAX_DIMENSION)) {
        return false;
    }
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* memory = ::open_memstream(&buffer, &size);
    if (!memory) {
        return false;
    }
    std::vector<unsigned char> rgbRow(static_cast<std::size_t>(width) * 3);
    const bool compressed = CompressJpeg(memory, pixels, width, height, quality, rgbRow.data());
    const bool closed = std::fclose(memory) == 0;
    if (compressed && closed && buffer) {
        bytes.assign(buffer, buffer + size);
    }
    std::free(buffer);
    return compressed && closed;
}

bool ImageLoader::WritePng(const std::string& fileName, int width, int height)
{
    if (!Verify(FitsPixelBuffer(width, height))) {
        return false;
    }
    ImageFile file(fileName, "wb");
    if (!file) {
        return false;
    }
    if (!CompressPng(file.Get(), width, height)) {
        return false;
    }
    return file.Close();
}

bool ImageLoader::WriteBmp(const std::string& fileName, int width, int height)
{
    if (!Verify(FitsPixelBuffer(width, height))) {
        return false;
    }
    return WriteBmp(fileName, SharedPixelBuffer, width, height);
}

bool ImageLoader::WriteBmp(const std::string& fileName, const unsigned char* pixels, int width, int height)
{
    if (!Verify(width > 0 && height > 0)) {
        return false;
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t pixelBytes = rowBytes * height;
    std::vector<unsigned char> out;
    out.reserve(54 + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, static_cast<std::uint32_t>(54 + pixelBytes), 4);
    PutLittleEndian(out, 0, 2);
    PutLittleEndian(out, 0, 2);
    PutLittleEndian(out, 54, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 24, 2);
    for (int i = 0; i < 6; ++i) {
        PutLittleEndian(out, 0, 4); // compression, image size, resolutions, colours
    }
    for (int row = 0; row < height; ++row) {
        const unsigned char* source = pixels + static_cast<std::size_t>(row) * width * 4;
        for (int x = 0; x < width; ++x) {
            out.push_back(source[x * 4]);
            out.push_back(source[x * 4 + 1]);
            out.push_back(source[x * 4 + 2]);
        }
        out.resize(54 + rowBytes * (row + 1), 0);
    }
    ImageFile file(fileName, "wb");
    bool written = file && std::fwrite(out.data(), 1, out.size(), file.Get()) == out.size();
    if (!file.Close() || !written) {
        LogError("Can not write to file " + fileName);
        return false;
    }
    return true;
}
