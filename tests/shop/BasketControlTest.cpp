// The sell basket in a control tree built from a UI file, with a lid of
// plain pictures: the lid frames, hovering (sound, the question to the tank,
// the icon under the mouse), the drop held still and flown in, the help
// window, the front picture, the tank told whenever the icon goes, and the
// broken orders and lids that are refused or reported.

#include "WidgetsTestSupport.h"

#include "Utilites/Int.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/Animation.h"
#include "render/ResourceManager.h"
#include "shop/BasketControl.h"
#include "shop/ShopClasses.h"

#include <memory>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

using Lines = std::vector<std::string>;

// Frames that are textures of the resource manager, by id, held while the
// animation is in use (as the game's frame animations hold theirs).
class PictureAnimation : public Render::Animation {
public:
    explicit PictureAnimation(std::vector<std::string> ids) : _ids(std::move(ids)) {}

    void BeginUse() override
    {
        for (const std::string& id : _ids) {
            _frames.push_back(ResourceManager::GetTexture(id));
        }
    }
    void EndUse() override { _frames.clear(); }
    UsingPointer<Render::Texture> GetFrame(int index) override
    {
        if (index < 0 || index >= static_cast<int>(_frames.size())) {
            ADD_FAILURE() << "frame " << index;
            return UsingPointer<Render::Texture>();
        }
        return _frames[static_cast<std::size_t>(index)];
    }
    int GetFrameCount() override { return static_cast<int>(_ids.size()); }

private:
    std::vector<std::string> _ids;
    std::vector<UsingPointer<Render::Texture>> _frames;
};

// The basket at (500, 100): its back 60 x 40, the fronts 60 x 20 over the
// back's lower half, the lid above the back: closed a strip of 10, open
// 60 high. The flight of one second drops the icon into the front's middle.
std::string BasketScreen(const std::string& lid = "lid", const std::string& siblings = "")
{
    return "<ControlContainer><FixedChildrenListControl><BasketControl><position x='500' y='100'/>"
           "<messageReceiver name='Sell target'/><animation animationId='" +
           lid +
           "' x='0' y='40' time='0.2'/>"
           "<textures backId='back' sellFrontId='sell' cancelFrontId='cancel'/>"
           "<placing wholeTime='1' range='0.6'><key time='0.5' x='20' y='6' size='1'/>"
           "<key time='1' x='24' y='4' size='0.5'/></placing>"
           "<help templateCancelName='CancelHelp' templateSellName='SellHelp'/></BasketControl>" +
           siblings + "</FixedChildrenListControl></ControlContainer>";
}

const Point ON_BACK(530, 130);
// On the open lid only.
const Point ON_OPEN_LID(530, 170);
const Point AWAY(200, 400);

class BasketControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        AddTexture("back", Solid(60, 40, GREY));
        AddTexture("sell", Solid(60, 20, RED));
        AddTexture("cancel", Solid(60, 20, GREEN));
        AddTexture("fern_icon", Solid(20, 20, BLUE));
        AddTexture("lid_closed", Solid(60, 10, WHITE));
        AddTexture("lid_open", Solid(60, 60, WHITE));
        AddLid("lid", 31);
        AddLid("short_lid", 20);
        TemplateLib::RegisterTemplate("SellHelp", Element("<RecordingControl name='sell help'/>"));
        TemplateLib::RegisterTemplate("CancelHelp", Element("<RecordingControl name='cancel help'/>"));
        Sound::GetSoundSystem().LoadSample("basket_open", "basket_open.wav", 4);
        _tank.reset(new TestReceiver("Aquarium bottom"));
        _tank->_answer = "fern_icon";
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _container = nullptr;
        _tank.reset();
        WidgetsTest::TearDown();
    }

    // A lid of n frames: closed, opening, and open from frame 30 (or the
    // last one of a shorter lid).
    static void AddLid(const std::string& id, int frames)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < frames; ++i) {
            ids.push_back(i == 0 ? "lid_closed" : i >= std::min(30, frames - 1) ? "lid_open" : "lid_closed");
        }
        ResourceManager::AddAnimation(id, HardPointer<Render::Animation>(new PictureAnimation(ids)));
    }

    BasketControl& Show(const std::string& screen = BasketScreen())
    {
        Load(screen);
        return *Child<BasketControl>(0);
    }

    void MoveTo(const Point& at) { Move(at.x, at.y); }

    // What the tank was told or asked since the last call.
    Lines Told()
    {
        Lines told;
        told.swap(_tank->_received);
        return told;
    }

    // The colour drawn at the point, after an update of dt when dt > 0.
    std::uint32_t DrawnAt(const Point& at, float dt = 0.0f)
    {
        if (dt > 0.0f) {
            Update(dt);
        }
        BeginFrame();
        _container->Draw();
        const std::uint32_t pixel = Pixel(at.x, at.y);
        EndFrame();
        return pixel;
    }

    std::unique_ptr<TestReceiver> _tank;
};

const std::uint32_t ICON = 0x0000FFu;
const std::uint32_t SELL_FRONT = 0xFF0000u;

// The lid's frame follows its opening: the first frame closed, the last
// only when fully open, the ones between spread over the movement.
TEST_F(BasketControlTest, LidFrames)
{
    struct Case {
        float lid;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 31, 0}, {0.5f, 31, 15}, {0.99f, 31, 29}, {1.0f, 31, 30}, {0.01f, 31, 1}, {0.5f, 20, 10},
        {1.0f, 20, 19}, {0.5f, 2, 1}, {1.0f, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BasketControl::LidFrame(c.lid, c.frames), c.expected) << c.lid << " of " << c.frames;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_EQ(BasketControl::LidFrame(0.5f, 1), 0);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: frameCount >= 2"));
}

// Over the basket the lid opens and the held item's icon follows the mouse;
// the open lid counts as basket once the mouse is over it; leaving tells
// the tank and the lid closes. Without a held item the lid opens all the
// same, with nothing under the mouse.
TEST_F(BasketControlTest, HoveringOpensTheLidAndShowsTheIcon)
{
    BasketControl& basket = Show();
    MoveTo(ON_OPEN_LID);
    EXPECT_FALSE(basket.IsOver()) << "the closed lid is not there";
    MoveTo(ON_BACK);
    EXPECT_TRUE(basket.IsOver());
    EXPECT_EQ(Told(), Lines{"? iconTextureId"});
    EXPECT_EQ(CountPlays("basket_open"), 1);
    EXPECT_EQ(DrawnAt(ON_BACK, 0.1f), ICON);
    EXPECT_FLOAT_EQ(basket.GetLid(), 0.5f);
    MoveTo(ON_OPEN_LID);
    EXPECT_TRUE(basket.IsOver()) << "on the open lid";
    EXPECT_EQ(DrawnAt(ON_OPEN_LID, 0.2f), ICON);
    EXPECT_FLOAT_EQ(basket.GetLid(), 1.0f);
    MoveTo(AWAY);
    EXPECT_EQ(Told(), Lines{"basket out"});
    EXPECT_FALSE(basket.HasIcon());
    Update(0.1f);
    EXPECT_FLOAT_EQ(basket.GetLid(), 0.5f);
    EXPECT_EQ(CountPlays("basket_open"), 1);

    _tank->_answer = "";
    MoveTo(ON_BACK);
    EXPECT_FALSE(basket.HasIcon());
    EXPECT_EQ(DrawnAt(ON_BACK, 0.1f), 0x808080u) << "the back, no icon";
    EXPECT_FLOAT_EQ(basket.GetLid(), 1.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// While the tank holds the mouse (an item dragged), the basket takes the
// moves over it for itself.
TEST_F(BasketControlTest, ACapturedMoveOverTheBasketIsTheBaskets)
{
    BasketControl& basket = Show(BasketScreen("lid", "<RecordingControl name='tank' capture='true'/>"));
    Press(300, 300);
    MoveTo(ON_BACK);
    EXPECT_TRUE(basket.IsOver());
    EXPECT_EQ(controls_test::JournalOf("move").back(), "tank 530,130 captured handled");
    MoveTo(AWAY);
    EXPECT_FALSE(basket.IsOver());
    EXPECT_EQ(Told(), (Lines{"? iconTextureId", "basket out"}));
    Release(AWAY.x, AWAY.y);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A drop: the icon is held still where it was let go (the tank hears that
// it no longer holds anything over the basket), the lid stays open; then it
// flies in, over the front for the first 0.6 s and behind it after, and at
// 1 s it is gone and the lid closes.
TEST_F(BasketControlTest, ADropIsHeldStillAndFlownIn)
{
    BasketControl& basket = Show();
    MoveTo(Point(520, 115));
    Update(0.3f);
    Told();
    MessageServer::SendMessage("Sell target", "freeze");
    EXPECT_EQ(Told(), Lines{"basket out"});
    MoveTo(AWAY);
    EXPECT_EQ(Told(), Lines{}) << "said once";
    EXPECT_TRUE(basket.IsFrozen());
    EXPECT_EQ(DrawnAt(Point(520, 115), 0.5f), ICON) << "where it was let go";
    EXPECT_FLOAT_EQ(basket.GetLid(), 1.0f) << "open while frozen";

    MessageServer::SendMessage("Sell target", "play animation then");
    EXPECT_FALSE(basket.IsFrozen());
    EXPECT_TRUE(basket.IsFlying());
    Update(0.5f);
    // Half-way the icon's corner is at (20, 6) from the basket, full size.
    EXPECT_EQ(DrawnAt(Point(525, 111)), ICON) << "over the front";
    EXPECT_FLOAT_EQ(basket.GetLid(), 1.0f);
    EXPECT_EQ(DrawnAt(Point(527, 107), 0.2f), SELL_FRONT) << "past the range, behind the front";
    Update(0.31f);
    EXPECT_FALSE(basket.IsFlying());
    Update(0.1f);
    EXPECT_FLOAT_EQ(basket.GetLid(), 0.5f) << "closing";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// "unfreeze" lets the icon go without a flight; the lid stays open while
// the mouse is over the basket and closes otherwise. Entering while an icon
// is frozen asks the tank but plays no sound.
TEST_F(BasketControlTest, UnfreezeLetsTheIconGo)
{
    for (bool stayOver : {true, false}) {
        BasketControl& basket = Show();
        MoveTo(ON_BACK);
        MessageServer::SendMessage("Sell target", "freeze");
        MoveTo(AWAY);
        if (stayOver) {
            MoveTo(ON_BACK);
        }
        EXPECT_EQ(CountPlays("basket_open"), 1) << "no sound while frozen";
        MessageServer::SendMessage("Sell target", "unfreeze");
        EXPECT_FALSE(basket.IsFrozen());
        EXPECT_FALSE(basket.IsFlying());
        Update(0.3f);
        EXPECT_FLOAT_EQ(basket.GetLid(), stayOver ? 1.0f : 0.0f) << stayOver;
        _sound->calls.clear();
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The front follows the last mode; the help window is the basket's child,
// one at a time, drawn and updated with it.
TEST_F(BasketControlTest, ModeAndHelp)
{
    BasketControl& basket = Show();
    MessageServer::SendMessage("Sell target", "mode cancel");
    EXPECT_EQ(DrawnAt(Point(510, 105)), 0x00FF00u);
    MessageServer::SendMessage("Sell target", "mode sell");
    EXPECT_EQ(DrawnAt(Point(510, 105)), SELL_FRONT);

    MessageServer::SendMessage("Sell target", "show help sell");
    MessageServer::SendMessage("Sell target", "show help sell");
    controls_test::Journal().clear();
    DrawnAt(ON_BACK, 0.1f);
    EXPECT_EQ(controls_test::Journal(), (Lines{"sell help update 0.1", "sell help draw"})) << "one help";
    MessageServer::SendMessage("Sell target", "show help cancel");
    controls_test::Journal().clear();
    DrawnAt(ON_BACK, 0.1f);
    EXPECT_EQ(controls_test::Journal(), (Lines{"cancel help update 0.1", "cancel help draw"})) << "replaced";
    MessageServer::SendMessage("Sell target", "hide help");
    EXPECT_FALSE(basket.HasHelp());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The tank hears "basket out" whenever the icon goes: when the basket
// moves away from under a still mouse and when the basket is destroyed.
TEST_F(BasketControlTest, TheTankHearsWhenTheIconGoes)
{
    BasketControl& basket = Show();
    MoveTo(ON_BACK);
    Told();
    basket.SetScreenPos(Point(600, 300));
    Update(0.05f);
    EXPECT_FALSE(basket.IsOver());
    EXPECT_EQ(Told(), Lines{"basket out"}) << "moved away";

    MoveTo(Point(630, 330));
    Told();
    _container = nullptr;
    EXPECT_EQ(Told(), Lines{"basket out"}) << "destroyed";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Orders against the basket's state are reported and refused: nothing
// frozen, nothing flies. The tank's order for a bought item given back,
// "freeze" then "play animation then", is the one that works.
TEST_F(BasketControlTest, BrokenOrdersAreRefused)
{
    struct Case {
        Lines orders;
        const char* report;
    };
    const Case cases[] = {
        {{"play animation then"}, "Assertion failed: _frozenTexture != NULL"},
        {{"freeze"}, "Assertion failed: _iconTexture != NULL"},
        {{"unfreeze"}, "Assertion failed: _frozenTexture != NULL"},
        {{"mode buy"}, "Assertion failed: false"},
        {{"freeze", "play animation then", "play animation then"}, "Assertion failed: _frozenTexture != NULL"},
    };
    for (const Case& c : cases) {
        BasketControl& basket = Show();
        if (c.orders.size() > 1) {
            MoveTo(ON_BACK);
        }
        testing_support::ClearLog();
        for (const std::string& order : c.orders) {
            MessageServer::SendMessage("Sell target", order);
        }
        EXPECT_TRUE(checks::LoggedReport(c.report)) << c.orders.back() << "\n" << testing_support::ReadLog();
        EXPECT_EQ(basket.IsFlying(), c.orders.size() > 1) << c.orders.back();
        EXPECT_FALSE(basket.IsFrozen());
        DrawnAt(ON_BACK, 1.5f);
    }
}

// A lid shorter than 31 frames is reported once; its last frame stands for
// the open lid.
TEST_F(BasketControlTest, AShortLidIsReported)
{
    BasketControl& basket = Show(BasketScreen("short_lid"));
    EXPECT_TRUE(checks::Logged("the lid 'short_lid' has 20 frames, fewer than 31"));
    testing_support::ClearLog();
    MoveTo(ON_BACK);
    Update(0.3f);
    MoveTo(ON_OPEN_LID);
    EXPECT_TRUE(basket.IsOver()) << "the last frame is the open lid";
    EXPECT_EQ(DrawnAt(Point(530, 195)), 0xFFFFFFu);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
