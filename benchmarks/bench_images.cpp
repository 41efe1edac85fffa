// Decoding pictures: the image loader (decode into the shared buffer as
// B, G, R, A bottom-up) against the bare library decode of the same files.
// 50 pictures of 512 x 512, PNG (RGBA) and JPEG (quality 90), made at start.
// Texture loading: the same files loaded into native textures (decode,
// conversion, opacity map, upload to the device) and given back.

#include "HeadlessDevice.h"
#include "Utilites/HostServices.h"
#include "Utilites/UsingPointer.h"
#include "platform/MessageBox.h"
#include "platform/Video.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/NativeTexture.h"
#include "render/ReferenceCountingTexture.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

namespace {

const int PICTURES = 50;
const int SIZE = 512;

std::vector<std::string> pngFiles;
std::vector<std::string> jpegFiles;
std::string pictureFolder;
std::vector<unsigned char> bareBuffer(static_cast<std::size_t>(SIZE) * SIZE * 4);

// A smooth picture with some grain, so that both formats compress as they
// would a painted texture.
void Paint(int seed)
{
    unsigned noise = 2166136261u + seed;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            noise = noise * 1664525u + 1013904223u;
            unsigned char* p = SharedPixelBuffer + (static_cast<std::size_t>(y) * SIZE + x) * 4;
            int grain = (noise >> 28) & 7;
            p[0] = static_cast<unsigned char>((x + seed * 7) / 2 + grain);
            p[1] = static_cast<unsigned char>((y + x) / 4 + grain);
            p[2] = static_cast<unsigned char>((y + seed * 3) / 2 + grain);
            p[3] = static_cast<unsigned char>(255 - x / 4);
        }
    }
}

void MakePictures()
{
    char pattern[] = "/tmp/bench-images-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder) {
        std::abort();
    }
    pictureFolder = folder;
    Core::SetDataFolder(folder);
    platform::SetMessageBoxesLogOnly(true);
    for (int i = 0; i < PICTURES; ++i) {
        Paint(i);
        std::string base = std::string(folder) + "/picture" + std::to_string(i);
        pngFiles.push_back(base + ".png");
        jpegFiles.push_back(base + ".jpg");
        if (!ImageLoader::WritePng(pngFiles.back(), SIZE, SIZE) || !ImageLoader::WriteJpeg(jpegFiles.back(), SIZE, SIZE, 90)) {
            std::abort();
        }
    }
}

void RemovePictures()
{
    for (const auto* files : {&pngFiles, &jpegFiles}) {
        for (const std::string& file : *files) {
            std::remove(file.c_str());
        }
    }
    std::remove((pictureFolder + "/log.htm").c_str());
    ::rmdir(pictureFolder.c_str());
}

void LoadAll(benchmark::State& state, const std::vector<std::string>& files)
{
    ImageBuffer image;
    for (auto _ : state) {
        for (const std::string& file : files) {
            if (!image.Load(file)) {
                state.SkipWithError("load failed");
                return;
            }
        }
        benchmark::DoNotOptimize(SharedPixelBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}

void BM_LoaderPng(benchmark::State& state) { LoadAll(state, pngFiles); }
void BM_LoaderJpeg(benchmark::State& state) { LoadAll(state, jpegFiles); }

bool BarePng(const std::string& name)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_bytep rows[SIZE];
    for (int k = 0; k < SIZE; ++k) {
        rows[k] = bareBuffer.data() + static_cast<std::size_t>(k) * SIZE * 4;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

bool BareJpeg(const std::string& name)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        return false;
    }
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = bareBuffer.data() + static_cast<std::size_t>(decoder.output_scanline) * SIZE * 3;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    std::fclose(file);
    return true;
}

void DecodeAll(benchmark::State& state, const std::vector<std::string>& files, bool (*decode)(const std::string&))
{
    for (auto _ : state) {
        for (const std::string& file : files) {
            if (!decode(file)) {
                state.SkipWithError("decode failed");
                return;
            }
        }
        benchmark::DoNotOptimize(bareBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}

void BM_BarePng(benchmark::State& state) { DecodeAll(state, pngFiles, &BarePng); }
void BM_BareJpeg(benchmark::State& state) { DecodeAll(state, jpegFiles, &BareJpeg); }

// ------------------------------------------------------------------ textures

std::unique_ptr<platform::GameWindow> window;

bool CreateDevice() { return bench::CreateHeadlessDevice(window); }

void ReleaseDevice()
{
    Render::device.Release();
    window.reset();
}

using CountedTexture = Render::ReferenceCountingTexture<Render::AsIsNativeTexture>;

// The textures are described once (as the resources file does); each round
// loads every one (first user) and gives it back (last user).
void LoadTextures(benchmark::State& state, const std::vector<std::string>& files)
{
    if (!Render::device.IsDeviceCreated()) {
        state.SkipWithError("no render device");
        return;
    }
    std::vector<HardPointer<Render::Texture>> textures;
    for (const std::string& file : files) {
        HardPointer<XmlElement> element(new XmlElement("texture"));
        element->SetAttribute("upload", "refcount");
        element->SetAttribute("storage", "disk-preload");
        element->SetAttribute("path", file);
        textures.emplace_back(new CountedTexture(element));
    }
    for (auto _ : state) {
        for (const HardPointer<Render::Texture>& texture : textures) {
            UsingPointer<Render::Texture> user(texture);
            if (Render::NativeTextureLoader::GetCurrentLoaded() == 0) {
                state.SkipWithError("load failed");
                return;
            }
        }
    }
    Render::device.GetDevice()->Finish();
    state.SetItemsProcessed(state.iterations() * files.size());
}

// The device's share of a texture load: creating 50 device textures of
// 512 x 512 and filling each from the shared buffer (argument 1) or not (0).
void BM_DeviceTextures(benchmark::State& state)
{
    namespace gfx = platform::gfx;
    gfx::Device* d3d = Render::device.GetDevice();
    if (!d3d) {
        state.SkipWithError("no render device");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < PICTURES; ++i) {
            std::shared_ptr<gfx::Texture> texture;
            if (d3d->CreateTexture(SIZE, SIZE, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &texture) !=
                gfx::Result::Ok) {
                state.SkipWithError("create failed");
                return;
            }
            gfx::LockedRect locked;
            if (state.range(0) && texture->LockRect(0, &locked, 0) == gfx::Result::Ok) {
                std::memcpy(locked.bits, SharedPixelBuffer, static_cast<std::size_t>(SIZE) * SIZE * 4);
                texture->UnlockRect(0);
            }
        }
    }
    d3d->Finish();
}

void BM_TexturePng(benchmark::State& state) { LoadTextures(state, pngFiles); }
void BM_TextureJpeg(benchmark::State& state) { LoadTextures(state, jpegFiles); }

BENCHMARK(BM_LoaderPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceTextures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    MakePictures();
    CreateDevice();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseDevice();
    RemovePictures();
    return 0;
}
