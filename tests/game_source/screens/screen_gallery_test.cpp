// The screen gallery: the game object built as the main builds it, on the GL
// device at 1024 x 768, walked by clicks, keys and frames through every
// screen and window it can show. Each screen's frame is written to
// <build tree>/screens/<name>.png for a person to look at, and checked:
// - every visible text's glyphs lie inside the screen and inside the panel
//   of the window that holds it;
// - no two visible texts overlap;
// - a text on a bar, a button, a sign or a box stays off its frame;
// - inside the panel of the working modal window, the pixels are the
//   window's own: drawn alone, the window gives the same picture there;
// - every number shown (a counter) has an icon of what it counts or a word
//   beside it;
// - no text overlaps an icon or an image, and no icon, picture or star lies
//   on the frame of its window's panel;
// - the working modal window dims the screen, nothing of the level is drawn
//   over it and no text behind it is cut by its edge;
// - a bar fills its track from its left edge, a level's mark shows its own
//   colour, and a price sits on a red plate only when it cannot be paid.
//
// A new screen is one more entry of kScreens: its name and the steps that
// lead to it from the screen before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/input/key_codes.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/directx/text/text_layout.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/gui/controls/button/button.h"
#include "engine/source/gui/editbox/edit_box.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/gui/popup/popup_window.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/windows/main_menu/game_main_menu.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "engine/source/windows/profile_menu/profile_menu.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_popups.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/income_building.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/building/scripted_building.h"
#include "game_source/source/building/tourist_wait.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/dialog/message_bubble.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/level/message_dialog.h"
#include "game_source/source/loader/loading_screen.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "game_source/source/map_grid/map_grid.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/research_lab/research_lab.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

namespace
{

namespace fs = std::filesystem;

const std::string kScreensDir = SCREENS_DIR;

constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
// A point of the GUI screen away from every button.
constexpr float kAsideX = 20.0f;
constexpr float kAsideY = 20.0f;
// Half a pixel: glyph quads placed on pixel edges may round either way.
constexpr float kSlack = 0.5f;
// Filtering and the last per mille that two panel layers let through.
constexpr uint32_t kOwnPixelTolerance = 8;

// A rectangle of the GUI screen, y up.
struct Rect
{
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;

    bool Contains(const Rect& inner) const
    {
        return inner.x1 >= x1 - kSlack && inner.y1 >= y1 - kSlack && inner.x2 <= x2 + kSlack &&
               inner.y2 <= y2 + kSlack;
    }
    bool Overlaps(const Rect& other) const
    {
        return std::min(x2, other.x2) - std::max(x1, other.x1) > kSlack &&
               std::min(y2, other.y2) - std::max(y1, other.y1) > kSlack;
    }
    std::string Text() const
    {
        std::ostringstream out;
        out << "(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")";
        return out.str();
    }
};

const Rect kScreen{0.0f, 0.0f, kScreenWidth, kScreenHeight};

Rect WorldRect(const BoundingBox& local, const Matrix4& world)
{
    Rect rect{1e30f, 1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 point((corner & 1) != 0 ? local.max.x : local.min.x,
                            (corner & 2) != 0 ? local.max.y : local.min.y,
                            (corner & 4) != 0 ? local.max.z : local.min.z);
        const Vector3 at = TransformPoint(point, world);
        rect.x1 = std::min(rect.x1, at.x);
        rect.y1 = std::min(rect.y1, at.y);
        rect.x2 = std::max(rect.x2, at.x);
        rect.y2 = std::max(rect.y2, at.y);
    }
    return rect;
}

// Drawn this frame: visible, past its first update, not suppressed and
// not faded out.
bool Drawn(const cGameObject& object)
{
    return object.state.visible && !object.state.waitingForFirstUpdate && !object.suppressDraw &&
           object.transform.effectiveColor.alpha > 0.0001f;
}

bool IsWithin(const cGameObject* object, const cGameObject* ancestor)
{
    for (; object != nullptr; object = object->GetParent())
    {
        if (object == ancestor)
        {
            return true;
        }
    }
    return false;
}

const cWindow* HoldingWindow(const cGameObject& object)
{
    for (const cGameObject* above = object.GetParent(); above != nullptr; above = above->GetParent())
    {
        if (const auto* window = dynamic_cast<const cWindow*>(above))
        {
            return window;
        }
    }
    return nullptr;
}

// The first drawn model met going down the children in order, an object's
// own model before its children's, two levels deep at most (a window's
// panel may sit under a plain group, as "back/panel" does); null when none.
const cGameObject* FirstModel(const cGameObject* object, int levels)
{
    for (const cGameObject* child : object->GetChildren())
    {
        if (!Drawn(*child) || dynamic_cast<const cWindow*>(child) != nullptr)
        {
            continue;
        }
        cGraphicNode* node = child->graphicNode;
        const BoundingBox& bounds = child->transform.localBounds;
        if (node != nullptr && node->GetTextLayout() == nullptr && bounds.min.x < bounds.max.x)
        {
            return child;
        }
        if (node == nullptr && levels > 1)
        {
            if (const cGameObject* inner = FirstModel(child, levels - 1))
            {
                return inner;
            }
        }
    }
    return nullptr;
}

// The window's panel: its first drawn model (its bounds are the model's).
// A window without one has the whole screen.
Rect PanelOf(const cWindow* window)
{
    const cGameObject* panel = window != nullptr ? FirstModel(window, 2) : nullptr;
    return panel != nullptr ? WorldRect(panel->transform.localBounds, panel->transform.world) : kScreen;
}

// The rectangle the glyph quads of a laid-out text cover, placed as the
// text renderer places them.
bool GlyphRect(const cGameObject& object, Rect& out)
{
    cGraphicNode* node = object.graphicNode;
    TextLayout* layout = node != nullptr ? node->GetTextLayout() : nullptr;
    if (layout == nullptr || layout->vertices == nullptr || layout->vertexCount <= 0)
    {
        return false;
    }
    const Vector3 size = node->GetLocalBounds().GetSize();
    const TextRect box{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    const TextPlacement placement =
        ComputeTextPlacement(*layout, box, cGraphicsText::Instance()->IsMirrored());
    Matrix4 matrix = node->GetLocalTransform() * object.transform.world;
    if (placement.moves)
    {
        Matrix4 translation;
        translation.SetTranslation(Vector3(placement.x, placement.y, 0.0f));
        matrix = translation * matrix;
    }
    out = Rect{1e30f, 1e30f, -1e30f, -1e30f};
    for (int vertex = 0; vertex < layout->vertexCount; ++vertex)
    {
        const float* at = layout->vertices + static_cast<size_t>(vertex) * kTextFloatsPerVertex;
        const Vector3 point = TransformPoint(Vector3(at[0], at[1], at[2]), matrix);
        out.x1 = std::min(out.x1, point.x);
        out.y1 = std::min(out.y1, point.y);
        out.x2 = std::max(out.x2, point.x);
        out.y2 = std::max(out.y2, point.y);
    }
    return true;
}

struct ShownText
{
    const cGameObject* object;
    Rect glyphs;
    const cWindow* window;
    Rect panel;
};

// A drawn window's panel and how near it is (smaller z is nearer).
struct ShownPanel
{
    const cWindow* window;
    Rect rect;
    float depth;
};

void CollectPanels(const cGameObject& object, std::vector<ShownPanel>& panels)
{
    for (const cGameObject* child : object.GetChildren())
    {
        if (!Drawn(*child))
        {
            continue;
        }
        if (const auto* window = dynamic_cast<const cWindow*>(child))
        {
            for (const cGameObject* part : window->GetChildren())
            {
                const BoundingBox& bounds = part->transform.localBounds;
                if (Drawn(*part) && part->graphicNode != nullptr &&
                    part->graphicNode->GetTextLayout() == nullptr &&
                    dynamic_cast<const cWindow*>(part) == nullptr && bounds.min.x < bounds.max.x)
                {
                    panels.push_back(
                        {window, WorldRect(bounds, part->transform.world), part->transform.GetDepth()});
                    break;
                }
            }
        }
        CollectPanels(*child, panels);
    }
}

// Hidden from the player behind the panel of another window in front of it.
bool Covered(const ShownText& text, const std::vector<ShownPanel>& panels)
{
    for (const ShownPanel& panel : panels)
    {
        if (panel.window != text.window && !IsWithin(text.object, panel.window) &&
            panel.depth < text.object->transform.GetDepth() && panel.rect.Contains(text.glyphs))
        {
            return true;
        }
    }
    return false;
}

// Faded almost out, a text or a model is not seen (a click area; a line or
// icon at the very start of its fade-in): one bound for both, so that a
// figure is never seen while the icon beside it, on the same fade, is not.
constexpr float kSeenAlpha = 0.1f;

void CollectTexts(const cGameObject& object, std::vector<ShownText>& texts)
{
    for (const cGameObject* child : object.GetChildren())
    {
        if (!Drawn(*child))
        {
            continue;
        }
        Rect glyphs;
        if (child->transform.effectiveColor.alpha > kSeenAlpha && GlyphRect(*child, glyphs))
        {
            const cWindow* window = HoldingWindow(*child);
            texts.push_back({child, glyphs, window, PanelOf(window)});
        }
        CollectTexts(*child, texts);
    }
}

// The part of a framed control's quad inside its frame: the controls'
// atlases draw a border of 6 of a cell's 128 texels on every side.
constexpr float kFrameShare = 6.0f / 128.0f;
// A window's panel draws a border of 2 of its 64 texels on every side, and
// its filtering spreads the border half a texel further in.
constexpr float kPanelFrameShare = 2.5f / 64.0f;
// Bigger than this, a model is a window's panel, which the panel check
// covers.
constexpr float kFrameMaxWidth = 320.0f;
constexpr float kFrameMaxHeight = 80.0f;

// The bar, button, sign or box a text is written on: the nearest drawn
// model behind it, its parent, a sibling or a child, under the text's own origin.
const cGameObject* FrameOf(const cGameObject& text, Rect& inside)
{
    const cGameObject* parent = text.GetParent();
    if (parent == nullptr)
    {
        return nullptr;
    }
    const float x = text.transform.world._41;
    const float y = text.transform.world._42;
    std::vector<const cGameObject*> candidates(parent->GetChildren().begin(), parent->GetChildren().end());
    candidates.push_back(parent);
    // A plate may hang under the text it carries.
    candidates.insert(candidates.end(), text.GetChildren().begin(), text.GetChildren().end());
    // A group that draws nothing itself (a sign made of a plate and its
    // mark) offers its parts.
    for (const cGameObject* sibling : parent->GetChildren())
    {
        if (sibling != &text && sibling->graphicNode == nullptr)
        {
            candidates.insert(candidates.end(), sibling->GetChildren().begin(), sibling->GetChildren().end());
        }
    }
    const cGameObject* frame = nullptr;
    for (const cGameObject* candidate : candidates)
    {
        cGraphicNode* node = candidate->graphicNode;
        const BoundingBox& bounds = candidate->transform.localBounds;
        if (candidate == &text || !Drawn(*candidate) || node == nullptr || node->GetTextLayout() != nullptr ||
            dynamic_cast<const cWindow*>(candidate) != nullptr || bounds.min.x >= bounds.max.x ||
            candidate->transform.GetDepth() < text.transform.GetDepth())
        {
            continue;
        }
        const Rect rect = WorldRect(bounds, candidate->transform.world);
        const float width = rect.x2 - rect.x1;
        const float height = rect.y2 - rect.y1;
        if (width > kFrameMaxWidth || height > kFrameMaxHeight || x < rect.x1 || x > rect.x2 || y < rect.y1 ||
            y > rect.y2)
        {
            continue;
        }
        if (frame == nullptr || candidate->transform.GetDepth() < frame->transform.GetDepth())
        {
            frame = candidate;
            inside = Rect{rect.x1 + width * kFrameShare, rect.y1 + height * kFrameShare,
                          rect.x2 - width * kFrameShare, rect.y2 - height * kFrameShare};
        }
    }
    return frame;
}

std::string Describe(const cGameObject& object)
{
    std::string text = object.GetPath();
    if (const auto* label = dynamic_cast<const cText*>(&object))
    {
        std::string utf8;
        for (char16_t unit : label->GetStoredText())
        {
            utf8 += unit < 128 ? static_cast<char>(unit) : '?';
        }
        text += " \"" + utf8 + "\"";
    }
    return text;
}

// The name of the model an object draws (its file stem), empty for a text
// or an object without one.
std::string ModelName(const cGameObject& object)
{
    cGraphicNode* node = object.graphicNode;
    if (node == nullptr || node->GetTextLayout() != nullptr || node->GetMesh() == nullptr ||
        !node->GetMesh()->model)
    {
        return std::string();
    }
    std::string name = node->GetMesh()->model->GetName();
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
    {
        name = name.substr(slash + 1);
    }
    return name.substr(0, name.find('.'));
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A picture a text must keep off: an icon, a medal or cup, an emblem, a
// mini-game's object or picture, an avatar, an island's prop, the swimmer,
// the helicopter.
bool IsImageModel(const std::string& model)
{
    for (const char* prefix :
         {"icon_", "medal_", "cup_", "emblem_", "find_", "beach_", "card_", "q_avatar", "prop_"})
    {
        if (StartsWith(model, prefix))
        {
            return true;
        }
    }
    return model == "swimmer" || model == "helicopter" || model == "coin";
}

// An icon that says what a number counts: the GUI list's icons but the two
// signs (the mark and the warning), which say nothing of what is counted.
bool IsCountIcon(const std::string& model)
{
    return StartsWith(model, "icon_") && model != "icon_mark" && model != "icon_alert";
}

struct ShownImage
{
    const cGameObject* object;
    std::string model;
    Rect rect;
    const cWindow* window;
    float depth;
};

// The drawn models, images and the others (backs, signs, buttons) apart.
void CollectModels(const cGameObject& object, std::vector<ShownImage>& images,
                   std::vector<ShownImage>& others)
{
    for (const cGameObject* child : object.GetChildren())
    {
        if (!Drawn(*child))
        {
            continue;
        }
        const std::string model = ModelName(*child);
        const BoundingBox& bounds = child->transform.localBounds;
        if (!model.empty() && bounds.min.x < bounds.max.x &&
            child->transform.effectiveColor.alpha > kSeenAlpha)
        {
            (IsImageModel(model) ? images : others)
                .push_back({child, model, WorldRect(bounds, child->transform.world), HoldingWindow(*child),
                            child->transform.GetDepth()});
        }
        CollectModels(*child, images, others);
    }
}

// Whether that part of the image is hidden behind a model in front of it.
bool Hidden(const ShownImage& image, const Rect& part, const std::vector<ShownImage>& others)
{
    return std::any_of(others.begin(), others.end(),
                       [&image, &part](const ShownImage& other)
                       { return other.depth < image.depth && other.rect.Contains(part); });
}

// The images in sight, not wholly behind a model in front (an emblem under
// its building's sale sign), and the other models, which may hide parts.
void CollectImages(const cGameObject& root, std::vector<ShownImage>& seen, std::vector<ShownImage>& others)
{
    std::vector<ShownImage> images;
    CollectModels(root, images, others);
    for (const ShownImage& image : images)
    {
        if (!Hidden(image, image.rect, others))
        {
            seen.push_back(image);
        }
    }
}

std::u16string StoredText(const cGameObject& object)
{
    const auto* label = dynamic_cast<const cText*>(&object);
    return label != nullptr ? label->GetStoredText() : std::u16string();
}

// A number as a counter shows it: digits with signs, slashes, colons, blanks.
bool IsCounter(const std::u16string& text)
{
    bool digit = false;
    for (char16_t unit : text)
    {
        if (unit >= u'0' && unit <= u'9')
        {
            digit = true;
        }
        else if (std::u16string_view(u" +-/:%.,").find(unit) == std::u16string_view::npos)
        {
            return false;
        }
    }
    return digit;
}

// A word: two letters or more.
bool IsWord(const std::u16string& text)
{
    int letters = 0;
    for (char16_t unit : text)
    {
        letters += (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || unit > 0xBF ? 1 : 0;
    }
    return letters >= 2;
}

// Beside: on the same line (their heights overlap by half the smaller) and
// at most `gap` apart across.
bool Beside(const Rect& a, const Rect& b, float gap)
{
    const float overlap = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
    const float smaller = std::min(a.y2 - a.y1, b.y2 - b.y1);
    const float across = std::max(a.x1, b.x1) - std::min(a.x2, b.x2);
    return overlap >= smaller * 0.5f && across <= gap;
}

// Right below: the columns overlap and the gap down is at most `gap` (a
// table's header above its figures).
bool Below(const Rect& lower, const Rect& upper, float gap)
{
    const float columns = std::min(lower.x2, upper.x2) - std::max(lower.x1, upper.x1);
    const float down = upper.y1 - lower.y2;
    return columns > 0.0f && down >= -kSlack && down <= gap;
}

// How far an icon or a word may stand from its number.
constexpr float kLabelGap = 40.0f;
constexpr float kHeaderGap = 24.0f;

// The contrast a text must reach against the pixels it is drawn over, and
// the lower one of a large title (its glyphs this tall or taller).
constexpr float kTextContrast = 4.5f;
constexpr float kTitleContrast = 3.0f;
constexpr float kTitleGlyphHeight = 24.0f;
// A pixel whose colour the text changes by more than this is ink.
constexpr uint32_t kInkDelta = 24;
// The share of the ink that must reach the contrast: the strokes' cores,
// not their antialiased edges (a thin stroke covers no pixel whole).
constexpr float kInkCore = 0.05f;

// Relative luminance of an ARGB pixel, from its sRGB channels.
float Luminance(uint32_t argb)
{
    const auto linear = [](uint32_t channel)
    {
        const float c = static_cast<float>(channel & 0xFFu) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(argb >> 16) + 0.7152f * linear(argb >> 8) + 0.0722f * linear(argb);
}

float ContrastRatio(uint32_t a, uint32_t b)
{
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// How well the text reads: over the pixels of its glyph rectangle that the
// text changes, the contrast of each against the same pixel drawn without
// the text, as the cores of the strokes reach it. 1 when it draws nothing.
float InkContrast(const gfx::test::Image& with, const gfx::test::Image& without, const Rect& glyphs)
{
    const int x1 = std::max(0, static_cast<int>(std::floor(glyphs.x1)));
    const int x2 = std::min(static_cast<int>(with.width) - 1, static_cast<int>(std::ceil(glyphs.x2)));
    const int y1 = std::max(0, static_cast<int>(kScreenHeight - std::ceil(glyphs.y2)));
    const int y2 =
        std::min(static_cast<int>(with.height) - 1, static_cast<int>(kScreenHeight - std::floor(glyphs.y1)));
    std::vector<float> ratios;
    for (int y = y1; y <= y2; ++y)
    {
        for (int x = x1; x <= x2; ++x)
        {
            const uint32_t ink = with.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const uint32_t ground = without.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (gfx::test::ColorDelta(ink, ground, false) > kInkDelta)
            {
                ratios.push_back(ContrastRatio(ink, ground));
            }
        }
    }
    if (ratios.empty())
    {
        return 1.0f;
    }
    const auto core = ratios.begin() +
                      static_cast<std::ptrdiff_t>(static_cast<float>(ratios.size() - 1) * (1.0f - kInkCore));
    std::nth_element(ratios.begin(), core, ratios.end());
    return *core;
}

// The tallest glyph quad of a laid-out text, in screen pixels.
float GlyphHeight(const cGameObject& object)
{
    cGraphicNode* node = object.graphicNode;
    TextLayout* layout = node != nullptr ? node->GetTextLayout() : nullptr;
    if (layout == nullptr || layout->vertices == nullptr)
    {
        return 0.0f;
    }
    const Matrix4 matrix = node->GetLocalTransform() * object.transform.world;
    float tallest = 0.0f;
    for (int glyph = 0; glyph + kTextVerticesPerGlyph <= layout->vertexCount; glyph += kTextVerticesPerGlyph)
    {
        float low = 1e30f;
        float high = -1e30f;
        for (int corner = 0; corner < kTextVerticesPerGlyph; ++corner)
        {
            const float* at = layout->vertices + static_cast<size_t>(glyph + corner) * kTextFloatsPerVertex;
            const float y = TransformPoint(Vector3(at[0], at[1], at[2]), matrix).y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        tallest = std::max(tallest, high - low);
    }
    return tallest;
}

// The windows on their way in or out. The loading window is not one: its
// appearing is the loader's progress, and it has no rest before it leaves.
bool FindLoading(const cGameObject& object)
{
    for (const cGameObject* child : object.GetChildren())
    {
        if ((Drawn(*child) && dynamic_cast<const cLoadingScreen*>(child) != nullptr) || FindLoading(*child))
        {
            return true;
        }
    }
    return false;
}

void CollectFading(const cGameObject& object, std::vector<const cWindow*>& fading)
{
    for (const cGameObject* child : object.GetChildren())
    {
        if (!Drawn(*child))
        {
            continue;
        }
        const auto* window = dynamic_cast<const cWindow*>(child);
        if (window != nullptr && dynamic_cast<const cLoadingScreen*>(window) == nullptr &&
            (window->GetState() == cWindow::kAppearing || window->GetState() == cWindow::kDisappearing))
        {
            fading.push_back(window);
        }
        CollectFading(*child, fading);
    }
}

// A window seen fading in or out: one wholly behind the panel of another
// window in front (a dialog that waits under the page it opened) is not
// seen. Empty when none.
std::string SeenFading(const cGameObject& root)
{
    std::vector<const cWindow*> fading;
    CollectFading(root, fading);
    // While the loading window shows, the logos and the first question come
    // and go with the loader: its picture is of the loader's progress.
    if (FindLoading(root))
    {
        return std::string();
    }
    std::vector<ShownPanel> panels;
    CollectPanels(root, panels);
    for (const cWindow* window : fading)
    {
        const cGameObject* panel = FirstModel(window, 2);
        const Rect rect = PanelOf(window);
        const float depth = panel != nullptr ? panel->transform.GetDepth() : window->transform.GetDepth();
        const bool hidden = std::any_of(panels.begin(), panels.end(),
                                        [&](const ShownPanel& front)
                                        {
                                            return front.window != window &&
                                                   !IsWithin(front.window, window) && front.depth < depth &&
                                                   front.rect.Contains(rect);
                                        });
        if (!hidden)
        {
            return window->GetName();
        }
    }
    return std::string();
}

// The running level's building on that cell of location1 (column, row).
template <class T>
T* BuildingOn(int32_t column, int32_t row)
{
    cMapGrid* grid = RunningLevelLink != nullptr ? RunningLevelLink->Grid() : nullptr;
    return grid != nullptr ? dynamic_cast<T*>(grid->BuildingAt(grid->CellIndex(column, row))) : nullptr;
}

// Placed as the level description places it: built and owned. The grid
// does not test the place, so the staging does: a building set over another
// or over a road would show a picture no player can make.
template <class T>
T* PlaceOn(int32_t column, int32_t row, const char* type)
{
    cMapGrid* grid = RunningLevelLink != nullptr ? RunningLevelLink->Grid() : nullptr;
    if (grid == nullptr)
    {
        return nullptr;
    }
    std::vector<int32_t> before;
    for (const MapCell& cell : grid->cells)
    {
        before.push_back(cell.occupant);
    }
    cGridBuilding* placed = PlaceBuildingAt(*grid, grid->CellIndex(column, row), type, true);
    if (placed != nullptr)
    {
        const CellRect& rect = placed->cellRect;
        for (int32_t y = rect.firstRow; y < rect.endRow; ++y)
        {
            for (int32_t x = rect.firstColumn; x < rect.endColumn; ++x)
            {
                EXPECT_EQ(before[static_cast<size_t>(grid->CellIndex(x, y))], kCellFree)
                    << type << " at (" << column << ", " << row << ") is built on the used cell (" << x
                    << ", " << y << ")";
            }
        }
    }
    return dynamic_cast<T*>(placed);
}

const gfx::DeviceDesc* GlDevice()
{
    static gfx::DeviceDesc description;
    description.backend = gfx::BackendKind::OpenGL;
    description.context = gfx::test::SharedGlContext();
    return description.context != nullptr ? &description : nullptr;
}

class ScreenGallery : public game_test::GameFixture
{
public:
    ScreenGallery() : GameFixture("pl_screen_gallery", GlDevice()) {}

    void SetUp() override
    {
        if (GlDevice() == nullptr)
        {
            if (gfx::test::AllowNoGl())
            {
                GTEST_SKIP() << "no GL context";
            }
            FAIL() << "no GL context: " << gfx::test::GlContextError();
        }
        GameFixture::SetUp();
        fs::create_directories(kScreensDir);
    }

    cGameMainMenu* Menu() const { return dynamic_cast<cGameMainMenu*>(MainMenuWindow()); }

    // The pointer rests on the object until its hover popup has come.
    void HoverAndWait(const std::string& path)
    {
        HoverOn(path);
        Frames(10);
    }

    // No window fading in or out and the transition layer gone.
    bool UntilAtRest()
    {
        return Until(
            [this]
            {
                return SeenFading(*harness.manager->camera).empty() && !Drawn(*game->TransitionOverlay()) &&
                       !MoneyFloats();
            });
    }

    // The panel's money float on its way in or out.
    bool MoneyFloats() const
    {
        const cGamePanel* panel = GamePanel();
        return panel != nullptr && (panel->status.floatState == 1 || panel->status.floatState == 3);
    }

    // The pointer away until any hover popup has gone, the tab clicked,
    // then the build button hovered.
    void HoverBuildButton(const std::string& tab, const std::string& button)
    {
        Hover(kAsideX, kAsideY);
        Frames(30);
        ClickOn(GamePanel(), tab);
        HoverAndWait("game_panel/" + button);
    }

    // The frame as the game drew it, cursor included.
    gfx::test::Image ReadFrame()
    {
        return gfx::test::ReadBack(*gDeviceBlock.Device, harness.graphics->backBuffer.Get());
    }

    // The scene again without the cursor (the subtree alone when given),
    // over the clear colour, with nothing updated in between.
    gfx::test::Image DrawScene(cGameObject* only = nullptr)
    {
        cDirectXGraphics* graphics = harness.graphics;
        graphics->BeginFrame();
        if (only == nullptr)
        {
            harness.manager->Render();
        }
        else
        {
            RenderList list;
            harness.manager->DrawList(only, list, &harness.manager->camera->viewCamera);
        }
        gfx::test::Image image = ReadFrame();
        graphics->EndFrame();
        return image;
    }

    // The results window shown again for the medal (1 gold, 2 silver,
    // 3 bronze, 0 none) after the one on screen is closed, its lines all
    // shown at once by a click.
    void ShowResults(int32_t medal)
    {
        cResultsWindow* results = gResultsWindow.load();
        ClickOn(results, "window_results/ok");
        ASSERT_TRUE(Until([results] { return results->GetState() == cWindow::kClosed; }));
        results->medal = medal;
        results->Show();
        ASSERT_TRUE(UntilWorking(results));
        Click(kAsideX, kAsideY);
        ASSERT_TRUE(Until([results] { return results->stage >= 6; }));
        Frames(30);
    }

    // The mean colour of the pixels a text's glyphs change, as drawn now.
    void InkColour(cGameObject& text, float& red, float& green, float& blue)
    {
        red = green = blue = 0.0f;
        Rect glyphs;
        ASSERT_TRUE(GlyphRect(text, glyphs)) << Describe(text);
        const gfx::test::Image with = DrawScene();
        TextLayout* layout = text.graphicNode->GetTextLayout();
        const int count = layout->vertexCount;
        layout->vertexCount = 0;
        const gfx::test::Image without = DrawScene();
        layout->vertexCount = count;
        int inked = 0;
        for (int y = static_cast<int>(kScreenHeight - glyphs.y2);
             y < static_cast<int>(kScreenHeight - glyphs.y1); ++y)
        {
            for (int x = static_cast<int>(glyphs.x1); x < static_cast<int>(glyphs.x2); ++x)
            {
                const uint32_t ink = with.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                if (gfx::test::ColorDelta(ink, without.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)),
                                          false) > kInkDelta)
                {
                    red += static_cast<float>((ink >> 16) & 0xFFu);
                    green += static_cast<float>((ink >> 8) & 0xFFu);
                    blue += static_cast<float>(ink & 0xFFu);
                    ++inked;
                }
            }
        }
        ASSERT_GT(inked, 0) << Describe(text) << " draws nothing";
        red /= static_cast<float>(inked);
        green /= static_cast<float>(inked);
        blue /= static_cast<float>(inked);
    }

    // The level's message window in front, closed with its button.
    void CloseLevelDialog(cLevel* level)
    {
        ClickOn(level->dialogs.front(), "back/close");
        ASSERT_TRUE(Until([level] { return level->dialogs.empty(); }));
    }

    static std::string CardFace(const cGameObject* card)
    {
        const cGameObject* face = card->childList->FindChild(card->GetName());
        return face != nullptr ? const_cast<cGameObject*>(face)->state.GetProperty("card") : std::string();
    }

    // The working modal window in front, or null.
    cWindow* FrontModal() const
    {
        const cGameObject* front = harness.manager->GetActiveModal();
        for (; front != nullptr; front = front->GetParent())
        {
            if (auto* window = dynamic_cast<const cWindow*>(front))
            {
                return window->GetState() == cWindow::kWorking && Drawn(*window)
                           ? const_cast<cWindow*>(window)
                           : nullptr;
            }
        }
        return nullptr;
    }

    // One more frame, written out and checked.
    void Capture(const std::string& screen)
    {
        Frame();
        // An income can start the panel's money float in the very frame
        // taken: the picture is then the first frame after its fade in.
        if (MoneyFloats())
        {
            EXPECT_TRUE(Until([this] { return !MoneyFloats(); }))
                << screen << ": the money float never settled";
        }
        const std::string file = kScreensDir + "/" + screen + ".png";
        EXPECT_TRUE(gfx::test::SavePng(file, ReadFrame())) << file;

        cWindow* modal = FrontModal();
        const Rect modalBox = modal != nullptr ? PanelOf(modal) : Rect{};
        std::vector<ShownText> texts;
        CollectTexts(*harness.manager->camera, texts);
        std::vector<ShownPanel> panels;
        CollectPanels(*harness.manager->camera, panels);
        std::vector<const ShownText*> seen;
        for (const ShownText& text : texts)
        {
            EXPECT_TRUE(kScreen.Contains(text.glyphs)) << screen << ": " << Describe(*text.object) << " at "
                                                       << text.glyphs.Text() << " leaves the screen";
            EXPECT_TRUE(text.panel.Contains(text.glyphs))
                << screen << ": " << Describe(*text.object) << " at " << text.glyphs.Text()
                << " leaves its panel " << text.panel.Text() << " of "
                << (text.window != nullptr ? text.window->GetName() : "the screen");
            // What a modal window or a panel in front covers is not seen,
            // nor what the modal window dims.
            if ((modal == nullptr || IsWithin(text.object, modal) ||
                 (!modalBox.Overlaps(text.glyphs) && !DimmedBy(*modal, *text.object))) &&
                !Covered(text, panels))
            {
                seen.push_back(&text);
            }
        }
        for (const ShownText* text : seen)
        {
            Rect inside;
            if (const cGameObject* frame = FrameOf(*text->object, inside))
            {
                EXPECT_TRUE(inside.Contains(text->glyphs))
                    << screen << ": " << Describe(*text->object) << " at " << text->glyphs.Text()
                    << " runs onto the frame of " << frame->GetPath() << ", whose inside is "
                    << inside.Text();
            }
        }
        for (size_t first = 0; first < seen.size(); ++first)
        {
            for (size_t second = first + 1; second < seen.size(); ++second)
            {
                EXPECT_FALSE(seen[first]->glyphs.Overlaps(seen[second]->glyphs))
                    << screen << ": " << Describe(*seen[first]->object) << " at "
                    << seen[first]->glyphs.Text() << " overlaps " << Describe(*seen[second]->object) << " at "
                    << seen[second]->glyphs.Text();
            }
        }
        std::vector<ShownImage> images;
        std::vector<ShownImage> others;
        CollectImages(*harness.manager->camera, images, others);
        for (size_t i = 0; i < images.size();)
        {
            const bool hidden =
                modal != nullptr && !IsWithin(images[i].object, modal) && modalBox.Contains(images[i].rect);
            i = hidden ? (images.erase(images.begin() + static_cast<std::ptrdiff_t>(i)), i) : i + 1;
        }
        CheckNotMidFade(screen);
        CheckBarsFillFromTheLeft(screen);
        CheckMarksKeepTheirColour(screen);
        CheckPricePlates(screen);
        CheckTextsRead(screen, seen);
        CheckCountersHaveIcons(screen, seen, images);
        CheckPicturesInsideTheirFrames(screen, images, others);
        CheckTextsKeepOffImages(screen, seen, images, others);
        if (modal != nullptr)
        {
            CheckDims(screen, *modal, modalBox);
            CheckTitleStyle(screen, *modal, texts);
            CheckNothingCut(screen, *modal, modalBox, texts);
            CheckOwnPixels(screen, *modal, modalBox);
            CheckNothingOver(screen, *modal);
        }
    }

    // Every window and message box titles in one style: the large font.
    static void CheckTitleStyle(const std::string& screen, const cWindow& modal,
                                const std::vector<ShownText>& texts)
    {
        for (const ShownText& text : texts)
        {
            const std::string& name = text.object->GetName();
            if (IsWithin(text.object, &modal) && (name == "title" || name == "text_title"))
            {
                EXPECT_GE(GlyphHeight(*text.object), kTitleGlyphHeight)
                    << screen << ": " << Describe(*text.object) << " is not in the title style";
            }
        }
    }

    // Behind a drawn model of the modal window over the whole screen.
    static bool DimmedBy(const cWindow& modal, const cGameObject& behind)
    {
        std::vector<ShownImage> parts;
        std::vector<ShownImage> images;
        CollectModels(modal, images, parts);
        parts.insert(parts.end(), images.begin(), images.end());
        const float depth = behind.transform.GetDepth();
        return std::any_of(parts.begin(), parts.end(),
                           [depth](const ShownImage& part)
                           { return part.depth < depth && part.rect.Contains(kScreen); });
    }

    // The working modal window dims the screen behind it: a drawn model of
    // its own over the whole screen, behind its panel (a page that fills the
    // screen itself has nothing behind to dim).
    static void CheckDims(const std::string& screen, const cWindow& modal, const Rect& box)
    {
        constexpr float kPageShare = 0.9f;
        if ((box.x2 - box.x1) * (box.y2 - box.y1) >= kPageShare * kScreenWidth * kScreenHeight)
        {
            return;
        }
        std::vector<ShownImage> parts;
        std::vector<ShownImage> images;
        CollectModels(modal, images, parts);
        EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                                [](const ShownImage& part) { return part.rect.Contains(kScreen); }))
            << screen << ": " << modal.GetName() << " does not dim the screen behind it";
    }

    // No text behind the working modal window is cut in half at its edge:
    // the window covers it whole or leaves it whole. The signs of the
    // island's buildings may stand anywhere: there the window dims them.
    void CheckNothingCut(const std::string& screen, const cWindow& modal, const Rect& box,
                         const std::vector<ShownText>& texts) const
    {
        const cLevel* level = game->currentLevel;
        for (const ShownText& text : texts)
        {
            const bool island = level != nullptr && IsWithin(text.object, level);
            EXPECT_TRUE(IsWithin(text.object, &modal) || !box.Overlaps(text.glyphs) ||
                        box.Contains(text.glyphs) || (island && DimmedBy(modal, *text.object)))
                << screen << ": " << Describe(*text.object) << " at " << text.glyphs.Text()
                << " is cut in half at the edge of " << modal.GetName() << "'s panel " << box.Text();
        }
    }

    // The picture is the screen at rest: no window fading in or out, no
    // transition over it.
    void CheckNotMidFade(const std::string& screen)
    {
        const std::string window = SeenFading(*harness.manager->camera);
        EXPECT_TRUE(window.empty()) << screen << ": taken while " << window << " fades in or out";
        cWindow* effect = game->TransitionOverlay();
        EXPECT_FALSE(effect != nullptr && Drawn(*effect))
            << screen << ": taken under the transition layer " << effect->GetName();
        EXPECT_FALSE(MoneyFloats()) << screen << ": taken while the panel's money float fades in or out";
    }

    // A filling bar starts at the left edge of its track, whatever its
    // fill: the fill grows to the right, not out from its middle.
    void CheckBarsFillFromTheLeft(const std::string& screen)
    {
        std::vector<ShownImage> images;
        std::vector<ShownImage> others;
        CollectModels(*harness.manager->camera, images, others);
        for (const ShownImage& bar : others)
        {
            const bool isBar = bar.model == "income_bar" ||
                               (StartsWith(bar.model, "bld_bar") && bar.object->GetName() == "bar");
            if (!isBar)
            {
                continue;
            }
            const auto track =
                std::find_if(others.begin(), others.end(),
                             [&bar](const ShownImage& other)
                             {
                                 return other.object->GetParent() == bar.object->GetParent() &&
                                        other.object->GetName().find("track") != std::string::npos;
                             });
            if (track == others.end())
            {
                ADD_FAILURE() << screen << ": the bar " << bar.object->GetPath() << " has no track";
                continue;
            }
            // The track may reach a little past its fill on either side.
            constexpr float kTrackMargin = 2.0f;
            EXPECT_TRUE(bar.rect.x1 >= track->rect.x1 - kSlack &&
                        bar.rect.x1 <= track->rect.x1 + kTrackMargin + kSlack &&
                        bar.rect.x2 <= track->rect.x2 + kSlack)
                << screen << ": the bar " << bar.object->GetPath() << " at " << bar.rect.Text()
                << " does not fill its track " << track->rect.Text() << " from its left edge";
        }
    }

    // A mark of the level (a selection or range rim, a catchment, a job
    // bar) shows the colour its scene gives it: drawn alone over the clear
    // colour, its middle is that colour blended by its alpha, not one
    // tinted by the texture under it.
    void CheckMarksKeepTheirColour(const std::string& screen)
    {
        cLevel* level = game->currentLevel;
        if (level == nullptr || !Drawn(*level))
        {
            return;
        }
        std::vector<ShownImage> images;
        std::vector<ShownImage> marks;
        CollectModels(*level, images, marks);
        for (const ShownImage& mark : marks)
        {
            const std::string& name = mark.object->GetName();
            if (name != "light" && name != "area" && name != "cells" && name != "bar" && name != "track")
            {
                continue;
            }
            const gfx::test::Image alone = DrawScene(const_cast<cGameObject*>(mark.object));
            const int x = static_cast<int>((mark.rect.x1 + mark.rect.x2) * 0.5f);
            const int y = static_cast<int>(kScreenHeight - (mark.rect.y1 + mark.rect.y2) * 0.5f);
            if (x < 0 || y < 0 || x >= static_cast<int>(alone.width) || y >= static_cast<int>(alone.height))
            {
                continue;
            }
            const uint32_t clear = alone.At(0, 0);
            const ObjectColor& colour = mark.object->transform.effectiveColor;
            const auto blend = [&colour](float channel, uint32_t under)
            {
                const float ground = static_cast<float>(under & 0xFFu) / 255.0f;
                const float mixed = channel * colour.alpha + ground * (1.0f - colour.alpha);
                return static_cast<uint32_t>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255.0f));
            };
            const uint32_t expected = 0xFF000000u | blend(colour.red, clear >> 16) << 16 |
                                      blend(colour.green, clear >> 8) << 8 | blend(colour.blue, clear);
            const uint32_t drawn = alone.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            constexpr uint32_t kMarkTolerance = 6;
            EXPECT_LE(gfx::test::ColorDelta(drawn, expected, false), kMarkTolerance)
                << screen << ": the mark " << mark.object->GetPath() << " (" << mark.model << ") is drawn 0x"
                << std::hex << drawn << " where its colour gives 0x" << expected << std::dec;
        }
    }

    // A building's price sits on a red plate while the money falls short of
    // it, and on a plate of another colour while the player can pay it.
    void CheckPricePlates(const std::string& screen) const
    {
        cLevel* level = game->currentLevel;
        if (level == nullptr || !Drawn(*level) || CurrentGameProfile == nullptr)
        {
            return;
        }
        std::vector<ShownImage> images;
        std::vector<ShownImage> others;
        CollectModels(*level, images, others);
        for (const ShownImage& plate : others)
        {
            const cGameObject* price = plate.object->GetParent();
            if (plate.object->GetName() != "plate" || price == nullptr || price->GetName() != "cost")
            {
                continue;
            }
            const std::u16string text = StoredText(*price);
            if (text.empty() || !IsCounter(text))
            {
                continue;
            }
            const int64_t amount = std::stoll(std::string(text.begin(), text.end()));
            const ObjectColor& colour = plate.object->transform.effectiveColor;
            const bool red = colour.red > 2.0f * colour.green && colour.red > 2.0f * colour.blue;
            EXPECT_EQ(red, amount > CurrentGameProfile->money)
                << screen << ": the price " << amount << " of " << price->GetPath() << " with "
                << CurrentGameProfile->money << " in hand sits on a plate of " << colour.red << ", "
                << colour.green << ", " << colour.blue;
        }
    }

    // Every text seen reads: drawn over the picture, its ink reaches the
    // contrast against the same pixels drawn without the texts.
    void CheckTextsRead(const std::string& screen, const std::vector<const ShownText*>& seen)
    {
        if (seen.empty())
        {
            return;
        }
        const gfx::test::Image with = DrawScene();
        // The glyphs alone are taken away, not the text's object: a plate
        // under a price may be the text's child.
        std::vector<std::pair<TextLayout*, int>> hidden;
        for (const ShownText* text : seen)
        {
            TextLayout* layout = text->object->graphicNode->GetTextLayout();
            hidden.emplace_back(layout, layout->vertexCount);
            layout->vertexCount = 0;
        }
        const gfx::test::Image without = DrawScene();
        for (const auto& [layout, count] : hidden)
        {
            layout->vertexCount = count;
        }
        for (const ShownText* text : seen)
        {
            const float height = GlyphHeight(*text->object);
            const float needed = height >= kTitleGlyphHeight ? kTitleContrast : kTextContrast;
            const float reached = InkContrast(with, without, text->glyphs);
            EXPECT_GE(reached, needed) << screen << ": " << Describe(*text->object) << " at "
                                       << text->glyphs.Text() << " reads at " << reached << ":1 against "
                                       << "what lies under it (glyphs " << height << " px high)";
        }
    }

    // Nothing outside the working modal window is drawn over its panel:
    // whatever the render list holds that overlaps the panel lies behind
    // it, at a greater depth (the depth test lets a nearer object through
    // in any drawing order) and not sorted after it without a depth test
    // of its own (particles).
    void CheckNothingOver(const std::string& screen, const cWindow& modal)
    {
        const cGameObject* panel = FirstModel(&modal, 2);
        if (panel == nullptr)
        {
            return;
        }
        const Rect box = WorldRect(panel->transform.localBounds, panel->transform.world);
        const float depth = panel->transform.GetDepth();
        RenderList list;
        harness.manager->camera->CollectRenderList(list, &harness.manager->camera->viewCamera);
        for (const RenderEntry& entry : list)
        {
            const cGameObject* object = entry.object;
            if (IsWithin(object, &modal) || !Drawn(*object) || !object->state.effectivelyVisible)
            {
                continue;
            }
            // A particle system has no bounds of its own: its place stands
            // for its particles.
            const BoundingBox& bounds = object->transform.localBounds;
            const Vector3 at = GetTranslationOf(object->transform.world);
            const bool over = bounds.min.x < bounds.max.x
                                  ? box.Overlaps(WorldRect(bounds, object->transform.world))
                                  : box.Contains(Rect{at.x, at.y, at.x, at.y});
            if (!over)
            {
                continue;
            }
            const bool nearer = entry.depth < depth;
            const bool sortedAfter =
                entry.sortKey > modal.sortKey && dynamic_cast<const cCameraObject*>(object) == nullptr;
            EXPECT_FALSE(nearer || sortedAfter)
                << screen << ": " << Describe(*object) << " at depth " << entry.depth << ", sort key "
                << entry.sortKey << " is drawn over " << modal.GetName() << "'s panel " << box.Text()
                << " at depth " << depth << ", sort key " << modal.sortKey;
        }
    }

    // An icon, a picture or a star on a window's framed panel lies inside
    // it and off its frame (the filtered edge of its border included).
    static void CheckPicturesInsideTheirFrames(const std::string& screen,
                                               const std::vector<ShownImage>& images,
                                               const std::vector<ShownImage>& others)
    {
        std::vector<const ShownImage*> pictures;
        for (const ShownImage& image : images)
        {
            pictures.push_back(&image);
        }
        for (const ShownImage& other : others)
        {
            if (StartsWith(other.model, "bld_star"))
            {
                pictures.push_back(&other);
            }
        }
        for (const ShownImage* picture : pictures)
        {
            // The framed window panels; the bars and bubbles have backs of
            // their own kind.
            const cGameObject* panel = picture->window != nullptr ? FirstModel(picture->window, 2) : nullptr;
            if (panel == nullptr || panel == picture->object || ModelName(*panel) != "panel_options")
            {
                continue;
            }
            const Rect rect = WorldRect(panel->transform.localBounds, panel->transform.world);
            // A picture the window places out in the level (a ghost) is
            // not on its panel.
            if (!rect.Overlaps(picture->rect))
            {
                continue;
            }
            const float across = (rect.x2 - rect.x1) * kPanelFrameShare;
            const float down = (rect.y2 - rect.y1) * kPanelFrameShare;
            const Rect inside{rect.x1 + across, rect.y1 + down, rect.x2 - across, rect.y2 - down};
            EXPECT_TRUE(inside.Contains(picture->rect))
                << screen << ": the picture " << picture->model << " of " << picture->object->GetPath()
                << " at " << picture->rect.Text() << " lies on the frame of " << panel->GetPath()
                << ", whose inside is " << inside.Text();
        }
    }

    // Every number shown says what it counts: an icon of it or a word
    // beside it, or, in a table, a labelled header or figure right above it.
    void CheckCountersHaveIcons(const std::string& screen, const std::vector<const ShownText*>& seen,
                                const std::vector<ShownImage>& images)
    {
        std::vector<const ShownText*> counters;
        // Words, and whether they head a table (a button's label names its
        // action, not the figures under it).
        std::vector<std::pair<Rect, bool>> labels;
        for (const ShownText* text : seen)
        {
            const std::u16string stored = StoredText(*text->object);
            if (IsCounter(stored))
            {
                counters.push_back(text);
            }
            else if (IsWord(stored))
            {
                const bool onButton = dynamic_cast<const cButton*>(text->object->GetParent()) != nullptr;
                labels.push_back({text->glyphs, !onButton});
            }
        }
        std::vector<bool> labelled(counters.size(), false);
        for (size_t i = 0; i < counters.size(); ++i)
        {
            for (const ShownImage& image : images)
            {
                labelled[i] =
                    labelled[i] || (IsCountIcon(image.model) && image.window == counters[i]->window &&
                                    Beside(counters[i]->glyphs, image.rect, kLabelGap));
            }
            for (const auto& [label, heads] : labels)
            {
                labelled[i] = labelled[i] || Beside(counters[i]->glyphs, label, kLabelGap) ||
                              (heads && Below(counters[i]->glyphs, label, kHeaderGap));
            }
        }
        // A figure under a labelled one in its column, or beside it on its
        // line (the parts of "3 / 8"), is labelled too.
        for (bool grew = true; grew;)
        {
            grew = false;
            for (size_t i = 0; i < counters.size(); ++i)
            {
                for (size_t j = 0; j < counters.size() && !labelled[i]; ++j)
                {
                    if (labelled[j] && (Below(counters[i]->glyphs, counters[j]->glyphs, kHeaderGap) ||
                                        Beside(counters[i]->glyphs, counters[j]->glyphs, kLabelGap)))
                    {
                        labelled[i] = grew = true;
                    }
                }
            }
        }
        for (size_t i = 0; i < counters.size(); ++i)
        {
            EXPECT_TRUE(labelled[i]) << screen << ": the counter " << Describe(*counters[i]->object) << " at "
                                     << counters[i]->glyphs.Text()
                                     << " has no icon of what it counts and no word beside it";
        }
    }

    // Where a text and an image meet, the image is hidden (by the back the
    // text lies on) or the text runs over it.
    void CheckTextsKeepOffImages(const std::string& screen, const std::vector<const ShownText*>& seen,
                                 const std::vector<ShownImage>& images, const std::vector<ShownImage>& others)
    {
        for (const ShownText* text : seen)
        {
            for (const ShownImage& image : images)
            {
                const Rect& a = text->glyphs;
                const Rect& b = image.rect;
                const Rect met{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
                               std::min(a.y2, b.y2)};
                EXPECT_FALSE(a.Overlaps(b) && !Hidden(image, met, others))
                    << screen << ": " << Describe(*text->object) << " at " << text->glyphs.Text()
                    << " overlaps the image " << image.model << " of " << image.object->GetPath() << " at "
                    << image.rect.Text();
            }
        }
    }

    void CheckOwnPixels(const std::string& screen, cWindow& modal, const Rect& box)
    {
        const gfx::test::Image whole = DrawScene();
        const gfx::test::Image alone = DrawScene(&modal);
        ASSERT_EQ(whole.width, static_cast<uint32_t>(kScreenWidth));
        ASSERT_EQ(whole.height, static_cast<uint32_t>(kScreenHeight));
        // Client pixels, y down, a pixel inside the box's edges.
        const int x1 = std::max(0, static_cast<int>(std::ceil(box.x1)) + 1);
        const int x2 = std::min(static_cast<int>(whole.width) - 1, static_cast<int>(std::floor(box.x2)) - 1);
        const int y1 = std::max(0, static_cast<int>(kScreenHeight - std::floor(box.y2)) + 1);
        const int y2 = std::min(static_cast<int>(whole.height) - 1,
                                static_cast<int>(kScreenHeight - std::ceil(box.y1)) - 1);
        int foreign = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = y1; y <= y2; ++y)
        {
            for (int x = x1; x <= x2; ++x)
            {
                if (gfx::test::ColorDelta(whole.At(x, y), alone.At(x, y), false) > kOwnPixelTolerance)
                {
                    if (foreign++ == 0)
                    {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
        }
        if (foreign != 0)
        {
            gfx::test::SavePng(kScreensDir + "/" + screen + ".alone.png", alone);
        }
        EXPECT_EQ(foreign, 0) << screen << ": " << foreign << " pixels inside " << modal.GetName()
                              << "'s box " << box.Text() << " are not its own, the first at client ("
                              << firstX << ", " << firstY << "); the window alone: " << screen
                              << ".alone.png";
    }
};

// Lua in the level's own script state, as its script would run it.
void RunLevelLua(cLevel* level, const std::string& source)
{
    ASSERT_TRUE(level->script);
    cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
    level->script->GetInterface()->RunBuffer(stream);
}

// The results window shown as the level's end shows it, for a gold result
// on the first location.
cResultsWindow* ShowGoldResults(ScreenGallery&)
{
    cResultsWindow* results = gResultsWindow.load();
    results->levelInfo = WorldMap()->levels["location1"];
    results->medal = 1;
    results->Show();
    return results;
}

// The mean colour of an image's pixels in a rectangle of the GUI screen.
struct Mean
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

Mean MeanColour(const gfx::test::Image& image, const Rect& rect)
{
    Mean mean;
    int count = 0;
    for (int y = static_cast<int>(kScreenHeight - rect.y2); y < static_cast<int>(kScreenHeight - rect.y1);
         ++y)
    {
        for (int x = static_cast<int>(rect.x1); x < static_cast<int>(rect.x2); ++x)
        {
            const uint32_t argb = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            mean.r += static_cast<float>((argb >> 16) & 0xFFu);
            mean.g += static_cast<float>((argb >> 8) & 0xFFu);
            mean.b += static_cast<float>(argb & 0xFFu);
            ++count;
        }
    }
    if (count > 0)
    {
        mean = {mean.r / static_cast<float>(count), mean.g / static_cast<float>(count),
                mean.b / static_cast<float>(count)};
    }
    return mean;
}

bool IsSea(const Mean& c)
{
    return c.b > c.r + 40.0f && c.b > c.g;
}
bool IsSand(const Mean& c)
{
    return c.r > 170.0f && c.g > 140.0f && c.r > c.b + 40.0f;
}
bool IsGrass(const Mean& c)
{
    return c.g > c.r + 25.0f && c.g > c.b + 25.0f;
}

// The running level's island is a place, not a rectangle: the sea shows at
// the corners of its picture, and down from its top edge the coast's sand
// comes before the grass.
void ExpectIslandIsAPlace(ScreenGallery& g, const std::string& screen)
{
    cLevel* level = g.game->currentLevel;
    ASSERT_NE(level, nullptr);
    const cGameObject* island = level->childList->FindChild("island");
    ASSERT_NE(island, nullptr) << screen;
    const Rect box = WorldRect(island->transform.localBounds, island->transform.world);
    const gfx::test::Image scene = g.DrawScene();
    const float inset = 2.0f;
    for (const auto& [x, y] :
         {std::pair{box.x1 + inset, box.y1 + inset}, std::pair{box.x2 - inset, box.y1 + inset},
          std::pair{box.x1 + inset, box.y2 - inset}, std::pair{box.x2 - inset, box.y2 - inset}})
    {
        const Mean corner = MeanColour(scene, Rect{x - 1.0f, y - 1.0f, x + 1.0f, y + 1.0f});
        EXPECT_TRUE(IsSea(corner)) << screen << ": the island's corner (" << x << ", " << y << ") is "
                                   << corner.r << ", " << corner.g << ", " << corner.b << ", not the sea";
    }
    // Down a column clear of the props, from the picture's top edge.
    const float column = 400.0f;
    bool sand = false;
    bool grass = false;
    for (float y = std::min(box.y2, kScreenHeight) - 1.0f; y > box.y1 && !grass; y -= 1.0f)
    {
        const Mean here = MeanColour(scene, Rect{column, y - 1.0f, column + 2.0f, y});
        sand = sand || IsSand(here);
        grass = IsGrass(here);
    }
    EXPECT_TRUE(grass) << screen << ": no grass down the island at x " << column;
    EXPECT_TRUE(sand) << screen << ": no beach between the sea and the grass at x " << column;
}

// The world map's locations are small islands in the sea, not squares:
// each level button leaves the corners of its picture to what lies behind.
void ExpectLocationsAreIslands(ScreenGallery& g, const std::string& screen)
{
    for (const char* name : {"location1", "location2"})
    {
        cGameObject* location =
            WorldMap()->childList->FindByPath(std::string("zoom_parent/zoom_parent_scale/") + name);
        ASSERT_NE(location, nullptr) << screen << ": " << name;
        const Rect box = WorldRect(location->transform.localBounds, location->transform.world);
        // The button's own model alone: its glow and title stay out of both.
        const std::vector<cGameObject*> parts = location->GetChildren();
        for (cGameObject* part : parts)
        {
            part->suppressDraw = true;
        }
        const gfx::test::Image with = g.DrawScene();
        location->suppressDraw = true;
        const gfx::test::Image without = g.DrawScene();
        location->suppressDraw = false;
        for (cGameObject* part : parts)
        {
            part->suppressDraw = false;
        }
        for (const auto& [x, y] :
             {std::pair{box.x1 + 2.0f, box.y1 + 2.0f}, std::pair{box.x2 - 2.0f, box.y2 - 2.0f}})
        {
            const auto px = static_cast<uint32_t>(x);
            const auto py = static_cast<uint32_t>(kScreenHeight - y);
            EXPECT_LE(gfx::test::ColorDelta(with.At(px, py), without.At(px, py), false), 8u)
                << screen << ": " << name << " draws its corner (" << x << ", " << y << ")";
        }
    }
}

// A notice or a question of a few lines gets a box of its size, not one
// for a whole form.
void ExpectBoxFitsItsText(const cWindow* box, const std::string& screen)
{
    const Rect panel = PanelOf(box);
    EXPECT_LE(panel.y2 - panel.y1, 300.0f) << screen << ": the box is " << panel.Text();
    EXPECT_LE(panel.x2 - panel.x1, 480.0f) << screen << ": the box is " << panel.Text();
}

// The lighthouse goal's icon is the tower with its red bands, not a bulb.
void ExpectLighthouseIconIsTheTower(ScreenGallery& g, const cGameObject& window, const std::string& screen)
{
    std::vector<ShownImage> images;
    std::vector<ShownImage> others;
    CollectModels(window, images, others);
    const auto icon = std::find_if(images.begin(), images.end(),
                                   [](const ShownImage& image) { return image.model == "icon_lighthouse"; });
    ASSERT_NE(icon, images.end()) << screen << ": no lighthouse goal shown";
    const gfx::test::Image scene = g.DrawScene();
    int red = 0;
    for (int y = static_cast<int>(kScreenHeight - icon->rect.y2);
         y < static_cast<int>(kScreenHeight - icon->rect.y1); ++y)
    {
        for (int x = static_cast<int>(icon->rect.x1); x < static_cast<int>(icon->rect.x2); ++x)
        {
            const uint32_t argb = scene.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const int r = static_cast<int>((argb >> 16) & 0xFFu);
            const int gr = static_cast<int>((argb >> 8) & 0xFFu);
            const int b = static_cast<int>(argb & 0xFFu);
            red += r > 150 && r > gr + 90 && r > b + 90 ? 1 : 0;
        }
    }
    EXPECT_GE(red, 12) << screen << ": the lighthouse goal's icon shows " << red
                       << " red pixels of its bands";
}

// A building is drawn as one: its roof's colour is not its walls'.
void ExpectRoofOverWalls(ScreenGallery& g, const cGameObject* building, const std::string& screen)
{
    ASSERT_NE(building, nullptr) << screen;
    const cGameObject* house = building->childList->FindByPath("parent/house");
    ASSERT_NE(house, nullptr) << screen;
    const Rect box = WorldRect(house->transform.localBounds, house->transform.world);
    const float height = box.y2 - box.y1;
    const gfx::test::Image scene = g.DrawScene();
    const Mean roof =
        MeanColour(scene, Rect{box.x1, box.y2 - height * 0.35f, box.x2, box.y2 - height * 0.1f});
    const Mean walls =
        MeanColour(scene, Rect{box.x1, box.y1 + height * 0.1f, box.x2, box.y1 + height * 0.45f});
    const float apart =
        std::max({std::abs(roof.r - walls.r), std::abs(roof.g - walls.g), std::abs(roof.b - walls.b)});
    EXPECT_GT(apart, 40.0f) << screen << ": " << Describe(*building) << "'s roof " << roof.r << ", " << roof.g
                            << ", " << roof.b << " and walls " << walls.r << ", " << walls.g << ", "
                            << walls.b << " are one colour";
}

struct Screen
{
    const char* name;
    // From the screen before to this one, through the fixture.
    void (*reach)(ScreenGallery&);
};

const Screen kScreens[] = {
    {"logo_verrin",
     [](ScreenGallery& g)
     {
         g.BuildGame();
         ASSERT_TRUE(g.UntilWorking(g.Window("verrin_logo")));
     }},
    {"logo_quendals", [](ScreenGallery& g) { ASSERT_TRUE(g.UntilWorking(g.Window("quendals_logo"))); }},
    {"loading",
     [](ScreenGallery& g)
     {
         ASSERT_TRUE(
             g.Until([&g] { return g.Window("loading") != nullptr && g.Window("loading")->state.visible; }));
         g.Frames(4);
     }},
    {"main_menu_no_player",
     [](ScreenGallery& g)
     {
         ASSERT_TRUE(g.UntilLoaded());
         ASSERT_NE(g.Menu(), nullptr);
         ASSERT_TRUE(g.UntilWorking(g.Menu()));
         // The menu asks at once for the first player's name.
         ASSERT_TRUE(g.UntilWorking(editMessageBox));
         ASSERT_TRUE(g.UntilAtRest());
     }},
    {"name_question", [](ScreenGallery& g) { ASSERT_TRUE(g.UntilWorking(editMessageBox)); }},
    {"name_question_typed", [](ScreenGallery& g) { g.PressKey(plat::kKeyA, 1, "Ann"); }},
    {"quit_question",
     [](ScreenGallery& g)
     {
         // Cancelling the first name asks whether to quit.
         g.PressKey(plat::kKeyEscape, 1);
         ASSERT_TRUE(g.UntilWorking(yesNoMessageBox));
         ExpectBoxFitsItsText(yesNoMessageBox, "quit_question");
     }},
    {"main_menu_player",
     [](ScreenGallery& g)
     {
         // "No" asks for the name again.
         g.PressKey(plat::kKeyEscape, 1);
         ASSERT_TRUE(g.UntilWorking(editMessageBox));
         std::string typed;
         editMessageBox->GetEditText(typed);
         if (typed != "Ann")
         {
             g.PressKey(plat::kKeyA, 1, "Ann");
         }
         g.PressKey(plat::kKeyEnter, 1);
         ASSERT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Ann");
         ASSERT_TRUE(g.Until([] { return editMessageBox->GetState() == cWindow::kClosed; }));
         ASSERT_TRUE(g.UntilWorking(g.Menu()));
     }},
    {"players_window",
     [](ScreenGallery& g)
     {
         g.ClickOn(g.Menu(), "text_parent/text_profile_select");
         ASSERT_TRUE(g.UntilWorking(g.Menu()->GetProfileMenu()));
     }},
    {"new_player_question",
     [](ScreenGallery& g)
     {
         g.ClickOn(g.Menu()->GetProfileMenu(), "window_users/create");
         ASSERT_TRUE(g.UntilWorking(editMessageBox));
     }},
    {"ok_box",
     [](ScreenGallery& g)
     {
         // A name that is taken.
         g.PressKey(plat::kKeyA, 1, "Ann");
         g.PressKey(plat::kKeyEnter, 1);
         ASSERT_TRUE(g.UntilWorking(okMessageBox));
         ExpectBoxFitsItsText(okMessageBox, "ok_box");
     }},
    {"options",
     [](ScreenGallery& g)
     {
         // OK asks for the name again; Escape gives up, and the players
         // window closes with its OK.
         g.PressKey(plat::kKeyEnter, 1);
         ASSERT_TRUE(g.UntilWorking(editMessageBox));
         g.PressKey(plat::kKeyEscape, 1);
         ASSERT_TRUE(g.Until([] { return editMessageBox->GetState() == cWindow::kClosed; }));
         cProfileMenu* players = g.Menu()->GetProfileMenu();
         g.ClickOn(players, "window_users/ok");
         ASSERT_TRUE(g.Until([players] { return players->GetState() == cWindow::kClosed; }));
         g.ClickOn(g.Menu(), "main_menu_back/options");
         ASSERT_TRUE(g.UntilWorking(g.Menu()->GetOptionsMenu()));
     }},
    {"credits",
     [](ScreenGallery& g)
     {
         cOptionsMenu* options = g.Menu()->GetOptionsMenu();
         g.ClickOn(options, "window_options/close");
         ASSERT_TRUE(g.Until([options] { return options->GetState() == cWindow::kClosed; }));
         g.ClickOn(g.Menu(), "main_menu_back/credits");
         ASSERT_TRUE(g.UntilWorking(creditsWindow));
     }},
    {"console",
     [](ScreenGallery& g)
     {
         g.Click(kAsideX, kAsideY);
         ASSERT_TRUE(g.Until([] { return creditsWindow->GetState() == cWindow::kClosed; }));
         g.PressKey(plat::kKeyF1, 1);
         ASSERT_TRUE(g.Menu()->GetConsole()->state.visible);
         g.PressKey(plat::kKeyA, 1, "hello");
     }},
    {"dialog",
     [](ScreenGallery& g)
     {
         g.PressKey(plat::kKeyEnter, 1);
         ASSERT_FALSE(g.Menu()->GetConsole()->state.visible);
         g.ClickOn(g.Menu(), "main_menu_back/start");
         // The main script opens the intro on the way to the map.
         ASSERT_TRUE(g.Until([&g] { return g.Window("intro") != nullptr; }));
         ASSERT_TRUE(g.UntilWorking(g.Window("intro")));
         ASSERT_TRUE(
             g.Until([&g]() -> bool
                     { return g.Window("intro")->childList->FindByPath("speaker_a")->state.visible; }));
         g.Frames(30);
     }},
    {"document",
     [](ScreenGallery& g)
     {
         for (int i = 0; i < 100 && g.Window("doc_help") == nullptr; ++i)
         {
             g.Click(kAsideX, kAsideY);
         }
         ASSERT_TRUE(g.UntilWorking(g.Window("doc_help")));
         ASSERT_TRUE(g.UntilAtRest());
     }},
    {"world_map",
     [](ScreenGallery& g)
     {
         g.ClickOn(g.Window("doc_help"), "back/ok");
         ASSERT_TRUE(g.Until([] { return !cDialogManager::Instance()->IsBusy(); }));
         ASSERT_TRUE(g.UntilWorking(WorldMap()));
         ASSERT_TRUE(g.UntilWorking(GlobalPanel()));
         // The map with its panel alone, once the page and the dialog have faded.
         for (const char* gone : {"doc_help", "intro"})
         {
             ASSERT_TRUE(
                 g.Until([&g, gone] { return g.Window(gone) == nullptr || !g.Window(gone)->state.visible; }))
                 << gone;
         }
         // The demo quest greets the player: the assistant on the panel
         // speaks from its slot.
         ASSERT_TRUE(g.Until([&g] { return g.Window("common_r") != nullptr; }));
         ASSERT_TRUE(g.UntilWorking(g.Window("common_r")));
     }},
    {"world_map_open",
     [](ScreenGallery& g)
     {
         cWindow* bubble = g.Window("common_r");
         g.Click(kAsideX, kAsideY);
         ASSERT_TRUE(g.Until([bubble] { return bubble->GetState() == cWindow::kClosed; }));
         ExpectLocationsAreIslands(g, "world_map_open");
     }},
    // The sea route's buy button with its price bubble, the points short.
    {"world_map_route_bubble",
     [](ScreenGallery& g)
     {
         cWorldMap* map = WorldMap();
         g.HoverOn("map/buy_route_1");
         ASSERT_TRUE(g.Until([map] { return map->hints->shownPopup != nullptr; }));
         ASSERT_TRUE(g.UntilWorking(map->hints->shownPopup));
     }},
    // location1 asks for nothing; location2's popup shows once its route is
    // bought (as the route's purchase leaves the profile and the map).
    {"criteria",
     [](ScreenGallery& g)
     {
         cWorldMap* map = WorldMap();
         CurrentGameProfile->research["route_1"] = true;
         map->Refresh();
         g.HoverOn("map/zoom_parent/zoom_parent_scale/location2");
         ASSERT_TRUE(g.Until([map] { return map->hints->shownPopup != nullptr; }));
         ASSERT_TRUE(g.UntilWorking(map->hints->shownPopup));
     }},
    {"bubble",
     [](ScreenGallery& g)
     {
         // As the quests will open it: attached under the camera, filled,
         // shown.
         auto* bubble = new cMessageBubble("bubble_a");
         bubble->childList->SetParent(g.harness.manager->camera, false);
         bubble->ShowText("bubble_text_1", nullptr);
         bubble->Show();
         ASSERT_TRUE(g.UntilWorking(bubble));
     }},
    {"bubble_note",
     [](ScreenGallery& g)
     {
         cWindow* answered = g.Window("bubble_a");
         g.ClickOn(answered, "back/b_1");
         ASSERT_TRUE(g.Until([answered] { return answered->GetState() == cWindow::kClosed; }));
         // A bubble without buttons, which any click closes.
         auto* bubble = new cMessageBubble("bubble_note");
         bubble->childList->SetParent(g.harness.manager->camera, false);
         bubble->ShowText("bubble_text_2", nullptr);
         bubble->Show();
         ASSERT_TRUE(g.UntilWorking(bubble));
     }},
    {"research_lab",
     [](ScreenGallery& g)
     {
         cWindow* bubble = g.Window("bubble_note");
         g.Click(kAsideX, kAsideY);
         ASSERT_TRUE(g.Until([bubble] { return bubble->GetState() == cWindow::kClosed; }));
         g.ClickOn(GlobalPanel(), "line/bonus/research");
         ASSERT_TRUE(g.UntilWorking(ResearchLab()));
         // The lab fades in under the game's fade layer, which then leaves.
         ASSERT_TRUE(g.Until([&g] { return !g.game->TransitionOverlay()->state.visible; }));
         g.Frames(2);
     }},
    // The lab's hover popup of a research, then the lab with it running.
    {"research_lab_popup",
     [](ScreenGallery& g)
     {
         cResearchLab* lab = ResearchLab();
         CurrentGameProfile->researchPoints = 20;
         g.Frames(2);
         g.HoverOn("research_lab/back/hotel_button_1");
         ASSERT_TRUE(g.Until([lab] { return lab->hints->shownPopup != nullptr; }));
         g.Frames(2);
     }},
    {"research_lab_running",
     [](ScreenGallery& g)
     {
         cResearchLab* lab = ResearchLab();
         g.ClickOn(lab, "back/hotel_button_1");
         ASSERT_TRUE(CurrentGameProfile->researchRunning);
         g.Frames(30);
     }},
    // The finish button's bubble: its price, red with its sign while the
    // points fall short.
    {"research_lab_finish_bubble",
     [](ScreenGallery& g)
     {
         cResearchLab* lab = ResearchLab();
         g.HoverOn("research_lab/buy");
         ASSERT_TRUE(g.Until([lab] { return lab->hints->shownPopup == lab->priceBubble; }));
         g.Frames(10);
     }},
    {"world_map_covered",
     [](ScreenGallery& g)
     {
         // The research is dropped again: the rows after it show the map
         // of a player who has not bought it.
         CurrentGameProfile->researchRunning = false;
         CurrentGameProfile->researchPoints = 0;
         // The gold result the level would have stored: location1 shows its
         // cup, location2 can be reached but waits for its research.
         CurrentGameProfile->levelResults["location1"] = {4, 30};
         cResearchLab* lab = ResearchLab();
         g.ClickOn(lab, "back/back");
         ASSERT_TRUE(g.Until([lab] { return lab->GetState() == cWindow::kClosed; }));
         ASSERT_TRUE(g.UntilWorking(WorldMap()));
         ASSERT_TRUE(g.UntilWorking(GlobalPanel()));
         g.Hover(kAsideX, kAsideY);
         ASSERT_TRUE(g.UntilAtRest());
     }},
    {"world_map_zoomed",
     [](ScreenGallery& g)
     {
         cWorldMap* map = WorldMap();
         g.ClickOn(map, "zoom_parent/zoom_parent_scale/location1");
         // Halfway into the island.
         ASSERT_TRUE(g.Until([map] { return map->motionAnimator->IsPlaying("zoom_0"); }));
         g.Frames(15);
     }},
    // A level opens with its goals in front.
    {"level_start_goals",
     [](ScreenGallery& g)
     {
         ASSERT_TRUE(g.UntilWorking(GamePanel()));
         ASSERT_TRUE(g.UntilWorking(g.Window("location1")));
         ASSERT_TRUE(g.UntilWorking(GamePanel()->goals.window));
     }},
    {"level_panel",
     [](ScreenGallery& g)
     {
         g.CloseGoals();
         ExpectIslandIsAPlace(g, "level_panel");
     }},
    // The level panel's pages by their tabs; the selected building's page has
    // no tab of its own look and is shown as selecting a building shows it.
    {"level_panel_page_1", [](ScreenGallery& g) { g.ClickOn(GamePanel(), "button_1"); }},
    {"level_panel_page_2", [](ScreenGallery& g) { g.ClickOn(GamePanel(), "button_2"); }},
    {"level_panel_page_3", [](ScreenGallery& g) { g.ClickOn(GamePanel(), "button_3"); }},
    {"level_panel_page_4", [](ScreenGallery& g) { g.ClickOn(GamePanel(), "button_4"); }},
    // A delivery under way: the offers hidden, the clocks running.
    {"level_panel_page_4_delivery",
     [](ScreenGallery& g)
     {
         g.ClickOn(GamePanel(), "page_4/material_button_0");
         g.Frames(120);
     }},
    {"level_panel_page_5", [](ScreenGallery& g) { g.ClickOn(GamePanel(), "button_5"); }},
    // The build buttons' information popups, one of each page.
    {"level_info_popup_hotel",
     [](ScreenGallery& g) { g.HoverBuildButton("button_0", "page_0/hotel_button_0"); }},
    {"level_info_popup_rating",
     [](ScreenGallery& g) { g.HoverBuildButton("button_1", "page_1/raiting_button_0"); }},
    {"level_info_popup_income",
     [](ScreenGallery& g) { g.HoverBuildButton("button_2", "page_2/income_button_0"); }},
    {"level_info_popup_support",
     [](ScreenGallery& g) { g.HoverBuildButton("button_3", "page_3/help_button_0"); }},
    // A hotel's ghost over the land at cell (6, 6), then over the water at
    // cell (3, 10).
    {"level_ghost_land",
     [](ScreenGallery& g)
     {
         g.Hover(kAsideX, kAsideY);
         g.Frames(30);
         ASSERT_TRUE(g.Until([&g] { return g.game->currentLevel->started; }));
         cGamePanel* panel = GamePanel();
         g.ClickOn(panel, "button_0");
         g.ClickOn(panel, "page_0/hotel_button_0");
         g.Hover(292.0f, 460.0f);
     }},
    {"level_ghost_water", [](ScreenGallery& g) { g.Hover(172.0f, 300.0f); }},
    // Over a road the ghost does not fit: the road cell under it shows the
    // blocked red, though the road stands in front of the overlay.
    {"level_ghost_road",
     [](ScreenGallery& g)
     {
         // The crossing, well inside the island.
         const std::vector<cRoadTile*>& roads = g.game->currentLevel->grid.roads;
         const auto crossing = std::find_if(roads.begin(), roads.end(),
                                            [](const cRoadTile* road) { return road->image == 15; });
         ASSERT_NE(crossing, roads.end());
         int x = 0;
         int y = 0;
         ASSERT_TRUE(g.ScreenPoint(*crossing, x, y));
         g.Hover(static_cast<float>(x), 768.0f - static_cast<float>(y));
         g.Frames(2);
         const gfx::test::Image scene = g.DrawScene();
         // The mean of the road's middle, under the half-transparent ghost:
         // a grey road gives about as much red as green.
         int red = 0;
         int green = 0;
         int blue = 0;
         int count = 0;
         for (int dy = -6; dy <= 6; ++dy)
         {
             for (int dx = -6; dx <= 6; ++dx)
             {
                 const uint32_t argb = scene.At(static_cast<uint32_t>(x + dx), static_cast<uint32_t>(y + dy));
                 red += static_cast<int>((argb >> 16) & 0xFF);
                 green += static_cast<int>((argb >> 8) & 0xFF);
                 blue += static_cast<int>(argb & 0xFF);
                 ++count;
             }
         }
         red /= count;
         green /= count;
         blue /= count;
         EXPECT_GT(red * 2, green * 3)
             << "the road under the ghost is " << red << ", " << green << ", " << blue;
         EXPECT_GT(red * 2, blue * 3)
             << "the road under the ghost is " << red << ", " << green << ", " << blue;
     }},
    // The hotel placed with a click and built; selected, it shows page 6.
    {"level_hotel_built",
     [](ScreenGallery& g)
     {
         g.Hover(292.0f, 460.0f);
         g.Click(292.0f, 460.0f);
         g.Hover(kAsideX, kAsideY);
         cLevel* level = g.game->currentLevel;
         ASSERT_NE(level, nullptr);
         cGridBuilding* hotel = level->grid.BuildingAt(125);
         ASSERT_NE(hotel, nullptr);
         auto* building = dynamic_cast<cBuilding*>(hotel);
         ASSERT_TRUE(g.Until([building] { return building->buildState == kBuildingWorking; }, 30.0f));
         g.Frames(30);
         ExpectRoofOverWalls(g, building, "level_hotel_built");
     }},
    // An owned support building selected: its information, no actions.
    {"level_support_page_6",
     [](ScreenGallery& g)
     {
         auto* support = PlaceOn<cBuilding>(14, 1, "help_button_0");
         ASSERT_NE(support, nullptr);
         g.Frames(2);
         g.ClickOn(support);
         ASSERT_TRUE(g.Until([] { return GamePanel()->currentPage == 6; }));
         g.Frames(4);
     }},
    {"level_panel_page_6",
     [](ScreenGallery& g)
     {
         g.Click(292.0f, 460.0f);
         g.Frames(4);
     }},
    // Page 6's cost popups on hover.
    {"level_popup_sell", [](ScreenGallery& g) { g.HoverAndWait("game_panel/page_6/building/sell"); }},
    {"level_popup_remove", [](ScreenGallery& g) { g.HoverAndWait("game_panel/page_6/building/remove"); }},
    {"level_popup_upgrade", [](ScreenGallery& g) { g.HoverAndWait("game_panel/page_6/building/upgrade"); }},
    // Pull down asks first.
    {"demolish_question",
     [](ScreenGallery& g)
     {
         g.ClickOn(GamePanel(), "page_6/building/remove");
         ASSERT_TRUE(g.UntilWorking(yesNoMessageBox));
     }},
    // The sale sign of the income building the player does not own, as a
    // sale event offers it; then the offer's price popup on its button.
    {"level_sale_sign",
     [](ScreenGallery& g)
     {
         // The building stays.
         g.ClickOn(yesNoMessageBox, "window_profile_small/no");
         ASSERT_TRUE(g.Until([] { return !yesNoMessageBox->state.visible; }));
         auto* income = dynamic_cast<cBuilding*>(g.game->currentLevel->grid.BuildingAt(114));
         ASSERT_NE(income, nullptr);
         income->OnForSale(60.0f);
         g.Frames(2);
         ASSERT_NE(income->buyButton, nullptr);
         g.Hover(kAsideX, kAsideY);
         g.Frames(30);
     }},
    {"level_popup_buy",
     [](ScreenGallery& g)
     {
         auto* income = dynamic_cast<cBuilding*>(g.game->currentLevel->grid.BuildingAt(114));
         ASSERT_NE(income, nullptr);
         int x = 0;
         int y = 0;
         ASSERT_TRUE(g.ScreenPoint(income->buyButton, x, y));
         g.Hover(static_cast<float>(x), 768.0f - static_cast<float>(y));
         g.Frames(70);
     }},
    {"level_panel_goals",
     [](ScreenGallery& g)
     {
         // As the level script sets its goals, one of them reached.
         cGamePanel* panel = GamePanel();
         g.ClickOn(panel, "button_0");
         // The level's medal times, bound before its start.
         panel->status.goldTime = 300.0f;
         panel->status.silverTime = 420.0f;
         panel->status.bronzeTime = 600.0f;
         panel->StartLevel();
         panel->goals.SetTask("tourists", "tourist", 8, 1, "goal_tourists");
         panel->goals.SetTask("money", "money", 4000, 2, "goal_money");
         panel->goals.SetTask("lighthouse", "lighthouse", 1, 3, "goal_lighthouse");
         panel->goals.ModifyTask("tourists", 3);
         panel->goals.ModifyTask("money", 1250);
         panel->goals.ModifyTask("lighthouse", 1);
         panel->status.ChangeMoney(250, false);
         g.Frames(2);
         // The float shown whole; it leaves before the results come.
         ASSERT_TRUE(g.UntilAtRest());
     }},
    {"results_show_1",
     [](ScreenGallery& g)
     {
         // Nothing in the game ends a level yet: the window is shown as the
         // level's end will show it, for a gold result on the first location.
         ASSERT_TRUE(g.Until([] { return GamePanel()->status.floatState == 0; }));
         cResultsWindow* results = ShowGoldResults(g);
         ASSERT_TRUE(g.UntilWorking(results));
         // Line 1 whole, as the next one begins.
         ASSERT_TRUE(g.Until([results] { return results->stage >= 2; }));
     }},
    {"results_show_2",
     [](ScreenGallery& g)
     {
         cResultsWindow* results = gResultsWindow.load();
         // Line 2 whole, as the next one begins.
         ASSERT_TRUE(g.Until([results] { return results->stage >= 3; }));
     }},
    {"results_show_3",
     [](ScreenGallery& g)
     {
         cResultsWindow* results = gResultsWindow.load();
         // Line 3 whole, as the next one begins.
         ASSERT_TRUE(g.Until([results] { return results->stage >= 4; }));
     }},
    {"results_show_4",
     [](ScreenGallery& g)
     {
         cResultsWindow* results = gResultsWindow.load();
         // Line 4 whole, as the next one begins.
         ASSERT_TRUE(g.Until([results] { return results->stage >= 5; }));
     }},
    {"results_show_5",
     [](ScreenGallery& g)
     {
         cResultsWindow* results = gResultsWindow.load();
         // Line 5 whole, as the next one begins.
         ASSERT_TRUE(g.Until([results] { return results->stage >= 6; }));
     }},
    {"results_show_all",
     [](ScreenGallery& g)
     {
         cResultsWindow* results = gResultsWindow.load();
         ASSERT_TRUE(g.Until([results] { return results->stage >= 6; }));
         g.Frames(8);
     }},
    // The same results with each other medal, and without one.
    {"results_silver", [](ScreenGallery& g) { g.ShowResults(2); }},
    {"results_bronze", [](ScreenGallery& g) { g.ShowResults(3); }},
    {"results_no_medal",
     [](ScreenGallery& g)
     {
         g.ShowResults(0);
         // Nothing extra won reads in the plain colour, not the bonus green.
         cGameObject* bonus = gResultsWindow.load()->childList->FindByPath("window_results/line_2/bonus");
         ASSERT_NE(bonus, nullptr);
         ASSERT_EQ(StoredText(*bonus), u"+0");
         float red = 0.0f;
         float green = 0.0f;
         float blue = 0.0f;
         g.InkColour(*bonus, red, green, blue);
         EXPECT_LT(green, std::min(red, blue) * 1.2f)
             << "\"+0\" is drawn in " << red << ", " << green << ", " << blue;
     }},
    {"in_game_options",
     [](ScreenGallery& g)
     {
         cResultsWindow* results = gResultsWindow.load();
         g.ClickOn(results, "window_results/ok");
         ASSERT_TRUE(g.Until([results] { return results->GetState() == cWindow::kClosed; }));
         g.ClickOn(GamePanel(), "menu");
         ASSERT_TRUE(g.UntilWorking(GamePanel()->inGameOptions));
     }},
    {"in_game_options_question",
     [](ScreenGallery& g)
     {
         g.ClickOn(GamePanel()->inGameOptions, "window_options/map");
         ASSERT_TRUE(g.UntilWorking(yesNoMessageBox));
     }},
    {"in_game_options_options",
     [](ScreenGallery& g)
     {
         g.ClickOn(yesNoMessageBox, "window_profile_small/no");
         ASSERT_TRUE(g.Until([] { return !yesNoMessageBox->state.visible; }));
         cInGameOptions* options = GamePanel()->inGameOptions;
         g.ClickOn(options, "window_options/options");
         ASSERT_TRUE(g.UntilWorking(options->optionsMenu));
     }},
    {"goals_window",
     [](ScreenGallery& g)
     {
         cGamePanel* panel = GamePanel();
         cInGameOptions* options = panel->inGameOptions;
         g.ClickOn(options->optionsMenu, "window_options/close");
         ASSERT_TRUE(g.Until([options] { return !options->optionsMenu->state.visible; }));
         g.ClickOn(options, "window_options/close");
         ASSERT_TRUE(g.Until([options] { return !options->state.visible; }));
         panel->levelInfo.moneyByResult = {0, 500, 1000, 1500, 2500};
         panel->levelInfo.ratingByResult = {0, 1, 2, 3, 5};
         g.ClickOn(panel, "goals");
         ASSERT_TRUE(g.UntilWorking(panel->goals.window));
     }},
    // The island's economy: hotels with their free places and upgrade
    // stars, an income building selected with its range
    // and the areas of the hotels it reaches lit, a broken hotel with its
    // repair figure.
    {"economy_buildings",
     [](ScreenGallery& g)
     {
         g.CloseGoals();
         auto* left = PlaceOn<cHotel>(1, 5, "hotel_button_0");
         auto* income = PlaceOn<cIncomeBuilding>(3, 5, "income_button_0");
         auto* right = PlaceOn<cHotel>(3, 3, "hotel_button_1");
         auto* broken = PlaceOn<cHotel>(14, 6, "hotel_button_0");
         ASSERT_TRUE(left && income && right && broken);
         left->UpdateGuestText(1);
         left->state.SetProperty("upgrade", "2");
         right->UpdateGuestText(5);
         right->state.SetProperty("upgrade", "1");
         broken->UpdateGuestText(2);
         broken->Break();
         g.Frames(2);
         g.ClickOn(income);
         ASSERT_EQ(cBuilding::Selected(), income);
         ASSERT_TRUE(income->CurrentRange() != nullptr && income->CurrentRange()->state.visible);
         g.Frames(30);
         ASSERT_TRUE(g.UntilAtRest());
     }},
    // The left hotel's upgrade: its worker on the way, then its bar.
    {"economy_upgrade",
     [](ScreenGallery& g)
     {
         cBuilding::CloseBuildingMenu();
         auto* left = BuildingOn<cHotel>(1, 5);
         ASSERT_NE(left, nullptr);
         g.Hover(kAsideX, kAsideY);
         left->upgradeAction->Invoke(0);
         ASSERT_TRUE(g.Until([left] { return left->barRunning; }, 15.0f));
         g.Frames(90);
     }},
    {"hotel_popup",
     [](ScreenGallery& g)
     {
         auto* right = BuildingOn<cHotel>(3, 3);
         ASSERT_NE(right, nullptr);
         g.ClickOn(right);
         cBuilding::CloseBuildingMenu();
         g.HoverOn("location1/hotel_button_1");
         ASSERT_TRUE(g.UntilWorking(right->popup, 4.0f));
     }},
    {"income_popup",
     [](ScreenGallery& g)
     {
         auto* income = BuildingOn<cIncomeBuilding>(3, 5);
         ASSERT_NE(income, nullptr);
         g.Hover(kAsideX, kAsideY);
         // The owned one, not the description's of the same name.
         int x = 0;
         int y = 0;
         ASSERT_TRUE(g.ScreenPoint(income, x, y));
         g.Hover(static_cast<float>(x), kScreenHeight - static_cast<float>(y));
         ASSERT_TRUE(g.UntilWorking(income->popup, 4.0f));
     }},
    // location1 being played: tourists on the roads, the first hotel full
    // and a second one the player has just placed under construction.
    {"level_play",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         ASSERT_NE(level, nullptr);
         cGamePanel* panel = GamePanel();
         g.ClickOn(panel, "button_0");
         g.ClickOn(panel, "page_0/hotel_button_0");
         const Vector3 at = level->grid.CellCenter(9, 3);
         g.Hover(at.x, at.y);
         g.Click(at.x, at.y);
         g.Hover(kAsideX, kAsideY);
         auto* hotel = dynamic_cast<cBuilding*>(level->grid.BuildingAt(level->grid.CellIndex(9, 3)));
         ASSERT_NE(hotel, nullptr);
         ASSERT_EQ(hotel->buildState, kBuildingUnderConstruction);
         // The workers on their way, the tourists spread along the roads.
         g.Frames(90);
     }},
    // The pointer on the hotel under construction: no popup while it is
    // built.
    {"level_play_construction_hovered",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         auto* hotel = dynamic_cast<cHotel*>(level->grid.BuildingAt(level->grid.CellIndex(9, 3)));
         ASSERT_NE(hotel, nullptr);
         ASSERT_EQ(hotel->buildState, kBuildingUnderConstruction);
         int x = 0;
         int y = 0;
         ASSERT_TRUE(g.ScreenPoint(hotel, x, y));
         g.Hover(static_cast<float>(x), kScreenHeight - static_cast<float>(y));
         g.Frames(80);
         EXPECT_FALSE(hotel->popup->state.visible);
     }},
    // The hotel built: suitcases carry the waiting tourists to it; the
    // kiosk has broken down.
    {"level_play_suitcases",
     [](ScreenGallery& g)
     {
         g.Hover(kAsideX, kAsideY);
         cLevel* level = g.game->currentLevel;
         cTouristWait* wait = level->touristWait;
         ASSERT_NE(wait, nullptr);
         // The goals row started the panel's counters afresh: the script
         // brings tourists again.
         const std::string more = "add_people(8)";
         cMemoryStream stream(more.data(), static_cast<uint32_t>(more.size()));
         level->script->GetInterface()->RunBuffer(stream);
         // No room until the second hotel is done.
         ASSERT_TRUE(g.Until([wait] { return !wait->suitcases.empty(); }, 30.0f));
         auto* kiosk = dynamic_cast<cRepairableBuilding*>(level->grid.BuildingAt(114));
         ASSERT_NE(kiosk, nullptr);
         kiosk->Break();
         g.Frames(25);
     }},
    // The broken kiosk lights the warning triangle; pointed at, it says
    // why. Then the suitcases' counter says what it counts.
    {"level_warning_hint",
     [](ScreenGallery& g)
     {
         ASSERT_TRUE(g.Until([] { return GamePanel()->status.shortage; }));
         g.HoverAndWait("game_panel/line/minus");
         ASSERT_NE(GamePanel()->hintManager->shownPopup, nullptr);
         EXPECT_EQ(
             game_test::TextOf(GamePanel()->hintManager->shownPopup->childList->FindByPath("back/text")),
             game_test::LocalText("warning_broken"));
     }},
    {"level_counter_hint",
     [](ScreenGallery& g)
     {
         g.Hover(kAsideX, kAsideY);
         g.HoverAndWait("game_panel/back_1/bag_icon/bag");
         ASSERT_NE(GamePanel()->hintManager->shownPopup, nullptr);
     }},
    // A tourist drowning off location1's beach, above the panel, while a
    // hotel's ghost follows the pointer under where the tip opens.
    {"level1_drowning",
     [](ScreenGallery& g)
     {
         g.Hover(kAsideX, kAsideY);
         cLevel* level = g.game->currentLevel;
         ASSERT_NE(level, nullptr);
         ASSERT_EQ(level->GetName(), "location1");
         cGamePanel* panel = GamePanel();
         g.ClickOn(panel, "button_0");
         g.ClickOn(panel, "page_0/hotel_button_0");
         g.Hover(380.0f, 428.0f);
         g.Frames(2);
         ASSERT_NE(panel->construction.mode, cConstructionController::kModeNone);
         level->OnTouristDrown();
         cGameObject* swimmer = level->CurrentSwimmer();
         ASSERT_NE(swimmer, nullptr);
         ASSERT_TRUE(swimmer->state.visible);
         int x = 0;
         int y = 0;
         ASSERT_TRUE(g.ScreenPoint(swimmer->childList->FindByPath("tourist/click_area"), x, y));
         EXPECT_LT(y, ScreenGallery::kPanelTopPixel);
         // The first swimmer brings the tip on how to save him.
         ASSERT_TRUE(g.Until([level] { return !level->dialogs.empty(); }));
         ASSERT_TRUE(g.UntilWorking(level->dialogs.front()));
     }},
    {"level1_swimmer",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         ASSERT_NO_FATAL_FAILURE(g.CloseLevelDialog(level));
         // The ghost given up.
         g.RightClick(kAsideX, kAsideY);
         ASSERT_EQ(GamePanel()->construction.mode, cConstructionController::kModeNone);
         ASSERT_TRUE(level->CurrentSwimmer()->state.visible);
         g.Frames(20);
     }},
    // The question over the swimmer and the broken kiosk: the window is in
    // front of both.
    {"demolish_question_over_swimmer",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         cGameObject* swimmer = level->CurrentSwimmer();
         ASSERT_TRUE(swimmer->state.visible);
         // Along its row of the sea to where the window's panel will lie (a
         // drowning picks its cell at random).
         Matrix4 world = swimmer->transform.world;
         world._41 = 600.0f;
         swimmer->transform.SetWorldMatrix(world);
         swimmer->UpdateWorld(true, true);
         g.Frame();
         int x = 0;
         int y = 0;
         ASSERT_TRUE(g.ScreenPoint(swimmer->childList->FindByPath("tourist/click_area"), x, y));
         ASSERT_TRUE(x > 272 && x < 752 && y > 124 && y < 644) << "the swimmer is at " << x << ", " << y;
         auto* hotel = BuildingOn<cHotel>(5, 5);
         ASSERT_NE(hotel, nullptr);
         g.ClickOn(hotel);
         ASSERT_TRUE(g.Until([] { return GamePanel()->currentPage == 6; }));
         // The box where the front end leaves it, as in a run whose level
         // has asked nothing else yet.
         yesNoMessageBox->transform.SetLocalMatrix(Matrix4());
         g.ClickOn(GamePanel(), "page_6/building/remove");
         ASSERT_TRUE(g.UntilWorking(yesNoMessageBox));
     }},
    {"level1_rescue",
     [](ScreenGallery& g)
     {
         // The hotel stays.
         g.ClickOn(yesNoMessageBox, "window_profile_small/no");
         ASSERT_TRUE(g.Until([] { return !yesNoMessageBox->state.visible; }));
         cBuilding::CloseBuildingMenu();
         cLevel* level = g.game->currentLevel;
         // The reward would reach the money goal, and the guests coming
         // meanwhile the guests' goal, and end the level.
         RunLevelLua(level, "set_task('money', 'money', 50000, 2, 'goal_money')");
         RunLevelLua(level, "set_task('tourists', 'tourist', 80, 1, 'goal_tourists')");
         // An income float of the panel over first, so the picture is at rest.
         ASSERT_TRUE(g.Until([] { return GamePanel()->status.floatState == 0; }));
         g.ClickOn(level->CurrentSwimmer(), "tourist/click_area");
         ASSERT_TRUE(g.Until([level] { return level->rescueState == 2; }));
         g.Frames(20);
         // The next income may start a float during those frames.
         ASSERT_TRUE(g.Until([&g] { return !g.MoneyFloats(); }));
     }},
    // The results come while a hotel's popup shows and the helicopter flies
    // in over the window: the window is in front of both.
    {"results_over_popup_and_helicopter",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         ASSERT_NE(level, nullptr);
         // The rescue before ends first, its reward's float gone.
         ASSERT_TRUE(g.Until([level] { return level->rescueState == 0; }, 20.0f));
         ASSERT_TRUE(g.Until([] { return GamePanel()->status.floatState == 0; }));
         level->OnTouristDrown();
         ASSERT_NE(level->CurrentSwimmer(), nullptr);
         // location1's first swimmer of a run brings the rescue tip.
         if (level->GetName() == "location1" && g.Until([level] { return !level->dialogs.empty(); }, 1.0f))
         {
             ASSERT_TRUE(g.UntilWorking(level->dialogs.front()));
             ASSERT_NO_FATAL_FAILURE(g.CloseLevelDialog(level));
         }
         g.ClickOn(level->CurrentSwimmer(), "tourist/click_area");
         ASSERT_EQ(level->rescueState, 1);
         auto* hotel = BuildingOn<cHotel>(5, 5);
         ASSERT_NE(hotel, nullptr);
         int x = 0;
         int y = 0;
         ASSERT_TRUE(g.ScreenPoint(hotel, x, y));
         g.Hover(static_cast<float>(x), kScreenHeight - static_cast<float>(y));
         ASSERT_TRUE(g.UntilWorking(hotel->popup, 4.0f));
         cResultsWindow* results = ShowGoldResults(g);
         ASSERT_TRUE(g.UntilWorking(results));
         // Its lines all shown at once, none caught in its fade.
         g.Click(kAsideX, kAsideY);
         ASSERT_TRUE(g.Until([results] { return results->stage >= 6; }));
         // Over the window, and taken while no money float fades on the panel.
         ASSERT_TRUE(g.Until(
             [&g, level] {
                 return GetTranslationOf(level->helicopter->transform.world).x < 700.0f && !g.MoneyFloats();
             }));
     }},
    // The second island, started by a script: first its goals window, after
    // the first island's, with its own medal times; its opening places the
    // scripted lighthouse and opens the script's message window; then a
    // tourist in the water, saved by the helicopter with its reward, and the
    // lighthouse's buttons on page 6.
    {"level2_start_goals",
     [](ScreenGallery& g)
     {
         cResultsWindow* results = gResultsWindow.load();
         g.ClickOn(results, "window_results/ok");
         ASSERT_TRUE(g.Until([results] { return results->GetState() == cWindow::kClosed; }));
         cLevel* first = g.game->currentLevel;
         ASSERT_TRUE(g.Until([first] { return first->rescueState == 0; }, 20.0f));
         RunLevelLua(first, "load_level('location2')");
         cLevel* level = g.game->currentLevel;
         ASSERT_NE(level, nullptr);
         ASSERT_EQ(level->GetName(), "location2");
         ASSERT_TRUE(g.UntilWorking(level));
         ASSERT_TRUE(g.UntilWorking(GamePanel()->goals.window));
         ExpectLighthouseIconIsTheTower(g, *GamePanel()->goals.window, "level2_start_goals");
     }},
    {"level_message_window",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         g.CloseGoals();
         // The rescue tip was read on location1: the script opens it again.
         ASSERT_TRUE(g.Until([level] { return level->started; }));
         RunLevelLua(level, "display_dlg('hint_window', 'on_hint_closed')");
         ASSERT_TRUE(g.Until([level] { return !level->dialogs.empty(); }));
         ASSERT_TRUE(g.UntilWorking(level->dialogs.front()));
     }},
    {"level_drowning",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         ASSERT_NO_FATAL_FAILURE(g.CloseLevelDialog(level));
         RunLevelLua(level, "setFreeze(false)");
         level->OnTouristDrown();
         ASSERT_NE(level->CurrentSwimmer(), nullptr);
         ASSERT_TRUE(level->CurrentSwimmer()->state.visible);
         g.Frames(20);
     }},
    {"level_helicopter",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         g.ClickOn(level->CurrentSwimmer(), "tourist/click_area");
         ASSERT_TRUE(g.Until([level] { return level->rescueState == 2; }));
         g.Frames(20);
         ExpectIslandIsAPlace(g, "level_helicopter");
     }},
    {"level_scripted_buttons",
     [](ScreenGallery& g)
     {
         cLevel* level = g.game->currentLevel;
         ASSERT_TRUE(g.Until([level] { return level->rescueState == 0; }));
         ASSERT_EQ(ScriptedBuildings().size(), 1u);
         g.ClickOn(ScriptedBuildings().front());
         ASSERT_TRUE(g.Until([] { return GamePanel()->currentPage == 6; }));
         g.HoverOn("game_panel/page_6/special/special_1");
         g.Frames(40);
     }},
    // The mini-games mid-game: the lighthouse's button opens the hidden-object
    // game (one object found, its icon on the way home); then the card game
    // as the quest opens it, two cards face up.
    {"hidden_object_game_start",
     [](ScreenGallery& g)
     {
         g.ClickOn(GamePanel(), "page_6/special/special_1");
         ASSERT_TRUE(g.Until([&g] { return g.Window("ispy_1") != nullptr; }));
         ASSERT_TRUE(g.UntilWorking(g.Window("ispy_1")));
         g.Frames(10);
     }},
    {"hidden_object_game",
     [](ScreenGallery& g)
     {
         g.ClickOn(g.Window("ispy_1"), "back/key");
         g.Frames(30);
     }},
    {"card_game",
     [](ScreenGallery& g)
     {
         g.ClickOn(g.Window("ispy_1"), "back/interface/skip");
         ASSERT_TRUE(g.Until([&g] { return g.Window("ispy_1") == nullptr; }));
         // The search and the island's guests were its goals: its results
         // lead to the map, where the quest opens the card game.
         RunLevelLua(g.game->currentLevel, "modify_task('tourists', 8)");
         cResultsWindow* results = gResultsWindow.load();
         ASSERT_TRUE(g.UntilWorking(results));
         for (int i = 0; i < 20 && results->stage < 6; ++i)
         {
             g.Click(kAsideX, kAsideY);
         }
         g.ClickOn(results, "window_results/ok");
         ASSERT_TRUE(g.Until([results] { return results->GetState() == cWindow::kClosed; }));
         ASSERT_TRUE(g.UntilWorking(WorldMap()));
         // The map's income flash over.
         cGameObject* dollar = GlobalPanel()->childList->FindByPath("line/dollar");
         ASSERT_NE(dollar, nullptr);
         ASSERT_TRUE(g.Until([dollar] { return !object_steps::PlaysOnEither(dollar, "map_income_sfx"); }));
         // Both islands won: the assistant says so first, and a click answers
         // him before he can offer the cards.
         ASSERT_TRUE(g.Until([&g] { return g.Window("common_r") != nullptr; }));
         cWindow* closing = g.Window("common_r");
         ASSERT_TRUE(g.UntilWorking(closing));
         g.Click(kAsideX, kAsideY);
         ASSERT_TRUE(g.Until([closing] { return closing->GetState() == cWindow::kClosed; }));
         auto* cards = new cCardGame("cards_1", cScriptLink(), "", g.harness.manager->camera);
         cDialogManager::Instance()->Open(cards);
         ASSERT_TRUE(g.UntilWorking(cards));
         g.ClickOn(cards, "card_11");
         g.ClickOn(cards, "card_12");
         g.Frames(4);
     }},
    // The pair whose faces match leaves the table.
    {"card_game_pair_matched",
     [](ScreenGallery& g)
     {
         auto* cards = dynamic_cast<cCardGame*>(g.Window("cards_1"));
         ASSERT_NE(cards, nullptr);
         ASSERT_TRUE(g.Until([cards] { return !cards->pairOpen; }));
         g.Frames(30);
         cGameObject* first = cards->cards.front();
         for (cGameObject* other : cards->cards)
         {
             if (other != first && other->state.enabled && g.CardFace(other) == g.CardFace(first))
             {
                 g.ClickOn(first);
                 g.ClickOn(other);
                 break;
             }
         }
         g.Frames(60);
     }},
};

TEST_F(ScreenGallery, EveryScreenKeepsItsTextsOnItsPanelsAndItsModalWindowInFront)
{
    for (const Screen& screen : kScreens)
    {
        SCOPED_TRACE(screen.name);
        screen.reach(*this);
        if (HasFatalFailure())
        {
            ADD_FAILURE() << "the gallery stopped before " << screen.name;
            return;
        }
        Capture(screen.name);
    }
}

} // namespace
