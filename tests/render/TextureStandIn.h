#pragma once

#include "render/Texture.h"

#include <string>
#include <vector>

namespace resource_test {

// A texture that records what is asked of it: its use count, the points of
// its hit tests (answering opaque everywhere, transparent nowhere) and its
// draws as text.
class TextureStandIn : public Render::Texture {
public:
    explicit TextureStandIn(int width = 256, int height = 128) : _width(width), _height(height) {}

    // A public counter the tests read to see whether a wrapper holds its base at the moment;
    // nothing keeps it from going negative.
    void AddReference() override { ++references; }
    void RemoveReference() override { --references; }
    void Load() override {}
    void Unload() override {}
    Rect GetRectangle() const override { return Rect(0, 0, _width, _height); }

    // Only the first texture coordinate pair is kept, and zeros fill the rest of the record.
    void DrawTriangle(float, float, float, float, float, float, float tx1, float ty1, float, float, float,
        float) override
    {
        Record("triangle", tx1, ty1, 0, 0);
    }
    void DrawColoredQuad(float, float, const Color&, float, float, const Color&, float, float, const Color&, float,
        float, const Color&, float xStart, float xEnd, float yStart, float yEnd) override
    {
        Record("coloredQuad", xStart, xEnd, yStart, yEnd);
    }
    void DrawQuad(float, float, float, float, float, float, float, float, float xStart, float xEnd, float yStart,
        float yEnd) override
    {
        Record("quad", xStart, xEnd, yStart, yEnd);
    }
    void DrawRect(float, float, float, float, float xStart, float xEnd, float yStart, float yEnd) override
    {
        Record("rect", xStart, xEnd, yStart, yEnd);
    }
    void DrawRect(const Rect&, float xStart, float xEnd, float yStart, float yEnd) override
    {
        Record("rect", xStart, xEnd, yStart, yEnd);
    }
    void Draw(float x, float y) override { Record("draw", x, y, 0, 0); }
    void Draw(int x, int y) override { Record("draw", static_cast<float>(x), static_cast<float>(y), 0, 0); }
    void DrawSilhouette(const Rect&, float xStart, float xEnd, float yStart, float yEnd) override
    {
        Record("silhouette", xStart, xEnd, yStart, yEnd);
    }
    void DrawSilhouette(int x, int y) override
    {
        Record("silhouette", static_cast<float>(x), static_cast<float>(y), 0, 0);
    }
    // Batch markers are stored bare, without numbers, so a test can check where they fall among
    // the draws.
    void BeginBatch() override { draws.push_back("batch"); }
    void BeginSilhouetteBatch() override { draws.push_back("silhouetteBatch"); }
    void EndBatch() override { draws.push_back("endBatch"); }

    // Both hit tests log the point they were asked about, so a test can see whether the wrapper
    // asked the base, and with which mapped point.
    bool IsPointOpaque(const Point& p) const override
    {
        queries.push_back(p);
        return true;
    }
    bool IsTransparentAt(const Point& p) const override
    {
        queries.push_back(p);
        return false;
    }

    int references = 0;
    std::vector<std::string> draws;
    // Mutable because the const hit tests fill it.
    mutable std::vector<Point> queries;

private:
    // Each entry is the name followed by four std::to_string numbers with six decimals each, so
    // 0.25 becomes 0.250000 and tests compare exact strings.
    void Record(const char* what, float a, float b, float c, float d)
    {
        draws.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(c) + " " + std::to_string(d));
    }

    int _width;
    int _height;
};

} // namespace resource_test
