/*
 * Shows the active player's screenshots from the data folder's screenshots folder as a grid of
 * framed thumbnails that scrolls by columns. It zooms a clicked thumbnail into a picture preview
 * that scrolls one picture at a time, and deletes photos with a short animation. The constructor
 * reads the layout, lists and registers the files, and snaps the stored scroll value to a page.
 * Update drives the states THUMBNAILS, ZOOMING_IN, PREVIEW and ZOOMING_OUT, along with slides and
 * deletions. The scroll position is a per-player float shared with the slider bar; the bar and
 * both scroll buttons hear of changes through messages.
 */
#include "shop/PhotoAlbumControl.h"

#include "Utilites/Assert.h"
#include "Utilites/FileAttributesCondition.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/Timer.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/NativeTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"
#include "xml/XmlReadingScope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

// The time handed to every SmoothTextureChanger the album creates, for frames and pictures alike.
const float CHANGE_TIME = 1.0f / 7.0f;
const char* const PREVIEW_VARIABLE = "Photo album preview";
const char* const ALBUM_CONTEXT = "PhotoAlbumContext";
const char* const THUMBNAIL_ENDING = "_small.jpg";
// The length of "_small.jpg", which is cut off a thumbnail name to get its picture name.
const std::size_t THUMBNAIL_ENDING_LENGTH = 10;
const char* const DELETE_PREFIX = "Delete ";
// The length of "Delete ", which is cut off a delete message to leave the picture path.
const std::size_t DELETE_PREFIX_LENGTH = 7;
const char* const GROUP = "screenshots";
// The height of the strip at a cell's low-y edge that HitCell treats as the label and trash area.
const int LABEL_STRIP = 30;
// The height of the strip along the view area's low-y edge that IsInShrunkViewArea leaves out.
const int VIEW_BOTTOM_STRIP = 13;

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The local time of the seconds as strftime writes it with the format (at
// most 100 characters); empty when the time cannot be converted.
std::string FormatLocal(std::int64_t seconds, const std::string& format)
{
    // A seconds value that does not fit time_t, or that localtime_r cannot convert, gives empty
    // text. So does a result too long for the buffer, since strftime then returns 0.
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (static_cast<std::int64_t>(when) != seconds || ::localtime_r(&when, &local) == nullptr) {
        return std::string();
    }
    char text[101];
    const std::size_t length = std::strftime(text, sizeof(text), format.c_str(), &local);
    return std::string(text, length);
}

std::string FormatOrDefault(const char* id, const char* fallback)
{
    return ResourceManager::HasString(id) ? ResourceManager::GetString(id) : std::string(fallback);
}

// The "PictureCount_Many" text with the count in place of its first "%d":
// "%%" stands for '%', every other text is printed as written.
std::string FormatCount(const std::string& format, int count)
{
    // With "%d photos, 100%%" and 5 this gives "5 photos, 100%". "%%d" gives "%d", because the
    // pair is read first, and a second "%d" is copied unchanged.
    std::string text;
    bool countPlaced = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            text += '%';
            ++i;
        } else if (!countPlaced && format.compare(i, 2, "%d") == 0) {
            text += std::to_string(count);
            countPlaced = true;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

void FillSpline(ParamSpline& spline, float middle)
{
    spline.AddKey(0.0f, 0.0f);
    spline.AddKey(0.5f, middle);
    spline.AddKey(1.0f, 1.0f);
    spline.CalculateGradient(false);
}

// While active, the phase keeps cycling through (0, PI]. Once inactive it runs on only until it
// passes PI and then stays there, so a swing that has started finishes. For example, an inactive
// phase of 3.0 with speed 0.2 moves to 3.2 and stops; a phase of 0 stays 0.
void AdvancePhase(float& phase, float speed, bool active)
{
    if (active) {
        phase += speed;
        while (phase > Math::PI) {
            phase -= Math::PI;
        }
    } else if (phase > 0.0f && phase <= Math::PI) {
        phase += speed;
    }
}

// The room that a side of the page leaves between its frames and margins,
// in a width that no setting overflows.
long long SpareRoom(int page, int frames, int frame, int before, int after)
{
    // Worked in long long. A page of 600 with three frames of 150 and margins of 10 and 10 leaves
    // 130, which LayOutGrid splits into two gaps of 65; a negative result means the frames do not
    // fit.
    return static_cast<long long>(page) - static_cast<long long>(frames) * frame - before - after;
}

bool IsOpaque(const UsingPointer<Render::Texture>& texture, int x, int y)
{
    if (!texture) {
        return false;
    }
    const Rect r = texture->GetRectangle();
    // Points outside the texture are never opaque, and a missing texture has no opaque point.
    return x >= 0 && y >= 0 && x < r.width && y < r.height && texture->IsPointOpaque(Point(x, y));
}

} // namespace

void PhotoItem::Update(float dt)
{
    if (pictureChanger) {
        pictureChanger->Update(dt);
    }
    if (frameChanger) {
        frameChanger->Update(dt);
    }
    // Hover zones 1 and 3 swing the magnifier, and zones 2 and 4 the trash icon; the zone codes
    // come from HitCell.
    AdvancePhase(magnifierPhase, 3.5f * dt, hoverCode == 1 || hoverCode == 3);
    AdvancePhase(trashPhase, 3.0f * dt, hoverCode == 2 || hoverCode == 4);
}

PhotoAlbumControl::PhotoAlbumControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleTextureControl(parent, xe)
    , MessageReceiver(xe)
    , _speed(xe->GetFloatAttribute("speed"))
    , _acceleration(xe->GetFloatAttribute("acceleration"))
    , _scrollName(xe->GetAttributeValue("sliderBarScroll"))
{
    // The negated test also catches NaN. The speed multiplies dt in the zoom, slide and
    // preview-deletion steps.
    if (!(_speed > 0.0f)) {
        AssertionFailed("Assertion failed", "_speed > 0", __FILE__, __LINE__);
        _speed = 1.0f;
    }
    GetScrollValue();
    // The order matters. The layout sets the folder that ListPictures reads and the frame texture
    // that LoadTextures uses. The page count needs the items and the sheet height, and
    // ShowOpeningCells needs the first index that SnapScrollValue sets.
    ReadLayout(xe);
    ListPictures();
    LoadTextures();
    _pageCount = GetPageCount(static_cast<int>(_items.size()));
    SnapScrollValue();
    ShowOpeningCells();
    BuildCurves();
}

void PhotoAlbumControl::ReadLayout(const WeakPointer<XmlElement>& xe)
{
    if (WeakPointer<XmlElement> sheet = xe->FindChildElement("sheetsize")) {
        // Defaults: a 3 by 2 sheet with margins of 10, and a scroll of one whole sheet when
        // scrollItems is 0 or missing.
        _sheetw = sheet->GetIntAttributeOr("width", 3);
        _sheeth = sheet->GetIntAttributeOr("height", 2);
        _top = sheet->GetIntAttributeOr("top", 10);
        _bottom = sheet->GetIntAttributeOr("bottom", 10);
        _left = sheet->GetIntAttributeOr("left", 10);
        _right = sheet->GetIntAttributeOr("right", 10);
        _scrollItems = sheet->GetIntAttributeOr("scrollItems", 0);
    }
    if (!(_sheetw > 0 && _sheeth > 0)) {
        // Reported, and a sheet of one cell stands in: the layout divides by both.
        AssertionFailed("Assertion failed", "_sheetw > 0 && _sheeth > 0", __FILE__, __LINE__);
        _sheetw = std::max(_sheetw, 1);
        _sheeth = std::max(_sheeth, 1);
    }
    if (_scrollItems <= 0) {
        _scrollItems = GetSheetItems();
    }
    // Scrolling moves whole columns, since an item's column is index / _sheeth, so the scroll
    // amount must be a multiple of the sheet height. With a 3 by 2 sheet, a scrollItems of 3 is
    // reported and replaced by 6.
    if ((_scrollItems % _sheeth) != 0) {
        AssertionFailed("Assertion failed", "(_scrollItems % _sheeth) == 0", __FILE__, __LINE__);
        _scrollItems = GetSheetItems();
    }
    // A missing element leaves its textures out and its places and sizes at 0.
    if (WeakPointer<XmlElement> frames = xe->GetRequiredChildElement("frameTextures")) {
        _normalFrame = ResourceManager::GetTexture(frames->GetAttributeValue("normalId"));
        _emptyFrame = ResourceManager::GetTexture(frames->GetAttributeValue("emptyId"));
        _shadow = ResourceManager::GetTexture(frames->GetAttributeValue("shadowId"));
        _shadowOffset = Point(frames->GetIntAttributeOr("x", 0), frames->GetIntAttributeOr("y", 0));
    }
    if (WeakPointer<XmlElement> magnifier = xe->GetRequiredChildElement("magnifier")) {
        _magnifier = ResourceManager::GetTexture(magnifier->GetAttributeValue("textureId"));
        _magnifierOffset = Point(magnifier->GetIntAttributeOr("x", 0), magnifier->GetIntAttributeOr("y", 0));
    }
    if (WeakPointer<XmlElement> thumbRect = xe->GetRequiredChildElement("thumbRect")) {
        _thumbRect = thumbRect->GetRect();
    }
    if (WeakPointer<XmlElement> location = xe->FindChildElement("location")) {
        location->VisitAll();
    }
    _folder = Core::GetDataFolder() + "screenshots\\";
    // Created here so that the listing below has a folder to read.
    utils::CreateDirectories(_folder);
    if (WeakPointer<XmlElement> view = xe->GetRequiredChildElement("viewArea")) {
        ReadViewArea(view);
    }
    if (WeakPointer<XmlElement> preview = xe->FindChildElement("PreviewChild")) {
        if (WeakPointer<XmlElement> child = preview->FindFirstChildElement()) {
            // The preview child gets updates outside THUMBNAILS, and mouse events in ZOOMING_IN
            // and PREVIEW.
            _previewChild = ControlFactory::CreateControl(WeakPointer<Control>(this), child);
        }
    }
    // Laid out last, because it needs the frame texture and the page size read above.
    LayOutGrid(xe);
}

// The gaps share out the room that the page leaves between its frames. A
// page that cannot hold its sheet within its margins, or a grid that would
// not step on from one cell to the next, lays out no grid: it is named and
// left out, so that no layout loop steps backwards or stands still.
void PhotoAlbumControl::LayOutGrid(const WeakPointer<XmlElement>& xe)
{
    const Rect frame = GetFrameRect();
    const Rect t = GetTextureRect();
    // An example that fails: a page 400 wide with three frames of 150 leaves -70 across, so no
    // grid is laid out and HitCell finds nothing.
    const long long across = SpareRoom(t.width, _sheetw, frame.width, _left, _right);
    const long long down = SpareRoom(t.height, _sheeth, frame.height, _top, _bottom);
    const long long hgap = _sheetw < 2 ? 0 : across / (_sheetw - 1);
    const long long vgap = _sheeth < 2 ? 0 : down / (_sheeth - 1);
    // With one column or row the gap is 0. The pitch tests keep each step in HitCell moving
    // forward.
    _hasGrid = std::min({_left, _right, _top, _bottom}) >= 0 && across >= 0 && down >= 0 && hgap + frame.width > 0 &&
               vgap + frame.height > 0;
    if (!_hasGrid) {
        XmlReadingScope::ReportUnusableSetting(*xe, "a page of " + Int::ToString(t.width) + " x " +
            Int::ToString(t.height) + " with the margins top " + Int::ToString(_top) + ", bottom " +
            Int::ToString(_bottom) + ", left " + Int::ToString(_left) + ", right " + Int::ToString(_right) +
            " cannot lay out " + Int::ToString(_sheetw) + " x " + Int::ToString(_sheeth) + " frames of " +
            Int::ToString(frame.width) + " x " + Int::ToString(frame.height) + "; the grid is left out");
        return;
    }
    // Both lie within the page.
    _hgap = static_cast<int>(hgap);
    _vgap = static_cast<int>(vgap);
}

int PhotoAlbumControl::GetSheetItems() const
{
    // Counted in long long. A product past int's range becomes the largest multiple of the sheet
    // height that an int holds, so a scroll amount reset to it still covers whole columns.
    const long long items = static_cast<long long>(_sheetw) * _sheeth;
    return items <= std::numeric_limits<int>::max() ? static_cast<int>(items)
                                                    : std::numeric_limits<int>::max() / _sheeth * _sheeth;
}

// Without a normal frame texture this is the default Rect, and the layout uses that for every
// frame.
Rect PhotoAlbumControl::GetFrameRect() const { return _normalFrame ? _normalFrame->GetRectangle() : Rect(); }

// The distance from one column's left edge to the next; grid slides move by whole multiples of it.
long long PhotoAlbumControl::GetColumnPitch() const { return static_cast<long long>(_hgap) + GetFrameRect().width; }

long long PhotoAlbumControl::GetRowPitch() const { return static_cast<long long>(_vgap) + GetFrameRect().height; }

void PhotoAlbumControl::ReadViewArea(const WeakPointer<XmlElement>& view)
{
    _viewArea = view->GetRect();
    if (WeakPointer<XmlElement> names = view->GetRequiredChildElement("namesPos")) {
        _namesPos = Point(names->GetIntAttributeOr("x", 0), names->GetIntAttributeOr("y", 0));
    }
    if (WeakPointer<XmlElement> trash = view->GetRequiredChildElement("trash")) {
        _trashPos = Point(trash->GetIntAttributeOr("x", 0), trash->GetIntAttributeOr("y", 0));
        _trashNormal = ResourceManager::GetTexture(trash->GetAttributeValue("normalId"));
        _trashActive = ResourceManager::GetTexture(trash->GetAttributeValue("activeId"));
    }
}

bool PhotoAlbumControl::ReadPhotoTime(const std::string& name, std::int64_t& time)
{
    // Reads the digits after the first underscore, the field after the player id in a name such as
    // "3_12345_small.jpg", giving 12345. No underscore or no digits gives 0 and true; only an
    // overflow of int64 returns false.
    time = 0;
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos) {
        return true;
    }
    for (std::size_t i = underscore + 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        const int digit = name[i] - '0';
        // Checked before multiplying, so the value never passes the int64 maximum.
        if (time > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            time = 0;
            return false;
        }
        time = time * 10 + digit;
    }
    return true;
}

void PhotoAlbumControl::ListPictures()
{
    char mask[64];
    // Lists only the active player's thumbnails; for player 3 the mask is "3_*_small.jpg".
    std::snprintf(mask, sizeof(mask), "%d_%s", PermanentStorage::GetActivePlayerId(), "*_small.jpg");
    const std::vector<std::string> names =
        DirectoryListing(_folder + mask, FileAttributesCondition(0, 0).WithoutDirectories());
    // Looked up once per listing. Without the resources, the locale's time ("%X") and date ("%x")
    // forms are used.
    const std::string timeFormat = FormatOrDefault("TimeFormat", "%X");
    const std::string dateFormat = FormatOrDefault("DateFormat", "%x");
    for (const std::string& name : names) {
        std::unique_ptr<PhotoItem> item(new PhotoItem);
        item->thumbnailPath = _folder + name;
        // "3_12345_small.jpg" becomes "3_12345.jpg" in the same folder.
        item->picturePath = _folder + name.substr(0, name.size() - THUMBNAIL_ENDING_LENGTH) + ".jpg";
        if (ReadPhotoTime(name, item->time)) {
            item->timeText = FormatLocal(item->time, timeFormat);
            item->dateText = FormatLocal(item->time, dateFormat);
        } else {
            // The item is still listed, with time 0 and empty time and date texts.
            LogError("Photo album: the time of \"" + item->thumbnailPath + "\" is out of range");
        }
        _items.push_back(std::move(item));
    }
}

void PhotoAlbumControl::LoadTextures()
{
    if (!_items.empty()) {
        // Both groups are described in memory and loaded in one call. Every texture's id is its
        // path, so later GetTexture and RemoveTexture calls find it by path. Thumbnails go in the
        // "screenshots" group with manual upload; pictures use reference-counted upload.
        HardPointer<XmlElement> resources(new XmlElement("Resources"));
        HardPointer<XmlElement> thumbnails(new XmlElement("Textures"));
        thumbnails->SetAttribute("upload", "manual");
        thumbnails->SetAttribute("storage", "disk-onquery");
        thumbnails->SetAttribute("groups", GROUP);
        HardPointer<XmlElement> pictures(new XmlElement("Textures"));
        pictures->SetAttribute("upload", "refcount");
        pictures->SetAttribute("storage", "disk-onquery");
        for (const std::unique_ptr<PhotoItem>& item : _items) {
            for (auto entry : {std::make_pair(thumbnails, &item->thumbnailPath), std::make_pair(pictures, &item->picturePath)}) {
                HardPointer<XmlElement> texture(new XmlElement("texture"));
                texture->SetAttribute("id", *entry.second);
                texture->SetAttribute("path", *entry.second);
                entry.first->AppendChild(texture);
            }
        }
        resources->AppendChild(thumbnails);
        resources->AppendChild(pictures);
        ResourceManager::LoadResources(resources);
    }
    // Every item starts with the normal frame; its picture changer is made only when its cell is
    // first shown.
    for (const std::unique_ptr<PhotoItem>& item : _items) {
        item->frameChanger.reset(new SmoothTextureChanger(_normalFrame, CHANGE_TIME));
    }
}

// The thumbnails of the cells the opening grid draws (its visible columns
// and the one its drawing reaches past the edge); the others are taken as
// they come into view.
void PhotoAlbumControl::ShowOpeningCells()
{
    // With a 3 by 2 sheet and a first index of 0, this shows items 0 to 7: three columns plus one.
    const long long reached = _firstIndex + (static_cast<long long>(_sheetw) + 1) * _sheeth;
    const int end = static_cast<int>(std::min(static_cast<long long>(_items.size()), reached));
    for (int i = _firstIndex; i < end; ++i) {
        Shown(*_items[i]);
    }
}

SmoothTextureChanger& PhotoAlbumControl::Shown(PhotoItem& item)
{
    // The thumbnail is fetched and its changer made on first show, or again after
    // ReleaseHiddenThumbnails has dropped them. Every call stamps the item with the current
    // _frame, which that release compares.
    if (!item.pictureChanger) {
        item.thumbnail = ResourceManager::GetTexture(item.thumbnailPath);
        item.pictureChanger.reset(new SmoothTextureChanger(item.thumbnail, CHANGE_TIME));
    }
    item.shownFrame = _frame;
    return *item.pictureChanger;
}

// A thumbnail the last frame did not draw is let go, so that the album holds
// only the thumbnails around its view and the device gives their storage to
// the next ones shown; its cell decodes it again when it comes back. Kept:
// an item with a picture or a cross-fade under way, and a thumbnail that
// could not be decoded (reported once, when first shown).
void PhotoAlbumControl::ReleaseHiddenThumbnails()
{
    for (const std::unique_ptr<PhotoItem>& item : _items) {
        if (!item->pictureChanger || item->shownFrame >= _frame || item->picture ||
            !item->pictureChanger->GetNextTextures().empty()) {
            continue;
        }
        const WeakPointer<Render::NativeTexture> native = item->thumbnail.Get().DynamicCast<Render::NativeTexture>();
        if (native != NULL && native->IsLoaded()) {
            item->pictureChanger.reset();
            item->thumbnail = TexturePointer();
        }
    }
}

void PhotoAlbumControl::SnapScrollValue()
{
    // Rounds the stored value down to a page step, with 0.0001 of slack for float error. With 4
    // pages the step is 1/3, so 0.5 snaps to 1/3 and 0.66665 snaps to 2/3. The first index then
    // starts the matching column, 1 or 2 times the sheet height.
    const float value = GetScrollValue();
    float s = 0.0f;
    if (_pageCount > 1) {
        const float step = 1.0f / static_cast<float>(_pageCount - 1);
        while (value + 0.0001f > s + step) {
            s += step;
        }
    }
    SetScrollValue(s);
    _firstIndex = static_cast<int>(static_cast<float>(_pageCount - 1) * s + 0.5f) * _sheeth;
}

void PhotoAlbumControl::BuildCurves()
{
    // Both curves run from 0 to 1 with the given value halfway; _ease shapes the slide progress
    // unless easing is off.
    FillSpline(_ease, 0.86f);
    FillSpline(_shift, 0.95f);
}

PhotoAlbumControl::~PhotoAlbumControl()
{
    // Each item's own holders are cleared before its textures are removed by id. The textures of
    // deleted items are removed through the kept names.
    for (std::unique_ptr<PhotoItem>& item : _items) {
        item->pictureChanger.reset();
        item->frameChanger.reset();
        item->thumbnail = TexturePointer();
        item->picture = TexturePointer();
        ResourceManager::RemoveTexture(item->thumbnailPath);
        ResourceManager::RemoveTexture(item->picturePath);
    }
    for (const std::string& name : _removedNames) {
        ResourceManager::RemoveTexture(name);
    }
}

int PhotoAlbumControl::GetPageCount(int n) const
{
    // The result is columns + 2 - visible columns, never fewer than 1. For example, 13 photos in
    // rows of 2 fill 7 columns, and with 3 visible columns that makes 6 pages.
    const int columns = n / _sheeth + (n % _sheeth != 0 ? 1 : 0);
    return static_cast<int>(std::max(1LL, static_cast<long long>(columns) + 2 - _sheetw));
}

float PhotoAlbumControl::GetScrollProgress() const
{
    // Chained slides from a held button run with linear progress; a single slide is eased.
    return _easingOff ? _slideProgress : _ease.GetValue(_slideProgress);
}

// Stored per player under the name from "sliderBarScroll" and read on every access, so the slider
// bar and the album share it.
float PhotoAlbumControl::GetScrollValue() const { return PermanentStorage::GetLocalFloatOrDef(_scrollName, 0.0f); }

void PhotoAlbumControl::SetScrollValue(float value) { PermanentStorage::SetLocalFloat(_scrollName, value); }

std::string PhotoAlbumControl::FormatTwelveHourTime(int hour, int minute)
{
    // 14 and 30 give "2.30 p.m.", hour 12 stays 12 with " p.m.", and minutes are written without a
    // leading zero.
    const std::string suffix = hour < 12 ? " a.m." : " p.m.";
    const int shown = hour <= 12 ? hour : hour - 12;
    return std::to_string(shown) + "." + std::to_string(minute) + suffix;
}

std::string PhotoAlbumControl::GetCountTitle() const
{
    const int count = static_cast<int>(_items.size());
    // Zero and one photo have their own resources; larger counts fill the "%d" of
    // PictureCount_Many.
    if (count == 0) {
        return ResourceManager::GetString("PictureCount_0");
    }
    if (count == 1) {
        return ResourceManager::GetString("PictureCount_1");
    }
    return FormatCount(ResourceManager::GetString("PictureCount_Many"), count);
}

// --- Messages -------------------------------------------------------------

void PhotoAlbumControl::AcceptMessage(const std::string& message)
{
    // Deletions and title resets are taken in every state; all later branches are skipped during a
    // zoom.
    if (StartsWith(message, DELETE_PREFIX)) {
        Delete(message.substr(DELETE_PREFIX_LENGTH));
    } else if (message == "Reset titles") {
        // Rewrites only the time text, in the twelve-hour form; the date text stays as listed.
        // Items whose time cannot be converted keep their old text.
        for (const std::unique_ptr<PhotoItem>& item : _items) {
            const std::time_t when = static_cast<std::time_t>(item->time);
            std::tm local{};
            if (::localtime_r(&when, &local) != nullptr) {
                item->timeText = FormatTwelveHourTime(local.tm_hour, local.tm_min);
            }
        }
    } else if (_state == ZOOMING_IN || _state == ZOOMING_OUT) {
        return;
    } else if (StartsWith(message, "scroll pos ")) {
        return;
    } else if (message == "min pressed") {
        PressMin();
    } else if (message == "max pressed") {
        PressMax();
    } else if (message == "min not pressed") {
        _minHeld = false;
    } else if (message == "max not pressed") {
        _maxHeld = false;
    } else if (message == "unset shiftY") {
        // _shiftY is 0 or 1 and moves HitCell's x and its trash-icon test.
        _shiftY = 0;
    } else if (message == "set shiftY") {
        _shiftY = 1;
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

std::string PhotoAlbumControl::QueryMessage(const std::string& message)
{
    if (message == "get state") {
        // Both zoom states answer "preview".
        return _state == THUMBNAILS ? "thumbs" : "preview";
    }
    if (message == "get count photo") {
        return std::to_string(_items.size());
    }
    return MessageReceiver::QueryMessage(message);
}

void PhotoAlbumControl::Send(const std::string& suffix, const std::string& message) const
{
    // Goes to the control named by the receiver name with the suffix appended, such as " bar" or "
    // min button".
    MessageServer::SendMessage(_receiverName + suffix, message);
}

void PhotoAlbumControl::Play(const std::string& sample) const { Sound::GetSoundSystem().PlaySample(sample); }

// --- Scrolling ------------------------------------------------------------

float PhotoAlbumControl::GetStep() const
{
    // One step per picture in ZOOMING_IN and PREVIEW, one per page otherwise: 5 pictures give
    // 0.25, 4 pages give 1/3, and a single position gives 0, which the press handlers refuse.
    const int k = (_state == ZOOMING_IN || _state == PREVIEW) ? static_cast<int>(_items.size()) - 1 : _pageCount - 1;
    return k > 0 ? 1.0f / static_cast<float>(k) : 0.0f;
}

void PhotoAlbumControl::IncreaseScrollValue() { SetScrollValue(GetScrollValue() + GetStep()); }

void PhotoAlbumControl::DecreaseScrollValue() { SetScrollValue(GetScrollValue() - GetStep()); }

void PhotoAlbumControl::PressMax()
{
    _extraSpeed = 0.0f;
    const float step = GetStep();
    // Refused during a slide, with nothing to scroll, or with no step left before 1 (allowing
    // 0.0001 of slack). The held flag lets StepForward chain further slides until the "max not
    // pressed" message.
    if (step == 0.0f || IsSliding() || !(GetScrollValue() + step < 1.0001f)) {
        return;
    }
    const bool preview = _state != THUMBNAILS;
    _maxHeld = true;
    IncreaseScrollValue();
    // AcceptMessage drops presses during a zoom, so preview here means PREVIEW and the press moves
    // one picture forward; in the grid it moves one scroll amount.
    ScrollTo(preview ? _previewIndex + 1 : _firstIndex + _scrollItems, 0.0f);
}

void PhotoAlbumControl::PressMin()
{
    _extraSpeed = 0.0f;
    const float step = GetStep();
    if (step == 0.0f || IsSliding() || !(GetScrollValue() - step > -0.0001f)) {
        return;
    }
    const bool preview = _state != THUMBNAILS;
    _minHeld = true;
    DecreaseScrollValue();
    ScrollTo(preview ? _previewIndex - 1 : _firstIndex - _scrollItems, 0.0f);
}

void PhotoAlbumControl::ScrollTo(int p, float b)
{
    const int count = static_cast<int>(_items.size());
    // Only index 0 may equal the item count, which lets an empty album scroll to 0.
    if (!(p >= 0) || !(p == 0 || count > p)) {
        AssertionFailed("Assertion failed", p < 0 ? "p >= 0" : "p == 0 || (int)_items.size() > p", __FILE__,
            __LINE__);
        return;
    }
    // Turning off slider following keeps FollowScrollValue from starting a second slide before
    // FinishSlide turns it back on.
    _followSlider = false;
    _slidingForward = false;
    _slidingBackward = false;
    if (_state != THUMBNAILS) {
        const int c = _previewIndex;
        // A picture slot is the view width plus 8: with a width of 600, going two pictures forward
        // slides the offset from b to -1216.
        const float pitch = static_cast<float>(_viewArea.width + 8);
        _targetIndex = p;
        // Going forward keeps the old index until StepForward reaches the target. Going backward
        // moves the index now and starts the offset a full distance back, running to 0, so in both
        // cases the slide's last frame lines up with the target at rest.
        if (p > c) {
            Play("screenshot_moves");
            _slidingForward = true;
            _offsetFrom = b;
            _offsetTo = -pitch * static_cast<float>(p - c);
            Send(" min button", "position not maximal");
        } else if (p == c) {
            _offsetFrom = _offsetTo = 0.0f;
        } else {
            Play("screenshot_moves");
            _slidingBackward = true;
            _previewIndex = p;
            _offsetFrom = b + static_cast<float>(p - c) * pitch;
            _offsetTo = 0.0f;
            Send(" max button", "position not minimal");
        }
        // The preview variable follows the target picture as soon as the slide starts.
        if (p < count) {
            PermanentStorage::SetLocalString(PREVIEW_VARIABLE, _items[p]->picturePath);
        }
        return;
    }
    const int c = _firstIndex;
    const float pitch = static_cast<float>(GetColumnPitch());
    _targetIndex = p;
    if (p > c) {
        _slidingForward = true;
        _offsetFrom = b;
        // Grid offsets move in whole columns: with a sheet height of 2, going from item 0 to item
        // 6 slides back three column pitches.
        _offsetTo = pitch * static_cast<float>((c - p) / _sheeth);
        Send(" min button", "position not maximal");
    } else if (p == c) {
        _offsetFrom = _offsetTo = 0.0f;
    } else {
        _slidingBackward = true;
        _firstIndex = p;
        _offsetFrom = pitch * static_cast<float>((p - c) / _sheeth) + b;
        _offsetTo = 0.0f;
        // The max button is told it can be pressed only when the stored value has not reached the
        // end.
        if (GetScrollValue() < 0.9999f) {
            Send(" max button", "position not minimal");
        }
    }
}

void PhotoAlbumControl::StepForward(int& index, int amount, float step)
{
    _slideProgress += step;
    if (_slideProgress < 1.0f) {
        return;
    }
    const float s = GetStep();
    // With the max button still held and room left, the slide chains straight into the next one
    // without easing. Otherwise it ends, and at the end of the range the max button is told so.
    if (_maxHeld && s > 0.0f && GetScrollValue() + s < 1.00001f) {
        index = _targetIndex;
        _slideProgress = 0.0f;
        IncreaseScrollValue();
        ScrollTo(index + amount, 0.0f);
        _easingOff = true;
        return;
    }
    _slidingForward = false;
    index = _targetIndex;
    FinishSlide(index);
    if (GetScrollValue() > 0.9999f) {
        Send(" max button", "position minimal");
    }
}

void PhotoAlbumControl::StepBackward(int& index, int amount, float step)
{
    _slideProgress += step;
    if (_slideProgress < 1.0f) {
        return;
    }
    const float s = GetStep();
    // The backward twin of StepForward: a held min button chains slides, and reaching index 0
    // tells the min button.
    if (_minHeld && s > 0.0f && GetScrollValue() - s > -0.00001f) {
        index = _targetIndex;
        _slideProgress = 0.0f;
        DecreaseScrollValue();
        ScrollTo(index - amount, 0.0f);
        _easingOff = true;
        return;
    }
    _slidingBackward = false;
    index = _targetIndex;
    FinishSlide(index);
    if (index == 0) {
        Send(" min button", "position maximal");
    }
}

void PhotoAlbumControl::FinishSlide(int index)
{
    _easingOff = false;
    _slideProgress = 0.0f;
    _offsetFrom = _offsetTo = 0.0f;
    _extraSpeed = 0.0f;
    // Following the slider again lets a moved slider start the next slide.
    _followSlider = true;
    if (_state == THUMBNAILS) {
        return;
    }
    // In preview the shown picture and its two neighbours are loaded, so the next slide in either
    // direction starts from a full picture.
    for (int i = index - 1; i <= index + 1; ++i) {
        if (i >= 0 && i < static_cast<int>(_items.size()) && !_items[i]->picture) {
            LoadPicture(*_items[i]);
        }
    }
}

void PhotoAlbumControl::LoadPicture(PhotoItem& item)
{
    item.picture = ResourceManager::GetTexture(item.picturePath);
    // Only a texture that was found replaces the thumbnail, by cross-fade.
    if (item.picture) {
        Shown(item).SetTexture(item.picture);
    }
}

void PhotoAlbumControl::UpdateScrollButtons()
{
    const float value = GetScrollValue();
    // A grid with one page marks both buttons at their ends. Otherwise the min button hears
    // whether the value is at 0, except in preview with a single picture. The max button hears
    // "position minimal" only when the value passes 0.9999.
    if (_state != THUMBNAILS || _pageCount > 1) {
        if (!(_state != THUMBNAILS && _items.size() == 1)) {
            Send(" min button", value < 0.0001f ? "position maximal" : "position not maximal");
        }
        if (!(value > 0.9999f)) {
            Send(" max button", "position not minimal");
            return;
        }
    } else {
        Send(" min button", "position maximal");
    }
    Send(" max button", "position minimal");
}

void PhotoAlbumControl::UpdateSliderBar()
{
    const int count = static_cast<int>(_items.size());
    // Tells the bar its count and mode, then rewrites the stored value from the index. Preview
    // index 2 of 5 pictures gives 0.5, and grid column 1 of 3 pages gives 0.5. With one position
    // the bar gets "set param 0,1" and the value is 0.
    if (_state == ZOOMING_IN || _state == PREVIEW) {
        if (count > 1) {
            Send(" bar", "set param " + std::to_string(count) + ",2");
            SetScrollValue(static_cast<float>(_previewIndex) / static_cast<float>(count - 1));
            return;
        }
    } else if (_pageCount > 1) {
        Send(" bar", "set param " + std::to_string(_pageCount) + ",3");
        SetScrollValue(static_cast<float>(_firstIndex / _sheeth) / static_cast<float>(_pageCount - 1));
        return;
    }
    Send(" bar", "set param 0,1");
    SetScrollValue(0.0f);
}

void PhotoAlbumControl::FollowScrollValue()
{
    if (!_followSlider) {
        return;
    }
    const float v = GetScrollValue();
    if (_state == ZOOMING_IN || _state == PREVIEW) {
        const int last = static_cast<int>(_items.size()) - 1;
        // Rounds to the nearest position: 5 pictures and a value of 0.6 give index 2, since 0.6 *
        // 4 + 0.5 = 2.9. An empty preview does nothing.
        const int target = last > 0 ? static_cast<int>(v * static_cast<float>(last) + 0.5f) : 0;
        if (last >= 0 && target != _previewIndex) {
            _slideProgress = 0.0f;
            ScrollTo(target, 0.0f);
        }
        return;
    }
    // In the grid the value picks a column, and the slide goes to that column's first item.
    const int target = static_cast<int>(v * static_cast<float>(_pageCount - 1) + 0.5f);
    if (target != _firstIndex / _sheeth) {
        _slideProgress = 0.0f;
        ScrollTo(target * _sheeth, 0.0f);
    }
}

// --- Update ---------------------------------------------------------------

void PhotoAlbumControl::Update(float dt)
{
    if (_firstUpdate) {
        _firstUpdate = false;
        // The bar and the buttons are told the state once, on the first update.
        UpdateSliderBar();
        UpdateScrollButtons();
    }
    float step = dt * _speed;
    if (IsSliding()) {
        // While sliding, the extra speed builds up by the acceleration each second, and preview
        // slides start from a third of the base speed. With speed 3 and no extra, a grid slide
        // takes 1/3 s and a preview slide takes 1 s.
        _extraSpeed += _acceleration * dt;
        step = dt * (_extraSpeed + (_state == THUMBNAILS ? _speed : _speed / 3.0f));
    }
    if (_state == ZOOMING_IN || _state == ZOOMING_OUT) {
        UpdateZoom(step);
    }
    const bool grid = _state == THUMBNAILS;
    if (_slidingForward) {
        // The conditional picks which index member the step moves: the first grid item or the
        // previewed picture.
        StepForward(grid ? _firstIndex : _previewIndex, grid ? _scrollItems : 1, step);
    }
    if (_slidingBackward) {
        StepBackward(grid ? _firstIndex : _previewIndex, grid ? _scrollItems : 1, step);
    }
    if (_deletingInGrid) {
        UpdateGridDeletion(dt);
    }
    if (_deletingInPreview) {
        UpdatePreviewDeletion(step);
    }
    FixedChildrenListControl::Update(dt);
    for (const std::unique_ptr<PhotoItem>& item : _items) {
        item->Update(dt);
    }
    if (_previewChild && _state != THUMBNAILS) {
        _previewChild->Update(dt);
    }
    FollowScrollValue();
    ReleaseHiddenThumbnails();
}

void PhotoAlbumControl::UpdateZoom(float step)
{
    _zoomProgress += step;
    // At 0.15 of the zoom the textures swap once. Zooming in fades the chosen cell to its full
    // picture; zooming out fades every item that has a thumbnail back to it.
    if (_swapPending && _zoomProgress > 0.15f) {
        _swapPending = false;
        if (_state == ZOOMING_IN) {
            PhotoItem& item = *_items[_previewIndex];
            if (item.picture) {
                Shown(item).SetTexture(item.picture);
            }
        } else {
            for (const std::unique_ptr<PhotoItem>& item : _items) {
                if (item->thumbnail) {
                    item->pictureChanger->SetTexture(item->thumbnail);
                }
            }
        }
    }
    if (_zoomProgress < 1.0f) {
        return;
    }
    _zoomProgress = 0.0f;
    if (_state == ZOOMING_IN) {
        _state = PREVIEW;
        UpdateScrollButtons();
        // On reaching PREVIEW, the neighbours' pictures are fetched and every item holding a
        // picture shows it.
        for (int i : {_previewIndex - 1, _previewIndex + 1}) {
            if (i >= 0 && i < static_cast<int>(_items.size()) && !_items[i]->picture) {
                _items[i]->picture = ResourceManager::GetTexture(_items[i]->picturePath);
            }
        }
        for (const std::unique_ptr<PhotoItem>& item : _items) {
            if (item->picture) {
                Shown(*item).SetTexture(item->picture);
            }
        }
    } else {
        _state = THUMBNAILS;
        UpdateScrollButtons();
        if (_previewIndex < static_cast<int>(_items.size())) {
            // The previewed item's frame starts from alpha 0 back in the grid.
            _items[_previewIndex]->frameChanger->SetAlpha(0.0f);
        }
    }
}

void PhotoAlbumControl::RemoveFiles(const PhotoItem& item) const
{
    for (const std::string* path : {&item.picturePath, &item.thumbnailPath}) {
        // A failed removal is logged, and the other file is still tried.
        if (!utils::DeleteFile(*path)) {
            LogError("Photo album: could not remove \"" + *path + "\"");
        }
    }
}

void PhotoAlbumControl::UpdateGridDeletion(float dt)
{
    // Waits out the half second set by DeleteInGrid; by then the deleted item has been moved to
    // the back of the list.
    _deletionLeft -= dt;
    if (!(_deletionLeft < 0.0f)) {
        return;
    }
    _deletingInGrid = false;
    const PhotoItem& last = *_items.back();
    RemoveFiles(last);
    // The names are kept so the destructor can remove the textures after the item is gone.
    _removedNames.push_back(last.picturePath);
    _removedNames.push_back(last.thumbnailPath);
    _items.pop_back();
    _pageCount = GetPageCount(static_cast<int>(_items.size()));
    // When the album shrinks so that the current column lies past the last page, the grid slides
    // back one scroll amount. The buttons are refreshed here only when no slide was started.
    const bool scrolled = _pageCount - 1 < _firstIndex / _sheeth;
    if (scrolled) {
        ScrollTo(std::max(0, _firstIndex - _scrollItems), 0.0f);
    }
    UpdateSliderBar();
    if (!scrolled) {
        UpdateScrollButtons();
    }
    _deletedIndex = -1;
}

void PhotoAlbumControl::UpdatePreviewDeletion(float step)
{
    // With one picture no slide runs, so the progress is advanced here. Otherwise Update's slide
    // step runs before this and keeps the progress above 0 until FinishSlide resets it, which
    // marks the end.
    if (_items.size() == 1) {
        _slideProgress += step;
    }
    if (!(_slideProgress == 0.0f || _slideProgress >= 1.0f)) {
        return;
    }
    _deletingInPreview = false;
    _deletingInGrid = false;
    // DeleteInPreview pushes the picture path last, so the last kept name picks the item to erase.
    const std::string removed = _removedNames.empty() ? std::string() : _removedNames.back();
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i]->picturePath == removed) {
            _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    _pageCount = GetPageCount(static_cast<int>(_items.size()));
    // Keeps the same picture in view: deleting picture 3 slides forward to picture 4, which
    // becomes index 3 again after the erase. Deleting the last picture slides back first, so the
    // index stays as it is.
    if (_deletedIndex < _previewIndex) {
        --_previewIndex;
    } else if (_deletedIndex == _previewIndex) {
        _previewIndex = 0;
    }
    if (_state == PREVIEW && _previewIndex >= 0 && _previewIndex < static_cast<int>(_items.size())) {
        PermanentStorage::SetLocalString(PREVIEW_VARIABLE, _items[_previewIndex]->picturePath);
    }
    UpdateSliderBar();
    UpdateScrollButtons();
}

// --- Deletion -------------------------------------------------------------

void PhotoAlbumControl::Delete(const std::string& path)
{
    // The sound plays even for a path that is not listed.
    Play("del_screenshot");
    int index = -1;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i]->picturePath == path) {
            index = static_cast<int>(i);
            break;
        }
    }
    // An unknown path, or a photo whose deletion is already under way, is ignored.
    if (index < 0 || _items[index]->deleted != 0) {
        return;
    }
    _deletedIndex = index;
    // A per-player name equal to the path is removed along with the photo.
    if (PermanentStorage::IsLocalNameDefined(path)) {
        PermanentStorage::UndefLocalName(path);
    }
    _extraSpeed = 0.0f;
    if (_state != THUMBNAILS) {
        DeleteInPreview(index);
    } else {
        DeleteInGrid(index);
    }
    if (PermanentStorage::IsLocalNameDefined(PREVIEW_VARIABLE)) {
        PermanentStorage::UndefLocalName(PREVIEW_VARIABLE);
    }
}

void PhotoAlbumControl::DeleteInPreview(int index)
{
    PhotoItem& item = *_items[index];
    // In preview the files go at once; the item leaves the list when the slide away from it ends.
    RemoveFiles(item);
    item.deleted = 1;
    _removedNames.push_back(item.thumbnailPath);
    _removedNames.push_back(item.picturePath);
    _deletingInPreview = true;
    const int i = _previewIndex;
    const int last = static_cast<int>(_items.size()) - 1;
    // With one picture the album drops straight back to the grid; deleting the last picture slides
    // back to its neighbour, and any other slides forward to the next.
    if (last == 0) {
        _slideProgress = 0.0f;
        _state = THUMBNAILS;
    } else if (i == last && i > 0) {
        ScrollTo(i - 1, 0.0f);
    } else {
        ScrollTo(i + 1, 0.0f);
    }
}

void PhotoAlbumControl::DeleteInGrid(int index)
{
    _deletionLeft = 0.5f;
    _deletingInGrid = true;
    _items[index]->deleted = 1;
    const int count = static_cast<int>(_items.size());
    // Moves the deleted item to the back one column at a time. With a sheet height of 2 and 7
    // items, deleting item 1 swaps it through 3 and 5 to 6, and items 3, 5 and 6 move up to 1, 3
    // and 5.
    int first = index;
    while (first < count - 1) {
        const int second = static_cast<int>(std::min(static_cast<long long>(first) + _sheeth, count - 1LL));
        std::swap(_items[first], _items[second]);
        first = second;
    }
    // In the listed cases, the two items before the last also trade places.
    if (count % _sheeth == 1 && count >= 3 && (index == count - 2 || index == count - 4 || index == count - 6)) {
        std::swap(_items[count - 3], _items[count - 2]);
    }
}

// --- Mouse ----------------------------------------------------------------

PhotoAlbumHit PhotoAlbumControl::HitCell(int x, int y) const
{
    PhotoAlbumHit hit;
    if (!_hasGrid) {
        return hit;
    }
    // The laid out grid keeps these within the page, and each step below
    // moves on by a column or a row of at least one unit.
    x += _shiftY;
    const Rect t = GetTextureRect();
    // The cell size comes from the page: the width minus gaps and margins, shared by the columns.
    // Zone 1 is where the empty frame is opaque, 3 is inside its clear part, 2 is the label strip
    // and 4 is an opaque trash pixel.
    const int cw = (t.width - (_sheetw - 1) * _hgap - _left - _right) / _sheetw;
    const int ch = (t.height - (_sheeth - 1) * _vgap - _top - _bottom) / _sheeth;
    // y grows upward here: the bottom margin lies below y = _bottom and the top margin above
    // height - _top.
    if (x < _left || x > t.width - _right || y < _bottom || y > t.height - _top) {
        return hit;
    }
    // The slide offset moves the columns along with the slide.
    int x0 = _left + static_cast<int>(_offsetFrom);
    if (x <= x0) {
        return hit;
    }
    int e = t.height - _top;
    int index = _firstIndex;
    // Walks the cells in item order, column by column: moving right past a cell adds a column
    // (_sheeth items), and moving down adds a row (one item). A point in a gap ends the walk with
    // no hit.
    while (y < e) {
        if (x - x0 < cw - 1 && e - y < ch) {
            if (index >= static_cast<int>(_items.size())) {
                return hit;
            }
            // h is the height above the cell's low edge; the lowest 30 units are the label strip.
            const int h = ch - (e - y);
            hit.index = index;
            if (h <= LABEL_STRIP) {
                hit.zone = IsOpaque(_trashNormal, x + _shiftY - _trashPos.x - x0, h - 2 * _shiftY - _trashPos.y) ? 4 : 2;
            } else {
                hit.zone = IsOpaque(_emptyFrame, x - x0, h - 1) ? 1 : 3;
            }
            return hit;
        }
        if (x - x0 > cw) {
            x0 += cw + _hgap;
            index += _sheeth;
        } else {
            e -= _vgap + ch;
            index += 1;
        }
        if (x0 >= x) {
            return hit;
        }
    }
    return hit;
}

bool PhotoAlbumControl::IsInShrunkViewArea(const Point& p) const
{
    return p.x >= _viewArea.x && p.x < _viewArea.x + _viewArea.width && p.y >= _viewArea.y + VIEW_BOTTOM_STRIP &&
           p.y < _viewArea.y + _viewArea.height;
}

void PhotoAlbumControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    FixedChildrenListControl::OnMouseDown(event);
    if (_previewChild && (_state == ZOOMING_IN || _state == PREVIEW)) {
        _previewChild->OnMouseDown(event);
    }
    // A capture by another control, or a slide under way, blocks clicks.
    if (event->IsMouseCaptured() || IsSliding()) {
        return;
    }
    if (_isMouseCaptured) {
        AssertionFailed("Assertion failed", "!_isMouseCaptured", __FILE__, __LINE__);
        _isMouseCaptured = false;
    }
    // Uses the position remembered by OnMouseMove, made local to the control.
    const Point mouse = GetRememberedPos() - GetScreenPos();
    if (_state == THUMBNAILS) {
        const PhotoAlbumHit hit = HitCell(mouse.x, mouse.y);
        if (hit.zone == 3) {
            Play("screenshot_in");
            event->CaptureMouse();
            _isMouseCaptured = true;
            _previewIndex = hit.index;
            PhotoItem& item = *_items[hit.index];
            // The full picture is loaded at once, under a TimePauser, so the zoom starts with it.
            if (!item.picture) {
                TimePauser pause;
                item.picture = ResourceManager::GetTexture(item.picturePath);
            }
            _zoomProgress = 0.0f;
            _swapPending = true;
            _state = ZOOMING_IN;
            PermanentStorage::SetLocalString(PREVIEW_VARIABLE, item.picturePath);
            UpdateSliderBar();
        } else if (hit.zone == 4) {
            event->CaptureMouse();
            _previewIndex = hit.index;
            PermanentStorage::SetLocalString(PREVIEW_VARIABLE, _items[hit.index]->picturePath);
            // The trash icon only remembers the picture and tells the script; nothing is deleted
            // here.
            MessageServer::SendMessage("lua:MainScreenFunc", "Main screen photoalbum delete button pressed");
        }
    } else if (_state == PREVIEW && IsInShrunkViewArea(mouse)) {
        Play("screenshot_out");
        event->CaptureMouse();
        _zoomProgress = 0.0f;
        _isMouseCaptured = true;
        _swapPending = true;
        _state = ZOOMING_OUT;
        if (PermanentStorage::IsLocalNameDefined(PREVIEW_VARIABLE)) {
            PermanentStorage::UndefLocalName(PREVIEW_VARIABLE);
        }
        // Brings the grid to the sheet that holds the previewed picture, then back within the last
        // page and not below 0. With a 6-item sheet, a scroll amount of 2 and picture 9, the first
        // index goes 0, 2, 4.
        while (_previewIndex >= _firstIndex + GetSheetItems()) {
            _firstIndex += _scrollItems;
        }
        while (_previewIndex < _firstIndex) {
            _firstIndex -= _scrollItems;
        }
        while (_pageCount - 1 < _firstIndex / _sheeth) {
            _firstIndex -= _scrollItems;
        }
        _firstIndex = std::max(_firstIndex, 0);
        UpdateSliderBar();
    }
}

void PhotoAlbumControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    if (_previewChild && (_state == ZOOMING_IN || _state == PREVIEW)) {
        _previewChild->OnMouseUp(event);
    }
    // Releases only a capture that this control took.
    if (event->IsMouseCaptured()) {
        if (_isMouseCaptured) {
            event->ReleaseMouse();
            _isMouseCaptured = false;
        }
    } else if (_isMouseCaptured) {
        AssertionFailed("Assertion failed", "!_isMouseCaptured", __FILE__, __LINE__);
        _isMouseCaptured = false;
    }
}

void PhotoAlbumControl::ResetHover()
{
    for (const std::unique_ptr<PhotoItem>& item : _items) {
        if (item->hoverCode != 0) {
            item->frameChanger->SetTexture(_normalFrame);
            item->hoverCode = 0;
        }
    }
}

void PhotoAlbumControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Remembered first, since OnMouseDown and HoverMove read this position.
    RememberMousePos(event);
    FixedChildrenListControl::OnMouseMove(event);
    if (_previewChild && (_state == ZOOMING_IN || _state == PREVIEW)) {
        _previewChild->OnMouseMove(event);
    }
    if (event->IsMouseCaptured()) {
        // During its own capture the control keeps the capture and shows the pressed cursor;
        // during another's it only claims the event when the mouse is over itself.
        if (_isMouseCaptured) {
            event->ConfirmCapture();
            event->SetPressedCursor();
        } else if (!event->IsMouseHandled() && HitTest()) {
            event->SetHandled();
        }
        return;
    }
    if (_isMouseCaptured) {
        AssertionFailed("Assertion failed", "!_isMouseCaptured", __FILE__, __LINE__);
        _isMouseCaptured = false;
    }
    // A move handled by a child or another control clears all hover.
    if (event->IsMouseHandled()) {
        ResetHover();
        return;
    }
    HoverMove(event);
}

void PhotoAlbumControl::HoverMove(const WeakPointer<MouseMoveEvent>& event)
{
    const Point mouse = GetRememberedPos() - GetScreenPos();
    // Over the preview's view area the script hears "Unmagnifier" and the grid hit test is
    // skipped.
    if ((_state == ZOOMING_IN || _state == PREVIEW) && IsInShrunkViewArea(mouse)) {
        event->SetHandled();
        event->SetActiveCursor();
        MessageServer::SendMessage(ALBUM_CONTEXT, "Unmagnifier");
        SendWheelAsScrollButtons(event.Get(), *this);
        return;
    }
    const PhotoAlbumHit hit = HitCell(mouse.x, mouse.y);
    if (hit.zone != 0) {
        event->SetHandled();
        // Only the zoom and trash zones show the active cursor. The hit item takes the zone code
        // and plays the hover sound on entry, and every other hovered item returns to the normal
        // frame.
        if (hit.zone >= 3) {
            event->SetActiveCursor();
        }
        MessageServer::SendMessage(ALBUM_CONTEXT, hit.zone == 4 ? "DeletePhoto" : hit.zone == 3 ? "Magnifier" : "none");
        for (int i = 0; i < static_cast<int>(_items.size()); ++i) {
            PhotoItem& item = *_items[i];
            if (i == hit.index) {
                if (item.hoverCode == 0) {
                    Play("over_shop_icon");
                }
                item.hoverCode = hit.zone;
            } else if (item.hoverCode != 0) {
                item.frameChanger->SetTexture(_normalFrame);
                item.hoverCode = 0;
            }
        }
    } else {
        if (HitTest()) {
            event->SetHandled();
            ResetHover();
        }
        MessageServer::SendMessage(ALBUM_CONTEXT, "none");
    }
    SendWheelAsScrollButtons(event.Get(), *this);
}

