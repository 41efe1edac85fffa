// The album's drawing: titles that roll from one text to the next, the grid
// with its deletion animation, the zoom between a cell and the preview, and
// the preview strip.

#include "shop/PhotoAlbumControl.h"

#include "Utilites/Math.h"
#include "render/RenderDevice.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char* const TITLE_FONT = "White_16";
const char* const LABEL_FONT = "Brown_11";

// Returns a copy of the rectangle shifted by the point, with the same size. The code here uses it
// to turn the control-relative _viewArea into screen coordinates.
Rect Moved(const Rect& r, const Point& by) { return Rect(r.x + by.x, r.y + by.y, r.width, r.height); }

// Limits a value to [0, 1] so that alphas from sin and cos are never pushed out of range. For
// example, cos slightly past a quarter turn gives a small negative value, which becomes 0.
float Clamped(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }

// Saturates a 64-bit result to the int range instead of letting the narrowing cast wrap. Cell
// positions are computed in long long so that a large column index times the pitch cannot overflow
// before this clamp.
int ClampedToInt(long long value)
{
    return static_cast<int>(std::max<long long>(std::numeric_limits<int>::min(),
        std::min<long long>(std::numeric_limits<int>::max(), value)));
}

// A null texture draws nothing. Every PushAlpha here is matched by a PopAlpha, so the device's
// alpha stack stays balanced.
void DrawUnderAlpha(const UsingPointer<Render::Texture>& texture, int x, int y, float alpha)
{
    if (!texture) {
        return;
    }
    Render::device.PushAlpha(Clamped(alpha));
    texture->Draw(x, y);
    Render::device.PopAlpha();
}

} // namespace

// An index outside _items gives an empty string. This lets Draw ask for _previewIndex + 1 at the
// last picture, and the title then rolls into an empty line.
std::string PhotoAlbumControl::ItemTitle(int index) const
{
    if (index < 0 || index >= static_cast<int>(_items.size())) {
        return std::string();
    }
    return _items[index]->timeText + " " + _items[index]->dateText;
}

// Cells run down each column first, with _sheeth rows per column. With _sheeth 2, k = 5 gives
// column 2, row 1. Row 0 has the largest y, and each further row subtracts one row pitch. The
// result is relative to the control, not the screen, and _sheeth must not be zero.
Point PhotoAlbumControl::GetCellOrigin(int k) const
{
    const long long column = k / _sheeth;
    const long long row = k % _sheeth;
    return Point(ClampedToInt(_left + column * GetColumnPitch()),
        ClampedToInt(static_cast<long long>(GetTextureRect().height) - _top - GetFrameRect().height -
                     row * GetRowPitch()));
}

// Gives the screen rectangle of cell k's thumbnail. It includes the hover offset of -_shiftY
// across and +2*_shiftY down, the same shift DrawCell applies to a hovered cell, so a zoom starts
// exactly where the raised thumbnail was drawn.
Rect PhotoAlbumControl::GetZoomStartRect(int k) const
{
    const Point origin = GetCellOrigin(k);
    const Point screen = GetScreenPos();
    const Point cell(origin.x + screen.x, origin.y + screen.y);
    return Rect(cell.x + _thumbRect.x - _shiftY, cell.y + _thumbRect.y + 2 * _shiftY, _thumbRect.width,
        _thumbRect.height);
}

// Grows the screen view area by 4 on each side across and by 3 on each side up and down. A 100x80
// area at (10,20) becomes 108x86 at (6,17). The zoom and the strip clip to this larger rectangle.
Rect PhotoAlbumControl::GetEnlargedViewArea() const
{
    const Rect v = Moved(_viewArea, GetScreenPos());
    return Rect(v.x - 4, v.y - 3, v.width + 8, v.height + 6);
}

// The drawing order decides what covers what. First comes the background texture, then the content
// for the current state, then any preview deletion, then the children. The count title goes over
// the children, and the preview child is drawn last.
void PhotoAlbumControl::Draw()
{
    ++_frame;
    const std::string countTitle = GetCountTitle();
    DrawTexture();
    switch (_state) {
    case THUMBNAILS:
        // A skip of -1 matches no cell. During a preview deletion, item 0 is left out of the grid.
        DrawGrid(_deletingInPreview ? 0 : -1);
        break;
    case ZOOMING_IN:
        DrawGrid(-1);
        // The grid stays whole while the picture grows out of its cell. k is the cell's place
        // relative to _firstIndex. The picture follows the eased progress, but the title rolls
        // from the count to the item's time and date with the plain progress.
        DrawZoomingPicture(_previewIndex - _firstIndex, _previewIndex, _ease.GetValue(_zoomProgress));
        DrawTitle(countTitle, ItemTitle(_previewIndex), _zoomProgress);
        break;
    case ZOOMING_OUT:
        // The previewed item is left out of the grid so that it is not drawn twice while its
        // enlarged copy shrinks back into that cell. Both progresses run in reverse.
        DrawGrid(_previewIndex);
        DrawZoomingPicture(_previewIndex - _firstIndex, _previewIndex, 1.0f - _ease.GetValue(_zoomProgress));
        DrawTitle(countTitle, ItemTitle(_previewIndex), 1.0f - _zoomProgress);
        break;
    case PREVIEW:
        DrawPreviewStrip();
        if (_slidingBackward) {
            // Both slide directions roll between the same two titles, the current item and the
            // next one. A backward slide runs the roll in reverse by using 1 - progress.
            DrawTitle(ItemTitle(_previewIndex), ItemTitle(_previewIndex + 1), 1.0f - GetScrollProgress());
        } else if (_slidingForward) {
            DrawTitle(ItemTitle(_previewIndex), ItemTitle(_previewIndex + 1), GetScrollProgress());
        } else {
            DrawTitle(ItemTitle(_previewIndex), std::string(), 0.0f);
        }
        break;
    }
    if (_deletingInPreview) {
        // The deletion is drawn after the state's content, so the shrinking page lies over the
        // strip.
        DrawPreviewDeletion();
    }
    FixedChildrenListControl::Draw();
    if (_state == THUMBNAILS) {
        // The count title is drawn after the children so that it stays on top of them in the grid
        // state.
        DrawTitle(countTitle, std::string(), 0.0f);
    }
    DrawPreviewChild();
}

// The strip under the deletion is drawn only when at least two items remain.
void PhotoAlbumControl::DrawPreviewDeletion()
{
    if (_items.size() >= 2) {
        DrawPreviewStrip();
    }
    const int count = static_cast<int>(_items.size());
    // The page that shrinks away is a deleted neighbour, with the one before the preview checked
    // first; otherwise it is the preview itself.
    auto deletedAt = [&](int i) { return i >= 0 && i < count && _items[i]->deleted != 0; };
    int f = _previewIndex;
    if (deletedAt(_previewIndex - 1)) {
        f = _previewIndex - 1;
    } else if (deletedAt(_previewIndex + 1)) {
        f = _previewIndex + 1;
    }
    if (f < 0 || f >= count) {
        return;
    }
    const Rect v = Moved(_viewArea, GetScreenPos());
    Render::device.PushClipRect(v, Render::ClipEdges::All());
    // The page's width shrinks as the scroll goes on. It keeps its left edge when it is at or
    // before the preview, and otherwise keeps its right edge. With a width of 400 and progress
    // 0.25, g is 300; a page after the preview then starts at v.x + 100.
    const int g = static_cast<int>((1.0f - GetScrollProgress()) * static_cast<float>(v.width));
    const int x = _previewIndex >= f ? v.x : v.x + v.width - g;
    Shown(*_items[f]).DrawInRect(Rect(x, v.y, g, v.height), 0.0f, 1.0f, 0.0f, 1.0f);
    Render::device.PopClipRect();
}

// Nothing is drawn in the grid state or without a child. The child's alpha follows the zoom
// linearly: full alpha is drawn without pushing an alpha, and an alpha of 0 is not drawn at all.
void PhotoAlbumControl::DrawPreviewChild()
{
    if (!_previewChild || _state == THUMBNAILS) {
        return;
    }
    const float a = _state == ZOOMING_IN ? _zoomProgress : (_state == ZOOMING_OUT ? 1.0f - _zoomProgress : 1.0f);
    if (a >= 1.0f) {
        _previewChild->Draw();
    } else if (a > 0.0f) {
        Render::device.PushAlpha(a);
        _previewChild->Draw();
        Render::device.PopAlpha();
    }
}

// As t goes from 0 to 1, the old text moves by one font height and fades by cos while the new text
// comes in from one line height before it and fades in by sin. Both texts are clipped to a single
// line at the top of the view area. At t = 0.5 each is half in the line, at about 0.71 alpha.
void PhotoAlbumControl::DrawTitle(const std::string& oldText, const std::string& newText, float t)
{
    Render::device.SetCurrentFont(TITLE_FONT);
    const int h = Render::device.GetFontHeight(TITLE_FONT);
    const int width = GetTextureRect().width;
    // The titles roll within a line as wide as the page: a page without a
    // picture (named when it was read) has no line to show them in.
    if (width <= 0 || h <= 0) {
        return;
    }
    const Point p = GetScreenPos();
    const int x = p.x + width / 2;
    int y = p.y + _viewArea.y + 3;
    Render::device.PushClipRect(Rect(p.x, y, width, h), Render::ClipEdges::All());
    y += static_cast<int>(static_cast<float>(h) * t);
    Render::device.PushAlpha(Clamped(std::cos(t * Math::PI / 2.0f)));
    Render::device.PrintString(Point(x, y), oldText, 1.0f, Render::TEXT_ALIGN_CENTER, false);
    Render::device.PopAlpha();
    y -= h;
    Render::device.PushAlpha(Clamped(std::sin(t * Math::PI / 2.0f)));
    Render::device.PrintString(Point(x, y), newText, 1.0f, Render::TEXT_ALIGN_CENTER, false);
    Render::device.PopAlpha();
    Render::device.PopClipRect();
}

// Each edge moves linearly from the thumbnail rectangle to the enlarged view area. t = 0 is the
// thumbnail and t = 1 fills the view. For example, with b.x 100, v.x 20 and t 0.5, x1 is 60. An
// index outside _items draws nothing.
void PhotoAlbumControl::DrawZoomingPicture(int k, int index, float t)
{
    if (index < 0 || index >= static_cast<int>(_items.size())) {
        return;
    }
    const Rect v = GetEnlargedViewArea();
    Render::device.PushClipRect(v, Render::ClipEdges::All());
    const Rect b = GetZoomStartRect(k);
    const float x1 = static_cast<float>(b.x) + t * static_cast<float>(v.x - b.x);
    const float y1 = static_cast<float>(b.y) + t * static_cast<float>(v.y - b.y);
    const float x2 = x1 + static_cast<float>(b.width) + t * static_cast<float>(v.width - b.width);
    const float y2 = y1 + static_cast<float>(b.height) + t * static_cast<float>(v.height - b.height);
    Shown(*_items[index]).DrawInRectF(x1, x2, y1, y2, 0.0f, 1.0f, 0.0f, 1.0f);
    Render::device.PopClipRect();
}

void PhotoAlbumControl::DrawPreviewStrip()
{
    const Rect v = GetEnlargedViewArea();
    Render::device.PushClipRect(v, Render::ClipEdges::All());
    // The strip's position moves between _offsetFrom and _offsetTo with the scroll progress. When
    // a previous item exists, the strip starts one page to the left so that the neighbour sliding
    // in is drawn too.
    int x = v.x + static_cast<int>(_offsetFrom + GetScrollProgress() * (_offsetTo - _offsetFrom));
    int i = _previewIndex;
    if (i > 0) {
        x -= v.width;
        i -= 1;
    }
    while (x < v.x + v.width) {
        // A slot outside _items leaves its page empty but still advances x. The loop is bounded by
        // the right edge, not by the number of items.
        if (i >= 0 && i < static_cast<int>(_items.size())) {
            Shown(*_items[i]).DrawInRect(Rect(x, v.y, v.width, v.height), 0.0f, 1.0f, 0.0f, 1.0f);
            ++i;
        }
        x += v.width;
    }
    Render::device.PopClipRect();
}

// Columns are laid out while the previous one started left of the view
// area's right edge, and no further than the page reaches: a view area
// wider than its page shows no column beyond it. With a pitch of at least
// one unit, that bounds the columns by those of the page and of the slide.
void PhotoAlbumControl::DrawGrid(int skip)
{
    // A control without a grid draws nothing here.
    if (!_hasGrid) {
        return;
    }
    const Point p = GetScreenPos();
    const Rect v = Moved(_viewArea, p);
    const long long rightEdge = std::min(static_cast<long long>(p.x) + _viewArea.x + _viewArea.width,
        static_cast<long long>(p.x) + GetTextureRect().width);
    const Rect frame = GetFrameRect();
    const long long pitch = GetColumnPitch();
    const long long count = static_cast<long long>(_items.size());
    const float offset = _offsetFrom + GetScrollProgress() * (_offsetTo - _offsetFrom);
    Render::device.PushClipRect(v, Render::ClipEdges::All());
    // All empty frames are drawn in the first pass and all cells in the second. This way no cell,
    // even one shifted by a deletion, is covered by the empty frame of a later column.
    for (int pass = 0; pass < 2; ++pass) {
        long long previousX = p.x;
        for (long long c = 0; previousX < rightEdge; ++c) {
            const int x = p.x + static_cast<int>(offset + static_cast<float>(_left + c * pitch));
            previousX = x;
            for (int r = 0; r < _sheeth; ++r) {
                const int y = p.y + GetTextureRect().height - _top - frame.height - r * (_vgap + frame.height);
                const long long i = _firstIndex + c * _sheeth + r;
                if (pass == 0) {
                    // A slot is empty when it lies past the end or its item is flagged deleted.
                    // The last item is also empty while it is the one being deleted.
                    const bool empty = (i == count - 1 && i == _deletedIndex) || i >= count || _items[i]->deleted != 0;
                    if (empty && _emptyFrame) {
                        _emptyFrame->Draw(x, y);
                    }
                } else if (i < count && i != skip) {
                    DrawCell(static_cast<int>(i), x, y);
                }
            }
        }
    }
    Render::device.PopClipRect();
}

// Gives how far cell i moves during a grid deletion. The across and down distances are the column
// and row pitches scaled by the eased value of 2*_deletionLeft. Cells at or after the deleted
// index in its row move one column across, except the one at count-2, which moves by -down. With
// _sheeth 2, count 10 and d 4, cells 4 and 6 move across and cell 8 moves by -down.
Point PhotoAlbumControl::GridShift(int i) const
{
    const int count = static_cast<int>(_items.size());
    const float k = _shift.GetValue(2.0f * _deletionLeft);
    const int across = static_cast<int>(k * static_cast<float>(GetColumnPitch()));
    const int down = static_cast<int>(k * static_cast<float>(GetRowPitch()));
    const int d = _deletedIndex;
    const bool nearEnd = d == count - 2 || d == count - 4 || d == count - 6;
    if (count == i + 3 && i % _sheeth == 0 && nearEnd) {
        return Point(across, 0);
    }
    if (count == i + 2 && i % _sheeth == 1 && nearEnd) {
        return Point(0, down);
    }
    if (d >= 0 && i >= d && i % _sheeth == d % _sheeth) {
        return count == i + 2 ? Point(0, -down) : Point(across, 0);
    }
    return Point();
}

void PhotoAlbumControl::DrawCell(int i, int x, int y)
{
    // While a grid deletion runs, the deleted slot shows the last item fading out with alpha
    // 2*_deletionLeft. The last item's own cell is then not drawn.
    const bool deleting = _deletingInGrid && _deletionLeft > 0.0f;
    const int last = static_cast<int>(_items.size()) - 1;
    Point shift;
    if (deleting) {
        if (i == _deletedIndex) {
            PhotoItem& gone = *_items[last];
            Render::device.PushAlpha(Clamped(2.0f * _deletionLeft));
            if (_shadow) {
                _shadow->Draw(x + _shadowOffset.x, y + _shadowOffset.y);
            }
            Shown(gone).DrawInRect(
                Rect(x + _thumbRect.x, y + _thumbRect.y, _thumbRect.width, _thumbRect.height), 0.0f, 1.0f, 0.0f, 1.0f);
            gone.frameChanger->Draw(x, y);
            Render::device.PopAlpha();
        }
        shift = GridShift(i);
    }
    if (deleting && i == last) {
        return;
    }
    PhotoItem& item = *_items[i];
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(shift.x), static_cast<float>(shift.y), 0.0f);
    // A hovered cell is lifted: its shadow moves by -r in y, and its picture and frame by (-r,
    // 2r). These offsets match GetZoomStartRect.
    const int r = item.hoverCode != 0 ? _shiftY : 0;
    if (_shadow) {
        _shadow->Draw(x + _shadowOffset.x, y + _shadowOffset.y - r);
    }
    Render::device.Translate(static_cast<float>(-r), static_cast<float>(2 * r), 0.0f);
    Shown(item).DrawInRect(
        Rect(x + _thumbRect.x, y + _thumbRect.y, _thumbRect.width, _thumbRect.height), 0.0f, 1.0f, 0.0f, 1.0f);
    item.frameChanger->Draw(x, y);
    // With hoverCode 3 the magnifier never drops below 0.3 alpha while its phase stays in the
    // positive half. Otherwise it follows sin directly, and a negative value is clamped to 0.
    const float magnifierAlpha =
        item.hoverCode == 3 ? 0.3f + 0.7f * std::sin(item.magnifierPhase) : std::sin(item.magnifierPhase);
    DrawUnderAlpha(_magnifier, x + _magnifierOffset.x, y + _magnifierOffset.y, magnifierAlpha);
    const float trashAlpha = std::sin(item.trashPhase);
    DrawUnderAlpha(_trashActive, x + _trashPos.x, y + _trashPos.y, trashAlpha > 0.0f ? trashAlpha : 0.0f);
    Render::device.SetCurrentFont(LABEL_FONT);
    const Point names(x + _namesPos.x, y + _namesPos.y);
    if (!item.timeText.empty()) {
        Render::device.PrintString(names, item.timeText, 1.0f, Render::TEXT_ALIGN_CENTER, true);
    }
    if (!item.dateText.empty()) {
        // The date is printed one label-font height below the time in y, at the same centre.
        Render::device.PrintString(Point(names.x, names.y - Render::device.GetFontHeight(LABEL_FONT)), item.dateText,
            1.0f, Render::TEXT_ALIGN_CENTER, true);
    }
    // The plain trash icon goes on last, over the labels. The matrix pop undoes both translations.
    if (_trashNormal) {
        _trashNormal->Draw(x + _trashPos.x, y + _trashPos.y);
    }
    Render::device.PopMatrix();
}
