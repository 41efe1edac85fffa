// Scene lists and subtitles: scenes one after the other through black, the
// end notice, "stop" and "skip", the subtitle blocks' timing and speech, and
// the wrapping of subtitle lines.
#include "SceneTestSupport.h"

#include "ReportedChecks.h"
#include "Utilites/Int.h"
#include "Utilites/Utf8.h"
#include "controls/MessageServer.h"
#include "scenes/MovieTextControl.h"
#include "storage/PermanentStorage.h"
#include "Utilites/FileUtils.h"

#include <gtest/gtest.h>

namespace scenes_test {

namespace {

ObjectSetup Named(const std::string& id)
{
    ObjectSetup desc;
    desc.id = id;
    desc.attributes = "resId=\"white\"";
    return desc;
}

// Steps of 0.05 s until the end notice came or the bound was reached; the
// id of the scene's first object at each step where it changed.
std::vector<std::string> PlayThrough(SceneTest& test, MoviesControl& movies, controls_test::TestReceiver& ends,
    const std::function<void(float)>& atTime = nullptr)
{
    std::vector<std::string> seen;
    float time = 0.0f;
    for (int step = 0; step < 400 && ends._received.empty(); ++step) {
        movies.Update(0.05f);
        MessageServer::DeliverPostedMessages();
        time += 0.05f;
        if (movies.IsPlaying() && !movies.GetObjects().empty()) {
            const std::string& id = movies.GetObjects().front()->GetId();
            if (seen.empty() || seen.back() != id) {
                seen.push_back(id);
            }
        }
        if (atTime) {
            atTime(time);
        }
    }
    (void)test;
    return seen;
}

} // namespace

class MoviesTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            WriteFile("s" + Int::ToString(i) + ".xml", MovieXml(0.5f, 11, {Named("s" + Int::ToString(i))}));
        }
        WriteFile("list.xml", "<scenes><scene path=\"s0.xml\"/><scene path=\"s1.xml\"/><scene path=\"s2.xml\"/>"
                              "</scenes>");
        // No subtitles for these scenes.
        utils::CreateDirectories(_folder + "local/en/clips/");
        WriteFile("local/en/clips/textsTiming.xml", "<sceneTextPack/>");
        _movies = MakeMovies();
        _receiver.reset(new controls_test::TestReceiver("Ends"));
    }

    void TearDown() override
    {
        _movies = HardPointer<MoviesControl>();
        _receiver.reset();
        SceneTest::TearDown();
    }

    HardPointer<MoviesControl> _movies;
    std::unique_ptr<controls_test::TestReceiver> _receiver;
};

TEST_F(MoviesTest, AListPlaysItsScenesInOrderThenPostsItsMessageOnce)
{
    _movies->AcceptMessage("play list.xml");
    std::vector<float> fades;
    const std::vector<std::string> seen = PlayThrough(*this, *_movies, *_receiver, [&](float) {
        fades.push_back(_movies->GetFade());
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"s0", "s1", "s2"}));
    EXPECT_EQ(_receiver->_received, std::vector<std::string>{"done"});
    PlayThrough(*this, *_movies, *_receiver);
    EXPECT_EQ(_receiver->_received.size(), 1u) << "once";
    EXPECT_FLOAT_EQ(fades.front(), 1.0f) << "black while the first scene loads";
    EXPECT_EQ(std::count(fades.begin(), fades.end(), 0.0f) > 0, true);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MoviesTest, StopGoesOnWithTheNextSceneAndSkipEndsTheList)
{
    for (const char* message : {"stop", "skip"}) {
        _receiver->_received.clear();
        _movies = MakeMovies();
        _movies->AcceptMessage("play list.xml");
        bool sent = false;
        const std::vector<std::string> seen = PlayThrough(*this, *_movies, *_receiver, [&](float) {
            if (!sent && _movies->IsPlaying() && _movies->GetObjects().front()->GetId() == "s1") {
                _movies->AcceptMessage(message);
                sent = true;
            }
        });
        const bool skip = std::string(message) == "skip";
        EXPECT_EQ(seen, skip ? (std::vector<std::string>{"s0", "s1"}) : (std::vector<std::string>{"s0", "s1", "s2"}))
            << message;
        EXPECT_EQ(_receiver->_received, std::vector<std::string>{"done"}) << message;
        EXPECT_EQ(_movies->GetSceneIndex(), skip ? -1 : 3) << message;
    }
}

// A scene of the list that cannot be read is reported and skipped; a file of
// another root is reported and plays nothing.
TEST_F(MoviesTest, BadListsAreReportedAndSkipped)
{
    WriteFile("holes.xml", "<scenes><scene path=\"missing.xml\"/><scene path=\"s2.xml\"/>"
                           "<scene path=\"list.xml\"/></scenes>");
    _movies->AcceptMessage("play holes.xml");
    const std::vector<std::string> seen = PlayThrough(*this, *_movies, *_receiver);
    EXPECT_EQ(seen, std::vector<std::string>{"s2"});
    EXPECT_EQ(_receiver->_received, std::vector<std::string>{"done"});
    EXPECT_TRUE(checks::Logged("Scene 'missing.xml' skipped"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: root->GetName() == \"movie\""));

    testing_support::ClearLog();
    WriteFile("foo.xml", "<foo><bar/></foo>");
    WriteFile("empty.xml", "<scenes/>");
    for (const char* file : {"foo.xml", "empty.xml"}) {
        _movies->AcceptMessage(std::string("play ") + file);
        Run(*_movies, 5, 0.05f);
    }
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _scenes.size() > 0"));
}

// Subtitles are picked by the title and the scene's number in the list; the
// title is the string resource of its id.
TEST_F(MoviesTest, SubtitlesOfTheCurrentScene)
{
    WriteFile("local/en/clips/textsTiming.xml",
        "<sceneTextPack>"
        "<MovieTextControl movieName=\"t\" sceneNum=\"1\"><position x=\"0\" y=\"110\"/>"
        "<div startTime=\"0\" hideTime=\"5\" fontName=\"Sub\"><line>ABC</line></div></MovieTextControl>"
        "<MovieTextControl movieName=\"other\" sceneNum=\"0\">"
        "<div startTime=\"0\" hideTime=\"5\" fontName=\"Sub\"><line>X</line></div></MovieTextControl>"
        "</sceneTextPack>");
    _movies->AcceptMessage("title t");
    _movies->AcceptMessage("play list.xml");
    std::vector<std::string> withSubtitles;
    PlayThrough(*this, *_movies, *_receiver, [&](float) {
        if (_movies->GetSubtitles() != nullptr && _movies->IsPlaying()) {
            const std::string& id = _movies->GetObjects().front()->GetId();
            if (withSubtitles.empty() || withSubtitles.back() != id) {
                withSubtitles.push_back(id);
            }
        }
    });
    EXPECT_EQ(withSubtitles, std::vector<std::string>{"s1"});
    EXPECT_TRUE(checks::LoggedReport("Error: String resource 't' not found"));
}

// The frame: the scene, then the black overlay at its fade, the letterbox's
// orange lines, the title.
TEST_F(MoviesTest, TheLetterboxAndTheFade)
{
    _movies->AcceptMessage("play list.xml");
    Run(*_movies, 1, 0.05f);
    DrawFrame(*_movies);
    EXPECT_EQ(ReadPixelAt(400, 300), (Rgb{0, 0, 0})) << "black while fading in";
    Run(*_movies, 6, 0.05f);
    DrawFrame(*_movies);
    EXPECT_EQ(ReadPixelAt(400, 300), (Rgb{0, 0, 255})) << "the scene";
    for (int y : {110, 111, 553, 554}) {
        EXPECT_EQ(ReadPixelAt(400, y), (Rgb{0xF5, 0xA4, 0x07})) << y;
    }
    for (int y : {109, 112, 552, 555}) {
        EXPECT_EQ(ReadPixelAt(400, y), y == 112 || y == 552 ? (Rgb{0, 0, 255}) : (Rgb{0, 0, 0})) << y;
    }
}

namespace {

HardPointer<MovieTextControl> Subtitles(SceneTest& test, const std::string& divs)
{
    (void)test;
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("texts.xml",
        "<MovieTextControl movieName=\"m\" sceneNum=\"0\"><position x=\"0\" y=\"110\"/>" + divs +
        "</MovieTextControl>");
    HardPointer<MovieTextControl> control(new MovieTextControl(WeakPointer<Control>(), document->GetRoot()));
    document->GetRoot()->VisitAll();
    return control;
}

} // namespace

// A block from 2 to 5 s fades in over the 0.4 s before its start and out over
// the 0.4 s before its end; then the next block is current.
TEST_F(SceneTest, SubtitleBlocksFadeInAndOut)
{
    HardPointer<MovieTextControl> control = Subtitles(*this,
        "<div startTime=\"2\" hideTime=\"5\" fontName=\"Sub\"><line>AB</line></div>"
        "<div startTime=\"6\" hideTime=\"8\" fontName=\"Sub\"><line>CD</line></div>");
    const struct {
        float time;
        float alpha;
        std::size_t current;
    } expected[] = {{1.5f, 0.0f, 0}, {1.6f, 0.0f, 0}, {1.8f, 0.5f, 0}, {2.0f, 1.0f, 0}, {3.0f, 1.0f, 0},
        {4.5f, 1.0f, 0}, {4.8f, 0.5f, 0}, {5.0f, 0.0f, 0}, {5.1f, 0.0f, 1}, {5.8f, 0.5f, 1}};
    float clock = 0.0f;
    for (const auto& e : expected) {
        control->Update(e.time - clock);
        clock = e.time;
        EXPECT_NEAR(control->GetAlpha(), e.alpha, 1e-3f) << e.time;
        EXPECT_EQ(control->GetCurrent(), e.current) << e.time;
    }
    control->Update(0.1f);
    BeginFrame();
    control->Draw();
    EndFrame();
    // "CD" at three quarters, centred on 400 half way up the 110-unit bar:
    // 16 x 10 units.
    EXPECT_NEAR(ReadPixelAt(396, 55).r, 191, 2);
    EXPECT_EQ(ReadPixelAt(396, 62).r, 0);
    EXPECT_EQ(ReadPixelAt(410, 55).r, 0);
}

// Speech starts when the clock crosses a block's start: never for a first
// block at 0, at once for a next block whose start has passed.
TEST_F(SceneTest, SubtitleSpeech)
{
    HardPointer<MovieTextControl> control = Subtitles(*this,
        "<div startTime=\"0\" hideTime=\"1\" fontName=\"Sub\" speech=\"speech\"><line>AB</line></div>"
        "<div startTime=\"1\" hideTime=\"2\" fontName=\"Sub\" speech=\"speech\"><line>AB</line></div>"
        "<div startTime=\"2.5\" hideTime=\"3\" fontName=\"Sub\" speech=\"speech\"><line>AB</line></div>");
    control->Update(0.5f);
    EXPECT_EQ(_sound->CountCalls("Play sound/speech.wav"), 0) << "the first block at 0";
    control->Update(0.6f);
    EXPECT_EQ(_sound->CountCalls("Play sound/speech.wav"), 1) << "the next block, its start passed";
    control->Update(0.5f);
    control->Update(0.6f);
    EXPECT_EQ(_sound->CountCalls("Play sound/speech.wav"), 1);
    control->Update(0.4f);
    EXPECT_EQ(_sound->CountCalls("Play sound/speech.wav"), 2) << "crossing 2.5";
}

namespace {

std::string Plain(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "|";
    }
    return text;
}

} // namespace

// Word wrap at 60 units in the 8-unit blocks of "Sub": a span cut by a break
// is closed at the line's end and opened again on the next line; controls
// act as spaces; a first word too wide stands alone with every letter.
TEST_F(SceneTest, SubtitleWordWrap)
{
    const std::string span = "{span fontName='Big'}";
    // Blanks of "Sub" are 2 units, of "Big" 5.
    EXPECT_EQ(Plain(MovieTextDiv::WrapWords(40, "Sub", 1.0f, "AB CD EF")), "AB CD|EF|");
    EXPECT_EQ(Plain(MovieTextDiv::WrapWords(40, "Sub", 1.0f, "AB\tCD\nEF")), "AB CD|EF|");
    EXPECT_EQ(Plain(MovieTextDiv::WrapWords(40, "Sub", 1.0f, "AB " + span + "CD EF GH{/span} AB")),
        "AB " + span + " CD{/span}|" + span + "EF GH{/span} |AB|");
    EXPECT_EQ(Plain(MovieTextDiv::WrapWords(30, "Sub", 1.0f, "AB " + span + "CD EF{/span} GH")),
        "AB |" + span + "CD{/span}|" + span + "EF{/span} |GH|") << "the span's last word moved on keeps its span";
    EXPECT_EQ(Plain(MovieTextDiv::WrapWords(60, "Sub", 1.0f, "ABCDEFGHIJ KL")), "ABCDEFGHIJ|KL|");
    EXPECT_EQ(testing_support::ReadLog(), "");

    EXPECT_EQ(Plain(MovieTextDiv::WrapWords(60, "Sub", 1.0f, "AB {span fontName='Big'}CD")),
        "AB " + span + " CD{/span}|");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: !inSpan"));
    testing_support::ClearLog();
    MovieTextDiv::WrapWords(60, "Sub", 1.0f, "AB {span fontName='Big' CD");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: closeBrace != std::string::npos"));
}

// Character wrap takes whole UTF-8 characters, spaces included, and drops
// nothing.
TEST_F(SceneTest, SubtitleCharacterWrap)
{
    const std::string text = "AБB ГCДD ЁEЖ";
    const std::vector<std::string> lines = MovieTextDiv::WrapCharacters(20, "Sub", 1.0f, text);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        std::size_t i = 0;
        while (i < line.size()) {
            EXPECT_NE(utils::Utf8_ReadChar(line, i), 0) << line;
        }
        joined += line;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST(SpanAttributesTest, NamesAndQuotedValues)
{
    const std::map<std::string, std::string> expected = {{"fontName", "Big"}, {"fontScale", "0.5"}};
    EXPECT_EQ(MovieTextDiv::ParseSpanAttributes(" fontName='Big' fontScale=\"0.5\""), expected);
    EXPECT_EQ(MovieTextDiv::ParseSpanAttributes(""), (std::map<std::string, std::string>{}));
    EXPECT_EQ(checks::FirstFailure([] { MovieTextDiv::ParseSpanAttributes(" a='1' a='2'"); }),
        "Assertion failed: map.find(attributeName) == map.end()");
    EXPECT_EQ(checks::FirstFailure([] { MovieTextDiv::ParseSpanAttributes(" a=1"); }),
        "Assertion failed: *i == '\\'' || *i == '\"'");
    EXPECT_EQ(checks::FirstFailure([] { MovieTextDiv::ParseSpanAttributes(" a='1"); }),
        "Assertion failed: i != attributes.end()");
}

} // namespace scenes_test
