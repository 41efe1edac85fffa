// The album's thumbnail of a photo: reading the 800 x 600 JPEG, the weighted
// 6 x 6 reduction to 133 x 100 and the crash-safe JPEG write, against
// reading the same picture and writing it back whole with the image
// routines alone (the cost of the photo's own file). Both on the headless
// device, where the photo is taken.

#include "HeadlessDevice.h"
#include "Utilites/HostServices.h"
#include "platform/MessageBox.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/Thumbnail.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

const int WIDTH = 800;
const int HEIGHT = 600;

std::string folder;
std::string picture;

// A screen-like picture: smooth bands with some grain.
void Paint()
{
    unsigned noise = 2166136261u;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            noise = noise * 1664525u + 1013904223u;
            unsigned char* p = SharedPixelBuffer + (static_cast<std::size_t>(y) * WIDTH + x) * 4;
            const int grain = (noise >> 28) & 7;
            p[0] = static_cast<unsigned char>(x / 4 + grain);
            p[1] = static_cast<unsigned char>((x + y) / 6 + grain);
            p[2] = static_cast<unsigned char>(y / 3 + grain);
            p[3] = 255;
        }
    }
}

bool SetUp()
{
    char pattern[] = "/tmp/bench-thumbnail-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) {
        return false;
    }
    folder = made;
    Core::SetDataFolder(folder + "/");
    platform::SetMessageBoxesLogOnly(true);
    picture = folder + "/photo.jpg";
    Paint();
    return ImageLoader::WriteJpeg(picture, SharedPixelBuffer, WIDTH, HEIGHT, 92);
}

void TearDown()
{
    for (const char* name : {"/photo.jpg", "/photo_small.jpg", "/copy.jpg"}) {
        std::remove((folder + name).c_str());
    }
    ::rmdir(folder.c_str());
}

void BM_Thumbnail(benchmark::State& state)
{
    const std::string thumbnail = folder + "/photo_small.jpg";
    for (auto _ : state) {
        // A thumbnail is written once: each round writes a new one.
        std::remove(thumbnail.c_str());
        if (!Render::Thumbnail::Write(picture, thumbnail)) {
            state.SkipWithError("thumbnail not written");
            return;
        }
    }
}

void BM_ReadAndWritePicture(benchmark::State& state)
{
    const std::string copy = folder + "/copy.jpg";
    for (auto _ : state) {
        ImageBuffer loaded;
        if (!loaded.Load(picture) ||
            !ImageLoader::WriteJpeg(copy, SharedPixelBuffer, loaded.width, loaded.height, 92)) {
            state.SkipWithError("picture not copied");
            return;
        }
    }
}

BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWritePicture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunOnHeadlessDevice(argc, argv, "the thumbnail pictures", SetUp, TearDown);
}
