#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/ParamSpline.h"
#include "Utilites/Point.h"
#include "Utilites/Rect.h"
#include "controls/MessageReceiver.h"
#include "widgets/SingleTextureControl.h"
#include "widgets/SmoothTextureChanger.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// One photo of the album: the picture and its thumbnail in the data folder's
// "screenshots\", the texts shown under it and what its cell draws.
struct PhotoItem {
    using TexturePointer = UsingPointer<Render::Texture>;

    std::int64_t time = 0;
    std::string thumbnailPath;
    std::string picturePath;
    std::string timeText;
    std::string dateText;
    // The thumbnail and the picture changer are held only while the item
    // is shown (PhotoAlbumControl::Shown, ReleaseHiddenThumbnails).
    TexturePointer thumbnail;
    TexturePointer picture;
    std::unique_ptr<SmoothTextureChanger> pictureChanger;
    std::unique_ptr<SmoothTextureChanger> frameChanger;
    int deleted = 0;
    // The album's frame that last drew the item (or took its changer).
    long shownFrame = 0;
    // 0 none, 1 frame, 2 label strip, 3 picture, 4 trash.
    int hoverCode = 0;
    float magnifierPhase = 0.0f;
    float trashPhase = 0.0f;

    void Update(float dt);
};

// Where a point falls in the album's grid: the zone (0 when nothing is hit)
// and the item's index.
struct PhotoAlbumHit {
    int zone = 0;
    int index = -1;
};

// The active player's photos: a grid of framed thumbnails that scrolls by
// columns, a preview that pages picture by picture after a click zooms a
// thumbnail up, and deletion with an animation once the game script confirms
// a click on a trash icon (it answers "Delete " + the picture path).
//
// Partners, by the receiver name N: the slide bar N + " bar" and the scroll
// buttons N + " min button" and N + " max button"; the per-player float named
// by "sliderBarScroll" is the scroll value they share (0..1).
class PhotoAlbumControl : public SingleTextureControl, public MessageReceiver {
public:
    enum State { THUMBNAILS, ZOOMING_IN, PREVIEW, ZOOMING_OUT };

    PhotoAlbumControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~PhotoAlbumControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    // The zone and item under the point (relative to the screen position).
    PhotoAlbumHit HitCell(int x, int y) const;
    // Scroll positions of the grid for n items: one more than the columns
    // of pictures need, at least 1.
    int GetPageCount(int n) const;
    // The slide progress, eased unless a chain of slides runs.
    float GetScrollProgress() const;
    void ScrollTo(int p, float b);

    // "hh.mm a.m."-style text of the hour and minute, without leading zeros.
    static std::string FormatTwelveHourTime(int hour, int minute);
    // The seconds in the name after its first '_' (leading digits only); 0
    // without digits, and false when the digits do not fit 64 bits.
    static bool ReadPhotoTime(const std::string& name, std::int64_t& time);

    const std::vector<std::unique_ptr<PhotoItem>>& GetItems() const { return _items; }
    State GetState() const { return _state; }
    int GetFirstIndex() const { return _firstIndex; }
    int GetPreviewIndex() const { return _previewIndex; }
    int GetPageCount() const { return _pageCount; }
    float GetScrollValue() const;
    bool IsSliding() const { return _slidingForward || _slidingBackward; }
    bool IsEasingOff() const { return _easingOff; }
    float GetSlideProgress() const { return _slideProgress; }
    float GetZoomProgress() const { return _zoomProgress; }
    int GetShiftY() const { return _shiftY; }
    const Rect& GetViewArea() const { return _viewArea; }
    const Rect& GetThumbRect() const { return _thumbRect; }
    // The count title of the drawing.
    std::string GetCountTitle() const;
    // Whether the page lays out the grid of cells (else the grid is left
    // out: no cell is drawn or hit).
    bool HasGrid() const { return _hasGrid; }
    // Cell origin of grid position k relative to the screen position.
    Point GetCellOrigin(int k) const;
    // The thumbnail rectangle (raised by shiftY) the zoom starts from and
    // the view area enlarged, both on screen.
    Rect GetZoomStartRect(int k) const;
    Rect GetEnlargedViewArea() const;

private:
    void ReadLayout(const WeakPointer<XmlElement>& xe);
    void ReadViewArea(const WeakPointer<XmlElement>& view);
    void LayOutGrid(const WeakPointer<XmlElement>& xe);
    // The items of a whole sheet, as far as an int holds a whole number of
    // its columns.
    int GetSheetItems() const;
    Rect GetFrameRect() const;
    // From one column (row) of cells to the next.
    long long GetColumnPitch() const;
    long long GetRowPitch() const;
    void ListPictures();
    void LoadTextures();
    void ShowOpeningCells();
    // The item's picture changer, made on its thumbnail (decoded then) when
    // the item is shown without one.
    SmoothTextureChanger& Shown(PhotoItem& item);
    void ReleaseHiddenThumbnails();
    void SnapScrollValue();
    void BuildCurves();

    void SetScrollValue(float value);
    float GetStep() const;
    void IncreaseScrollValue();
    void DecreaseScrollValue();
    void UpdateScrollButtons();
    void UpdateSliderBar();
    void FollowScrollValue();
    void StepForward(int& index, int amount, float step);
    void StepBackward(int& index, int amount, float step);
    void FinishSlide(int index);
    void PressMax();
    void PressMin();

    void UpdateZoom(float step);
    void UpdateGridDeletion(float dt);
    void UpdatePreviewDeletion(float step);
    void Delete(const std::string& path);
    void DeleteInPreview(int index);
    void DeleteInGrid(int index);
    void RemoveFiles(const PhotoItem& item) const;
    void LoadPicture(PhotoItem& item);
    void ResetHover();
    void HoverMove(const WeakPointer<MouseMoveEvent>& event);

    bool IsInShrunkViewArea(const Point& p) const;
    void DrawTitle(const std::string& oldText, const std::string& newText, float t);
    void DrawZoomingPicture(int k, int index, float t);
    void DrawPreviewStrip();
    void DrawGrid(int skip);
    void DrawCell(int i, int x, int y);
    void DrawPreviewDeletion();
    void DrawPreviewChild();
    std::string ItemTitle(int index) const;
    Point GridShift(int i) const;

    void Send(const std::string& suffix, const std::string& message) const;
    void Play(const std::string& sample) const;

    using TexturePointer = UsingPointer<Render::Texture>;

    std::vector<std::unique_ptr<PhotoItem>> _items;
    std::string _folder;
    float _speed;
    float _acceleration;
    float _extraSpeed = 0.0f;
    std::string _scrollName;
    int _sheetw = 3;
    int _sheeth = 2;
    int _top = 10;
    int _bottom = 10;
    int _left = 10;
    int _right = 10;
    int _scrollItems = 6;
    int _hgap = 0;
    int _vgap = 0;
    bool _hasGrid = false;
    TexturePointer _normalFrame;
    TexturePointer _emptyFrame;
    TexturePointer _shadow;
    Point _shadowOffset;
    TexturePointer _magnifier;
    Point _magnifierOffset;
    Rect _thumbRect;
    Rect _viewArea;
    Point _namesPos;
    Point _trashPos;
    TexturePointer _trashNormal;
    TexturePointer _trashActive;
    HardPointer<Control> _previewChild;
    int _pageCount = 1;
    State _state = THUMBNAILS;
    bool _slidingForward = false;
    bool _slidingBackward = false;
    bool _minHeld = false;
    bool _maxHeld = false;
    bool _deletingInGrid = false;
    bool _deletingInPreview = false;
    int _firstIndex = 0;
    int _targetIndex = 0;
    int _previewIndex = 0;
    float _offsetFrom = 0.0f;
    float _offsetTo = 0.0f;
    float _slideProgress = 0.0f;
    bool _easingOff = false;
    ParamSpline _ease;
    ParamSpline _shift;
    float _zoomProgress = 0.0f;
    bool _swapPending = false;
    float _deletionLeft = 0.0f;
    int _deletedIndex = -1;
    std::vector<std::string> _removedNames;
    bool _followSlider = true;
    bool _firstUpdate = true;
    int _shiftY = 1;
    bool _isMouseCaptured = false;
    // Frames drawn.
    long _frame = 0;
};
