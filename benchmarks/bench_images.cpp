// Decoding pictures: the image loader (decode into the shared buffer as
// B, G, R, A bottom-up) against the bare library decode of the same files.
// 50 pictures of 512 x 512, PNG (RGBA) and JPEG (quality 90), made at start.
// Texture loading: the same files loaded into native textures (decode,
// conversion, opacity map, upload to the device) and given back.
// The photo album: built over 200 photo pairs (800 x 600 photos and their
// 133 x 100 thumbnails, as the photo flash writes them) against reading and
// decoding the 200 thumbnails with bare libjpeg, in one loop, in main-thread
// processor time. The album decodes a thumbnail while its cell is in view,
// so the first opening is also paged through to its last page, and the
// decoding that paging does (its frames against the same frames with every
// thumbnail decoded beforehand) is added to the opening in "first_whole_x".
// And the texture bytes the album holds once a photo is zoomed against
// those of the thumbnails plus three photos (the shown one and its two
// neighbours).

#include "BareDecode.h"
#include "GeneratedFont.h"
#include "HeadlessDevice.h"
#include "Utilites/HostServices.h"
#include "Utilites/UsingPointer.h"
#include "controls/ControlContainer.h"
#include "controls/ControlCoreClasses.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MessageReceiver.h"
#include "platform/MessageBox.h"
#include "platform/Video.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/NativeTexture.h"
#include "render/ReferenceCountingTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/Thumbnail.h"
#include "shop/PhotoAlbumControl.h"
#include "shop/ShopClasses.h"
#include "storage/PermanentStorage.h"
#include "widgets/WidgetClasses.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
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
    Core::SetDataFolder(pictureFolder + "/");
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
    const std::string command = "rm -rf '" + pictureFolder + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "cannot remove %s\n", pictureFolder.c_str());
    }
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

// The bare libraries' decode, into the one buffer the rounds share.
bool BarePng(const std::string& name) { return bench::BarePngFile(name, bareBuffer); }
bool BareJpeg(const std::string& name) { return bench::BareJpegFile(name, bareBuffer); }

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

// ------------------------------------------------------------------- album

const int PHOTOS = 200;
const int PHOTO_WIDTH = 800;
const int PHOTO_HEIGHT = 600;

std::vector<std::string> thumbnailFiles;

// The album's partners on its screen, which take its notices in silence.
class Partner : public MessageReceiver {
public:
    explicit Partner(const std::string& name) : MessageReceiver(name) {}
    void AcceptMessage(const std::string&) override {}
    std::string QueryMessage(const std::string&) override { return std::string(); }
};
std::vector<std::unique_ptr<Partner>> partners;
// The album's own pictures, held so that they are on the device before the
// album counts.
std::vector<UsingPointer<Render::Texture>> albumDecorations;

// The album of the game's layout: 3 x 2 cells of 200 x 170 on a 700 x 460
// page at (50, 110); the first cell's picture is around (150, 460).
const char* const ALBUM_SCREEN =
    "<ControlContainer><FixedChildrenListControl><PhotoAlbumControl speed='2' acceleration='0' "
    "sliderBarScroll='Album scroll'><position x='50' y='110'/><texture textureId='page'/>"
    "<messageReceiver name='Photo album'/>"
    "<sheetsize width='3' height='2' top='20' bottom='40' left='20' right='20' scrollItems='2'/>"
    "<frameTextures normalId='frame' emptyId='frame' shadowId='shadow' x='6' y='-6'/>"
    "<magnifier textureId='icon' x='150' y='126'/><thumbRect x='10' y='40' width='180' height='120'/>"
    "<viewArea x='10' y='10' width='680' height='440'><namesPos x='88' y='22'/>"
    "<trash x='168' y='4' normalId='icon' activeId='icon'/></viewArea>"
    "</PhotoAlbumControl></FixedChildrenListControl></ControlContainer>";

// A photo of the tank: smooth bands with some grain, different for each.
void PaintPhoto(int seed)
{
    unsigned noise = 2166136261u + seed;
    for (int y = 0; y < PHOTO_HEIGHT; ++y) {
        for (int x = 0; x < PHOTO_WIDTH; ++x) {
            noise = noise * 1664525u + 1013904223u;
            unsigned char* p = SharedPixelBuffer + (static_cast<std::size_t>(y) * PHOTO_WIDTH + x) * 4;
            const int grain = (noise >> 28) & 7;
            p[0] = static_cast<unsigned char>((x + seed * 5) / 4 + grain);
            p[1] = static_cast<unsigned char>((x + y) / 6 + grain);
            p[2] = static_cast<unsigned char>((y + seed * 3) / 3 + grain);
            p[3] = 255;
        }
    }
}

// A picture of one colour; the frame's is clear where the photo shows (180
// x 120 from (10, 40), counted from its bottom left), as the album's hit
// test of a cell's picture asks.
bool WriteSolidPng(const std::string& name, int width, int height, unsigned char alpha)
{
    std::memset(SharedPixelBuffer, 0, static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool hole = name == "frame" && x >= 10 && x < 190 && y >= 40 && y < 160;
            unsigned char* p = SharedPixelBuffer + (static_cast<std::size_t>(y) * width + x) * 4;
            p[1] = 120;
            p[3] = hole ? 0 : alpha;
        }
    }
    return ImageLoader::WritePng(pictureFolder + "/" + name + ".png", width, height);
}

// Player 7's photo pairs in the data folder's "screenshots/", the album's
// pictures as textures and the classes that build it.
bool MakeAlbum()
{
    const std::string photos = pictureFolder + "/screenshots/";
    if (::mkdir(photos.c_str(), 0755) != 0) {
        return false;
    }
    for (int i = 0; i < PHOTOS; ++i) {
        const std::string stem = photos + "7_" + std::to_string(1700000000 + i * 60);
        PaintPhoto(i);
        if (!ImageLoader::WriteJpeg(stem + ".jpg", SharedPixelBuffer, PHOTO_WIDTH, PHOTO_HEIGHT, 92) ||
            !Render::Thumbnail::Write(stem + ".jpg", stem + "_small.jpg")) {
            return false;
        }
        thumbnailFiles.push_back(stem + "_small.jpg");
    }
    const std::string storage = pictureFolder + "/Storage.xml";
    std::FILE* file = std::fopen(storage.c_str(), "wb");
    if (!file || std::fputs("<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>", file) < 0 ||
        std::fclose(file) != 0) {
        return false;
    }
    PermanentStorage::Load();
    PermanentStorage::SetLocalInt("_Id", 7);
    RegisterControlCoreClasses();
    RegisterWidgetClasses();
    RegisterShopClasses();
    const struct {
        const char* id;
        int width, height;
        unsigned char alpha;
    } pictures[] = {{"page", 700, 460, 255}, {"frame", 200, 170, 255}, {"shadow", 200, 170, 90}, {"icon", 24, 24, 255}};
    generated_font::WriteGeneratedFont(pictureFolder + "/", "White_16");
    generated_font::WriteGeneratedFont(pictureFolder + "/", "Brown_11");
    std::string entries;
    for (const auto& picture : pictures) {
        if (!WriteSolidPng(picture.id, picture.width, picture.height, picture.alpha)) {
            return false;
        }
        entries += std::string("<texture id=\"") + picture.id + "\" path=\"" + pictureFolder + "/" + picture.id +
                   ".png\"/>";
    }
    HardPointer<XmlDocumentRead> resources = XmlDocumentRead::FromText(
        "resources", "<Resources><Fonts><font name=\"White_16\" track=\"1\"/><font name=\"Brown_11\" "
                     "track=\"1\"/></Fonts><Textures upload=\"refcount\" storage=\"disk-preload\">" +
                         entries + "</Textures></Resources>");
    ResourceManager::LoadResources(resources->GetRoot());
    for (const auto& picture : pictures) {
        albumDecorations.push_back(ResourceManager::GetTexture(picture.id));
    }
    for (const char* name : {"Photo album bar", "Photo album min button", "Photo album max button", "PhotoAlbumContext"}) {
        partners.emplace_back(new Partner(name));
    }
    return true;
}

void ReleaseAlbum()
{
    partners.clear();
    albumDecorations.clear();
    ResourceManager::ReleaseAll();
    PermanentStorage::Shutdown();
}

HardPointer<ControlContainer> BuildAlbum()
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("album", ALBUM_SCREEN);
    return HardPointer<ControlContainer>(new ControlContainer(document->GetRoot()));
}

WeakPointer<PhotoAlbumControl> AlbumOf(const ControlContainer& screen)
{
    WeakPointer<FixedChildrenListControl> list = screen.GetRoot().DynamicCast<FixedChildrenListControl>();
    if (list == NULL || list->GetChildren().empty()) {
        return WeakPointer<PhotoAlbumControl>();
    }
    return list->GetChildren().front().DynamicCast<PhotoAlbumControl>();
}

// The main thread's processor time, which the album's building takes: the
// driver's own threads are not the album's.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A frame of the album screen, stepped by a quarter of a second (two
// frames a page).
void DrawAlbumFrame(ControlContainer& screen)
{
    screen.Update(0.25f);
    bench::DrawScreenFrame(screen);
}

// Frames while the album's max (forward) or min button is held until the
// last (first) page stands, in main-thread seconds.
double PageThrough(ControlContainer& screen, PhotoAlbumControl& album, bool forward)
{
    const double start = ThreadSeconds();
    album.AcceptMessage(forward ? "max pressed" : "min pressed");
    const float end = forward ? 1.0f : 0.0f;
    for (int i = 0; i < 10000 && (album.IsSliding() || std::fabs(album.GetScrollValue() - end) > 0.0001f); ++i) {
        DrawAlbumFrame(screen);
    }
    album.AcceptMessage(forward ? "max not pressed" : "min not pressed");
    return ThreadSeconds() - start;
}

// Both in turn in one loop, so that the machine's load falls on both alike:
// the album built (listing, texture descriptions, the thumbnails of the
// cells it opens on decoded and uploaded) and all 200 thumbnails read and
// decoded by bare libjpeg. The album is taken down outside the time.
void BM_AlbumAgainstDecoding(benchmark::State& state)
{
    if (!Render::device.IsDeviceCreated()) {
        state.SkipWithError("no render device");
        return;
    }
    double albumSeconds = 0.0;
    double decodeSeconds = 0.0;
    // Over the benchmark's runs: the first opening of the process.
    static double firstAlbumSeconds = -1.0;
    static double firstDecodeSeconds = 0.0;
    // Paging the first opening to its last page, and (median of three)
    // again with every thumbnail decoded beforehand.
    static double firstPagingSeconds = 0.0;
    static double decodedPagingSeconds = 0.0;
    std::vector<unsigned char> rows;
    for (auto _ : state) {
        double start = ThreadSeconds();
        for (const std::string& file : thumbnailFiles) {
            if (!bench::BareJpegFile(file, rows)) {
                state.SkipWithError("decode failed");
                return;
            }
        }
        const double decoded = ThreadSeconds() - start;
        decodeSeconds += decoded;
        start = ThreadSeconds();
        HardPointer<ControlContainer> screen = BuildAlbum();
        const double built = ThreadSeconds() - start;
        albumSeconds += built;
        WeakPointer<PhotoAlbumControl> album = AlbumOf(*screen);
        if (album == NULL || static_cast<int>(album->GetItems().size()) != PHOTOS) {
            state.SkipWithError("the album does not list the photos");
            return;
        }
        // The first opening finds no memory of the thumbnails' size kept.
        if (firstAlbumSeconds < 0.0) {
            state.PauseTiming();
            firstAlbumSeconds = built;
            firstDecodeSeconds = decoded;
            // The first frames prepare the drawing itself (the fonts' sheets,
            // the driver's programs); they show only the opening's cells.
            for (int i = 0; i < 5; ++i) {
                DrawAlbumFrame(*screen);
            }
            firstPagingSeconds = PageThrough(*screen, *album, true);
            // The frames' own cost, the median of three pagings that decode
            // nothing: every thumbnail is held decoded here while the album
            // lets go of those out of view.
            std::vector<double> decodedPagings;
            for (int run = 0; run < 3; ++run) {
                PageThrough(*screen, *album, false);
                std::vector<UsingPointer<Render::Texture>> decoded;
                for (const std::unique_ptr<PhotoItem>& item : album->GetItems()) {
                    decoded.push_back(ResourceManager::GetTexture(item->thumbnailPath));
                }
                decodedPagings.push_back(PageThrough(*screen, *album, true));
            }
            std::sort(decodedPagings.begin(), decodedPagings.end());
            decodedPagingSeconds = decodedPagings[1];
            if (std::fabs(album->GetScrollValue() - 1.0f) > 0.0001f) {
                state.SkipWithError("the album did not page to its end");
                return;
            }
            state.ResumeTiming();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["album_ms"] = albumSeconds / n * 1e3;
    state.counters["bare_jpeg_ms"] = decodeSeconds / n * 1e3;
    state.counters["album_x"] = albumSeconds / decodeSeconds;
    state.counters["first_album_ms"] = firstAlbumSeconds * 1e3;
    state.counters["first_album_x"] = firstAlbumSeconds / firstDecodeSeconds;
    state.counters["first_paging_ms"] = firstPagingSeconds * 1e3;
    state.counters["decoded_paging_ms"] = decodedPagingSeconds * 1e3;
    state.counters["first_whole_x"] =
        (firstAlbumSeconds + firstPagingSeconds - decodedPagingSeconds) / firstDecodeSeconds;
}

long long TextureBytesInUse()
{
    return -static_cast<long long>(Render::device.GetAvailableTextureMemory());
}

// The album built, then its first photo clicked and zoomed until the
// preview stands: the bytes of the textures it added against the
// thumbnails' bytes plus three photos'.
void BM_AlbumZoomTextureBytes(benchmark::State& state)
{
    if (!Render::device.IsDeviceCreated()) {
        state.SkipWithError("no render device");
        return;
    }
    const long long thumbnailBytes = static_cast<long long>(PHOTOS) * Render::Thumbnail::Columns(PHOTO_WIDTH) *
                                     Render::Thumbnail::Rows(PHOTO_HEIGHT) * 4;
    const long long limit = thumbnailBytes + 3LL * PHOTO_WIDTH * PHOTO_HEIGHT * 4;
    long long built = 0;
    long long zoomed = 0;
    for (auto _ : state) {
        const long long before = TextureBytesInUse();
        HardPointer<ControlContainer> screen = BuildAlbum();
        built = TextureBytesInUse() - before;
        WeakPointer<PhotoAlbumControl> album = AlbumOf(*screen);
        screen->OnMouseMove(150, 460);
        screen->OnMouseDown(150, 460);
        screen->OnMouseUp(150, 460);
        for (int i = 0; i < 200 && album->GetState() != PhotoAlbumControl::PREVIEW; ++i) {
            screen->Update(0.05f);
        }
        if (album->GetState() != PhotoAlbumControl::PREVIEW) {
            state.SkipWithError("the click did not zoom");
            return;
        }
        screen->Update(0.05f);
        zoomed = TextureBytesInUse() - before;
    }
    state.counters["thumbnails_MB"] = static_cast<double>(built) / (1 << 20);
    state.counters["zoomed_MB"] = static_cast<double>(zoomed) / (1 << 20);
    state.counters["limit_MB"] = static_cast<double>(limit) / (1 << 20);
    state.counters["zoomed_of_limit"] = static_cast<double>(zoomed) / static_cast<double>(limit);
}

BENCHMARK(BM_LoaderPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoaderJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceTextures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlbumAgainstDecoding)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_AlbumZoomTextureBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnHeadlessDevice(
        argc, argv, "the images benchmark",
        [] {
            MakePictures();
            return MakeAlbum();
        },
        [] {
            ReleaseAlbum();
            RemovePictures();
        });
}
