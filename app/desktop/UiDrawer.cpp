// Retained UI on ImGui draw lists: element quads from the UI layout, filled-image shapes, text
// layout and alignment.
#include "app/desktop/UiDrawer.h"

#include "app/desktop/FontLibrary.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/input/GameButton.h"
#include "platform/input/Joystick.h"
#include "platform/render/RenderList.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayout.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// Turns the engine's laid-out UI items into triangles and text on one ImGui draw list.
// UiDrawer::Draw walks the items in order, makes each element's rectangle a four-corner quad in
// top-left pixels and passes it to DrawImage or DrawText; an untextured image that is not a filled
// one is offered to DrawSkinned first. The free functions do the geometry: FillShape outlines
// partial fills, LayoutText breaks lines, AddRoundedFill and AddBottomRing write the skin's
// shapes. Draw resets counts_ and veil_ and sets screen_, which DrawSkinned reads, so the drawing
// methods depend on Draw having run first.
ImU32 ToColor(const glm::vec4& c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f),
                                                 std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// Tells LayoutText where a line may break without a space: on either side of a character in these
// ranges.
bool IsCjk(ImWchar c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

/// Byte length of the UTF-8 sequence that starts with `b` (1 for a stray byte).
std::size_t SequenceLength(unsigned char b) { return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

// The font gives widths at its own size, and scale is the wanted size over that: a glyph 10 wide
// in a 20-pixel font takes 20 at 40 pixels.
float Advance(const ImFont& font, ImWchar c, float scale) {
    return const_cast<ImFont&>(font).GetCharAdvance(c) * scale;
}

// Finds where a ray from c, a point in the unit square, leaves it: the nearer of the vertical and
// the horizontal edge it faces. From (0.5, 0.5) at 0 degrees the right edge is 0.5 away and the
// point is (1, 0.5).
glm::vec2 RayToSquareEdge(glm::vec2 c, float degrees) {
    const float a = glm::radians(degrees);
    const glm::vec2 d(std::cos(a), std::sin(a));
    const float inf = 1e9f;
    // Near-zero components count as parallel to the edge. The sine of 180 degrees in floats is not
    // quite 0, and for a centre on the bottom edge it would give a distance of 0 and collapse the
    // ray onto its start. The final clamp removes rounding overshoot.
    const float tx = d.x > 1e-6f ? (1 - c.x) / d.x : d.x < -1e-6f ? -c.x / d.x : inf;
    const float ty = d.y > 1e-6f ? (1 - c.y) / d.y : d.y < -1e-6f ? -c.y / d.y : inf;
    const glm::vec2 p = c + d * std::min(tx, ty);
    return glm::clamp(p, glm::vec2(0.0f), glm::vec2(1.0f));
}

/// Whether `image`, at `alpha`, drawn on quad `q`, is one flat colour over every pixel of a
/// `screen`-sized view; its colour then.
bool CoversScreenFlat(const Image& image, const std::array<ImVec2, 4>& q, float alpha, ImVec2 screen,
                      ImU32* col) {
    // A sprite that has a name but is not loaded yet is ruled out too, since it may turn into a
    // picture.
    if (image.type == ImageType::Filled || image.sprite.loaded() || !image.sprite.name.empty()) return false;
    // Corner 0 is the element's bottom left, 1 its top left and 3 its bottom right, so this
    // accepts only quads whose left side is upright and whose bottom is level, within half a
    // pixel.
    if (std::abs(q[0].x - q[1].x) > 0.5f || std::abs(q[0].y - q[3].y) > 0.5f) return false;
    const float x0 = std::min(q[0].x, q[3].x), x1 = std::max(q[0].x, q[3].x);
    const float y0 = std::min(q[0].y, q[1].y), y1 = std::max(q[0].y, q[1].y);
    if (x0 > 0 || y0 > 0 || x1 < screen.x || y1 < screen.y) return false;
    *col = ToColor(image.color, alpha);
    // The alpha is judged after conversion to 8 bits, so a colour that rounds to invisible covers
    // nothing. The colour is meant to be read only when the answer is true.
    return ((*col >> IM_COL32_A_SHIFT) & 0xFF) != 0;
}

}  // namespace

// Does nothing when called: its address in the list's callback command marks the point in the
// drawing order where the veil belongs.
void EndOfScreenVeil(const ImDrawList*, const ImDrawCmd*) {}

// Gives the radius that is really drawn, so that callers can build shapes fitting the box's arcs.
// A 100 x 20 box with radius 15 gets 9 when all corners are rounded, but keeps 15 when only the
// top ones are, as no two of those share the height. Very small boxes can give a negative result,
// which AddRoundedFill draws as a square box and AddBottomRing refuses.
float RoundingOf(ImVec2 lo, ImVec2 hi, float rounding, ImDrawFlags corners) {
    if ((corners & ImDrawFlags_RoundCornersMask_) == 0) corners |= ImDrawFlags_RoundCornersAll;
    // Both corners of a side must be set, hence the comparison with f rather than with zero.
    const auto has = [corners](ImDrawFlags f) { return (corners & f) == f; };
    // ImGui's clamp: half the side that two rounded corners share, less a pixel.
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    const bool across = has(ImDrawFlags_RoundCornersTop) || has(ImDrawFlags_RoundCornersBottom);
    const bool down = has(ImDrawFlags_RoundCornersLeft) || has(ImDrawFlags_RoundCornersRight);
    rounding = std::min(rounding, w * (across ? 0.5f : 1.0f) - 1.0f);
    return std::min(rounding, h * (down ? 0.5f : 1.0f) - 1.0f);
}

// Builds the box from up to three bands and one triangle fan for each rounded corner. The pieces
// meet without overlapping, so a see-through colour stays even.
void AddRoundedFill(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 col, float rounding, ImDrawFlags corners) {
    // The negated comparisons also turn away boxes with NaN coordinates.
    if (((col >> IM_COL32_A_SHIFT) & 0xFF) == 0 || !(hi.x > lo.x) || !(hi.y > lo.y)) return;
    if ((corners & ImDrawFlags_RoundCornersMask_) == 0) corners |= ImDrawFlags_RoundCornersAll;
    rounding = RoundingOf(lo, hi, rounding, corners);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    if (rounding <= 0.5f) {
        list.PrimReserve(6, 4);
        list.PrimRect(lo, hi, col);
        return;
    }
    const float tl = corners & ImDrawFlags_RoundCornersTopLeft ? rounding : 0.0f;
    const float tr = corners & ImDrawFlags_RoundCornersTopRight ? rounding : 0.0f;
    const float br = corners & ImDrawFlags_RoundCornersBottomRight ? rounding : 0.0f;
    const float bl = corners & ImDrawFlags_RoundCornersBottomLeft ? rounding : 0.0f;
    const float left = std::max(tl, bl), right = std::max(tr, br);

    // The corners' arc points, exactly those ImGui would outline the box with.
    struct Corner {
        ImVec2 centre;
        float radius;
        int from, to;  // twelfths of a turn
    };
    // Angles run clockwise on screen because y points down: 0 is right, 3 down, 6 left and 9 up.
    // The top-left arc therefore goes from 6 to 9.
    const Corner arcs[] = {{ImVec2(lo.x + tl, lo.y + tl), tl, 6, 9},
                           {ImVec2(hi.x - tr, lo.y + tr), tr, 9, 12},
                           {ImVec2(hi.x - br, hi.y - br), br, 0, 3},
                           {ImVec2(lo.x + bl, hi.y - bl), bl, 3, 6}};
    const int start = list._Path.Size;
    int arcPoints = 0;
    std::array<int, 4> counts{};
    for (std::size_t k = 0; k < 4; ++k) {
        if (arcs[k].radius <= 0) continue;
        const int before = list._Path.Size;
        list.PathArcToFast(arcs[k].centre, arcs[k].radius, arcs[k].from, arcs[k].to);
        // ImGui chooses how many points an arc gets, so they are counted rather than assumed.
        counts[k] = list._Path.Size - before;
        arcPoints += counts[k];
    }
    // The list's path is only borrowed: what it held before is left as it was.
    const ImVector<ImVec2> path = list._Path;
    list._Path.resize(start);

    // The bands: the middle one from top to bottom, the side ones between their corners.
    struct Band {
        ImVec2 a, b;
    };
    // For a 100 x 40 box with radius 10 the middle band spans x 10 to 90 at full height, and the
    // side bands cover y 10 to 30.
    const Band bands[] = {{ImVec2(lo.x + left, lo.y), ImVec2(hi.x - right, hi.y)},
                          {ImVec2(lo.x, lo.y + tl), ImVec2(lo.x + left, hi.y - bl)},
                          {ImVec2(hi.x - right, lo.y + tr), ImVec2(hi.x, hi.y - br)}};
    int quads = 0;
    for (const Band& b : bands) quads += b.b.x > b.a.x && b.b.y > b.a.y ? 1 : 0;
    int fanTriangles = 0;
    for (const int n : counts) fanTriangles += std::max(n - 1, 0);
    int fans = 0;
    for (const int n : counts) fans += n > 1 ? 1 : 0;
    // The reservation must equal what is written below, since ImGui counts reserved indices as
    // drawn. Three bands and four arcs of 4 points need 18 + 36 = 54 indices and 12 + 16 + 4 = 32
    // vertices.
    list.PrimReserve(quads * 6 + fanTriangles * 3, quads * 4 + arcPoints + fans);
    for (const Band& b : bands)
        if (b.b.x > b.a.x && b.b.y > b.a.y) list.PrimRectUV(b.a, b.b, uv, uv, col);
    int at = start;
    for (std::size_t k = 0; k < 4; ++k) {
        const int n = counts[k];
        if (n > 1) {
            // Read only now, because the bands written above have moved the index on.
            const auto centre = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
            list.PrimWriteVtx(arcs[k].centre, uv, col);
            for (int i = 0; i < n; ++i) list.PrimWriteVtx(path[at + i], uv, col);
            for (int i = 0; i + 1 < n; ++i) {
                list.PrimWriteIdx(centre);
                list.PrimWriteIdx(static_cast<ImDrawIdx>(centre + 1 + i));
                list.PrimWriteIdx(static_cast<ImDrawIdx>(centre + 2 + i));
            }
        } else if (n == 1) {
            // A lone arc point takes a vertex it never uses; keep the reserved count honest.
            list.PrimWriteVtx(path[at], uv, col);
        }
        // Moves on past single-point arcs as well, so the next corner reads its own points.
        at += n;
    }
}

// Fills only the part of outer that shows around inner below top, as a strip between the two
// outlines. False means that no geometry was added and the caller has to draw the whole outer
// shape; an invisible colour returns true, since there is nothing left to draw.
bool AddBottomRing(ImDrawList& list, const BottomBox& inner, const BottomBox& outer, float top, ImU32 col) {
    if (((col >> IM_COL32_A_SHIFT) & 0xFF) == 0) return true;
    // The strip needs inner within outer at the left, right and bottom, a cut that crosses the
    // straight sides of both boxes, and boxes wide enough for two bottom corners.
    const float ri = inner.radius, ro = outer.radius;
    if (!(ri > 0.5f) || !(ro > 0.5f) || inner.left < outer.left || inner.right > outer.right ||
        inner.bottom > outer.bottom || top < inner.straightTop || top < outer.straightTop ||
        top > inner.bottom - ri || top > outer.bottom - ro || inner.right - inner.left < 2 * ri ||
        outer.right - outer.left < 2 * ro)
        return false;
    // Both outlines from the top of the left side, round the bottom, to the top of the right side,
    // every arc point of the inner box paired with the outer's in the same direction.
    const int start = list._Path.Size;
    const ImVec2 leftCentre(inner.left + ri, inner.bottom - ri),
        rightCentre(inner.right - ri, inner.bottom - ri);
    list.PathArcToFast(leftCentre, ri, 3, 6);
    const int leftEnd = list._Path.Size;
    list.PathArcToFast(rightCentre, ri, 0, 3);
    std::vector<ImVec2> in, out;
    // Projects an inner arc point onto the outer arc in the same direction: with radii 10 and 14
    // the offset (-6, 8) becomes (-8.4, 11.2). Both outlines thus get equally many points, which
    // the strip relies on.
    const auto pair = [&](ImVec2 p, ImVec2 innerCentre, ImVec2 outerCentre) {
        in.push_back(p);
        out.emplace_back(outerCentre.x + (p.x - innerCentre.x) / ri * ro,
                         outerCentre.y + (p.y - innerCentre.y) / ri * ro);
    };
    const ImVec2 outerLeft(outer.left + ro, outer.bottom - ro),
        outerRight(outer.right - ro, outer.bottom - ro);
    in.emplace_back(inner.left, top);
    out.emplace_back(outer.left, top);
    // ImGui produced the arcs clockwise, left side last, while the outline runs from left to
    // right, so both are read backwards.
    for (int i = leftEnd - 1; i >= start; --i) pair(list._Path[i], leftCentre, outerLeft);
    for (int i = list._Path.Size - 1; i >= leftEnd; --i) pair(list._Path[i], rightCentre, outerRight);
    in.emplace_back(inner.right, top);
    out.emplace_back(outer.right, top);
    list._Path.resize(start);

    // Every piece turns the same way round, or the outlines do not nest and the ring would fold.
    const auto cross = [](ImVec2 a, ImVec2 b, ImVec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // The first triangle with a real area sets the direction and the others must agree. Slivers
    // are skipped, because the two outlines may share points, as face and lip do along their
    // sides. The test comes before PrimReserve, so a refusal leaves the vertex and index buffers
    // as they were.
    float turn = 0;
    for (std::size_t k = 0; k + 1 < in.size(); ++k)
        for (const float t : {cross(in[k], in[k + 1], out[k + 1]), cross(in[k], out[k + 1], out[k])}) {
            if (std::abs(t) < 1e-3f) continue;
            if (turn == 0) turn = t;
            if ((t > 0) != (turn > 0)) return false;
        }

    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const int n = static_cast<int>(in.size());
    list.PrimReserve((n - 1) * 6, 2 * n);
    // Taken after PrimReserve, which can restart the vertex numbering in a large list.
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (int k = 0; k < n; ++k) {
        list.PrimWriteVtx(in[static_cast<std::size_t>(k)], uv, col);
        list.PrimWriteVtx(out[static_cast<std::size_t>(k)], uv, col);
    }
    for (int k = 0; k + 1 < n; ++k) {
        // Inner vertices have even offsets and outer ones odd, in the order written above. The
        // triangles split each piece along the same diagonal that the turn test checked.
        const auto i0 = static_cast<ImDrawIdx>(base + 2 * k), o0 = static_cast<ImDrawIdx>(i0 + 1);
        const auto i1 = static_cast<ImDrawIdx>(i0 + 2), o1 = static_cast<ImDrawIdx>(i0 + 3);
        for (const ImDrawIdx v : {i0, i1, o1, i0, o1, o0}) list.PrimWriteIdx(v);
    }
    return true;
}

// Breaks text greedily into lines given as byte ranges of text, with their widths in pixels. A
// maxWidth of 0 or less turns wrapping off, and even an empty text yields one line. DrawText and
// Overflowing share it, so what is checked is what is drawn.
std::vector<TextLine> LayoutText(const ImFont& font, float pixelSize, std::string_view text, float maxWidth) {
    const float scale = font.FontSize > 0 ? pixelSize / font.FontSize : 1.0f;
    std::vector<TextLine> lines;
    TextLine line;
    std::size_t breakAt = std::string_view::npos;  // a break opportunity in the current line
    float widthAtBreak = 0;
    bool breakSkips = false;  // the break is a space, which the next line does not start with
    ImWchar previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Cut to the bytes that are left, so a sequence broken off at the end is not read past the
        // text.
        const std::size_t len =
            std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::vector<ImWchar> cps = FontLibrary::Decode(text.substr(i, len));
        // A character that does not decode is measured as a question mark.
        const ImWchar c = cps.empty() ? ImWchar('?') : cps.front();
        // A newline belongs to no line, and one at the very end leaves an empty last line.
        // Clearing previous stops the next character from offering a break at the line's start.
        if (c == '\n') {
            line.end = i;
            lines.push_back(line);
            line = {i + 1, i + 1, 0};
            breakAt = std::string_view::npos;
            previous = 0;
            i += 1;
            continue;
        }
        if (c == ' ') {
            breakAt = i;
            // The width before the space is kept, so the space does not count when the line ends
            // there.
            widthAtBreak = line.width;
            breakSkips = true;
        } else if (previous && (IsCjk(c) || IsCjk(previous)) && previous != ' ') {
            breakAt = i;
            widthAtBreak = line.width;
            breakSkips = false;
        }
        const float w = Advance(font, c, scale);
        // A space never forces a break; it may hang over the edge and is trimmed at the end. The
        // last condition leaves at least one character on each line, so the loop also gets on in a
        // box narrower than a glyph.
        if (maxWidth > 0 && line.width + w > maxWidth && c != ' ' && i > line.begin) {
            // Goes back to the last break opportunity. With every character 10 wide and a limit of
            // 40, "ab cd" overflows at d: the line ends before the space with width 20, the next
            // starts at c, which is measured again as 10, and d makes it 20.
            if (breakAt != std::string_view::npos && breakAt > line.begin) {
                lines.push_back({line.begin, breakAt, widthAtBreak});
                const std::size_t next = breakAt + (breakSkips ? 1 : 0);
                line = {next, next, 0};
                // Measure again what moved to the new line.
                for (std::size_t k = next; k < i;) {
                    const std::size_t l = SequenceLength(static_cast<unsigned char>(text[k]));
                    const auto part = FontLibrary::Decode(text.substr(k, l));
                    line.width += Advance(font, part.empty() ? ImWchar('?') : part.front(), scale);
                    k += l;
                }
            } else {
                // With no opportunity in the line, a long word is cut right before the character
                // that does not fit.
                line.end = i;
                lines.push_back(line);
                line = {i, i, 0};
            }
            // The remembered break lies before the new line's content and must not be used again.
            breakAt = std::string_view::npos;
        }
        line.width += w;
        previous = c;
        i += len;
    }
    line.end = text.size();
    lines.push_back(line);
    // Trailing spaces take no room when aligning.
    for (TextLine& l : lines)
        while (l.end > l.begin && text[l.end - 1] == ' ') {
            --l.end;
            l.width -= Advance(font, ' ', scale);
        }
    return lines;
}

// Returns the filled part of the unit square, y up, as an outline that DrawImage can draw as a fan
// from its first point. An empty result means there is nothing to fill.
std::vector<glm::vec2> FillShape(ImageFillMethod method, int origin, bool clockwise, float amount) {
    // NaN is caught separately because clamp would let it through.
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return {};
    switch (method) {
        case ImageFillMethod::Horizontal: {
            // Origin 1 fills from the far side: an amount of 0.3 covers x 0.7 to 1, and otherwise
            // 0 to 0.3. The vertical case works the same way.
            const float x0 = origin == 1 ? 1 - amount : 0, x1 = origin == 1 ? 1 : amount;
            return {{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
        }
        case ImageFillMethod::Vertical: {
            const float y0 = origin == 1 ? 1 - amount : 0, y1 = origin == 1 ? 1 : amount;
            return {{0, y0}, {1, y0}, {1, y1}, {0, y1}};
        }
        default:
            break;
    }
    // Radial fills: a centre, the angle a clockwise fill starts from, and the whole sweep.
    glm::vec2 centre(0.5f);
    // Angles are in degrees, counter-clockwise from the right with y up, so -90 points down and a
    // clockwise sweep is negative.
    float startCw = -90, whole = 360;
    // Wraps an origin outside 0 to 3 into the tables below, negative ones too: -1 becomes 3.
    const int o = ((origin % 4) + 4) % 4;
    if (method == ImageFillMethod::Radial360) {
        constexpr float starts[] = {-90, 0, 90, 180};  // bottom, right, top, left
        startCw = starts[o];
    } else if (method == ImageFillMethod::Radial180) {
        constexpr glm::vec2 centres[] = {
            {0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
        // Each start points along the edge that holds the centre, so the half turn stays within
        // the square: from the bottom centre it goes from 180 over 90 to 0.
        constexpr float starts[] = {180, 90, 0, -90};
        centre = centres[o];
        startCw = starts[o];
        whole = 180;
    } else {
        constexpr glm::vec2 centres[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // corners from bottom-left
        constexpr float starts[] = {90, 0, -90, 180};
        centre = centres[o];
        startCw = starts[o];
        whole = 90;
    }
    // A counter-clockwise fill starts where the full clockwise one would end and sweeps back. For
    // the bottom-left quarter at half amount, clockwise runs from 90 to 45 and counter-clockwise
    // from 0 to 45.
    const float start = clockwise ? startCw : startCw - whole;
    const float sweep = (clockwise ? -whole : whole) * amount;

    std::vector<float> fractions;  // along the sweep, 0..1
    // One step for every 10 degrees, rounded up and at least 2: a sweep of 45 gets 5 steps of 9
    // degrees.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 10.0f)));
    for (int k = 0; k <= steps; ++k) fractions.push_back(static_cast<float>(k) / static_cast<float>(steps));
    // The square's corners that the sweep passes keep the outline exact.
    for (const glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
        const glm::vec2 d = corner - centre;
        // A corner that is the centre itself has no direction.
        if (glm::length(d) < 1e-6f) continue;
        const float a = glm::degrees(std::atan2(d.y, d.x));
        // atan2 answers within -180 to 180 while a sweep can reach down to -450, so whole turns
        // are tried as well. For a full clockwise turn from the bottom, the bottom-left corner at
        // -135 gives (-135 + 90) / -360 = 0.125 of the way.
        for (int turn = -2; turn <= 2; ++turn) {
            const float f = (a + 360.0f * static_cast<float>(turn) - start) / sweep;
            if (f > 0 && f < 1) fractions.push_back(f);
        }
    }
    // The corners were appended after the regular steps; out of order, the fan would fold over
    // itself.
    std::sort(fractions.begin(), fractions.end());
    std::vector<glm::vec2> out{centre};
    for (const float f : fractions) {
        const glm::vec2 p = RayToSquareEdge(centre, start + sweep * f);
        // Compares with the previous point only, so a full turn may end on its first edge point
        // again, which closes the fan.
        if (glm::length(p - out.back()) > 1e-5f) out.push_back(p);
    }
    if (out.size() < 3) return {};
    return out;
}

ControlLook LookOf(Engine& engine, const GameObject& object) {
    const GameObject* control = nullptr;
    bool enabled = true;
    const Transform* t = &object.transform();
    // Looks at the object and its next two ancestors, nearest first, so a label or icon inside a
    // button shares the button's look.
    for (int depth = 0; depth < 3 && t && !control; ++depth, t = t->parent()) {
        const GameObject& at = t->gameObject();
        if (const Button* b = at.GetComponent<Button>()) {
            control = &at;
            enabled = b->IsInteractable();
        } else if (at.GetComponent<GameButton>()) {
            control = &at;
        }
    }
    if (!control) return ControlLook::Plain;
    // Disabled is decided before the pointer is looked at, so a control that cannot be used never
    // appears pressed or hovered.
    if (!enabled) return ControlLook::Disabled;
    const EventSystem& events = EventSystem::Of(engine);
    // The pointer's target may be a child of the control, hence the walk up through all its
    // ancestors. A null target gives false.
    const auto within = [control](const GameObject* o) {
        for (const Transform* p = o ? &o->transform() : nullptr; p; p = p->parent())
            if (&p->gameObject() == control) return true;
        return false;
    };
    // Asked before hovering, because the pointer can be over the pressed control as well.
    if (events.pointerDown() && within(events.pressed())) return ControlLook::Pressed;
    if (within(events.hovered())) return ControlLook::Hovered;
    return ControlLook::Normal;
}

// solid may be null, and untextured shapes then use the white pixel of ImGui's font atlas. Its
// texture should look the same everywhere, since AddRoundedFill samples it at the atlas's
// coordinates.
UiDrawer::UiDrawer(FontLibrary& fonts, TextureFor textures, ImTextureID solid, UiSkin skin)
    : fonts_(fonts), textures_(std::move(textures)), solid_(solid), skin_(skin) {}

void UiDrawer::Draw(Engine& engine, ImDrawList& list, int width, int height, const CameraView* camera) {
    counts_ = {};
    veil_ = {};
    screen_ = ImVec2(static_cast<float>(width), static_cast<float>(height));
    const float h = static_cast<float>(height);
    const std::vector<UIDrawItem> items = UILayout::DrawList(engine);
    // Flips y but keeps the corner order, on which DrawImage and DrawSkinned rely to find the
    // element's own axes.
    const auto screenQuad = [h](const UIDrawItem& item) {
        const auto corners = item.frame.Corners();
        Quad q;
        for (int i = 0; i < 4; ++i) q[static_cast<std::size_t>(i)] = ImVec2(corners[i].x, h - corners[i].y);
        return q;
    };
    // The topmost screen-covering flat colour becomes the veil.
    std::size_t veilAt = items.size();
    // Runs from the last item down, since later items are drawn on top, and stops at the first
    // match. Testing before the decrement lets the unsigned index end at 0.
    for (std::size_t k = items.size(); k-- > 0;) {
        const UIDrawItem& item = items[k];
        const float alpha = std::clamp(item.alpha, 0.0f, 1.0f);
        const auto* image = dynamic_cast<const Image*>(item.graphic);
        ImU32 col = 0;
        if (alpha <= 0.002f || !image || !item.canvas || !item.canvas->screenSpace() ||
            !CoversScreenFlat(*image, screenQuad(item), alpha, screen_, &col))
            continue;
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
        // Only colour and alpha are recorded here. The second loop puts the marker in the veil's
        // place instead of triangles, and the items after it are drawn as usual.
        veil_ = {glm::vec3(c.x, c.y, c.z), c.w};
        veilAt = k;
        break;
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        const UIDrawItem& item = items[k];
        if (k == veilAt) {
            list.AddCallback(&EndOfScreenVeil, nullptr);
            ++counts_.images;
            continue;
        }
        const float alpha = std::clamp(item.alpha, 0.0f, 1.0f);
        if (alpha <= 0.002f || !item.graphic) continue;
        const auto corners = item.frame.Corners();
        Quad q;
        float pixelsPerUnit = 1;
        if (item.canvas && item.canvas->screenSpace()) {
            q = screenQuad(item);
            // The length of the transformed y axis, that is the number of pixels in one UI unit.
            pixelsPerUnit = glm::length(glm::vec3(item.frame.toWorld[1]));
        } else {
            if (!camera) continue;
            bool behind = false;
            const glm::mat4 vp = camera->viewProjection();
            for (int i = 0; i < 4; ++i) {
                const glm::vec4 c = vp * glm::vec4(corners[i], 1.0f);
                // A corner at or behind the camera has no meaningful projection, so a single one
                // drops the whole element.
                if (c.w <= 1e-4f) behind = true;
                const glm::vec2 ndc = glm::vec2(c) / c.w;
                // Maps -1..1 to pixels with y flipped: an ndc.y of 1 is row 0.
                q[static_cast<std::size_t>(i)] =
                    ImVec2((ndc.x * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - ndc.y * 0.5f) * h);
            }
            if (behind) continue;
            const float side = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y);
            // The projected left side over the element's height: 100 pixels for 2 units give 50.
            // An element without height gives 0, which DrawText turns away.
            pixelsPerUnit = item.frame.rect.height > 0 ? side / item.frame.rect.height : 0.0f;
        }
        if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            DrawImage(engine, list, *image, q, alpha);
        } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            DrawText(engine, list, *text, q, pixelsPerUnit, alpha);
        }
    }
}

// Lays out each visible screen-space text the way DrawText does, without drawing it, and returns
// one message for each that does not fit its box.
std::vector<std::string> UiDrawer::Overflowing(Engine& engine, int width, int height) const {
    (void)width;
    std::vector<std::string> out;
    ImFont* font = fonts_.font();
    // Reported as an entry, because an empty list would read as if every text fitted.
    if (!font) return {"no font to measure with"};
    const float h = static_cast<float>(height);
    for (const UIDrawItem& item : UILayout::DrawList(engine)) {
        const auto* text = dynamic_cast<const Text*>(item.graphic);
        if (!text || text->text.empty() || item.alpha <= 0.002f || text->color.a <= 0.002f) continue;
        if (!item.canvas || !item.canvas->screenSpace() || text->fontSize <= 0) continue;
        const auto corners = item.frame.Corners();
        float x0 = corners[0].x, x1 = x0, y0 = h - corners[0].y, y1 = y0;
        for (const auto& c : corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, h - c.y);
            y1 = std::max(y1, h - c.y);
        }
        const float px = static_cast<float>(text->fontSize) * glm::length(glm::vec3(item.frame.toWorld[1]));
        const auto lines = LayoutText(*font, px, text->text, x1 - x0);
        float widest = 0;
        for (const TextLine& l : lines) widest = std::max(widest, l.width);
        // Text wraps at the box's width, so too much of it mainly shows as height: two lines of 24
        // pixels need 48 and are reported for a box 40 high.
        const float tall = px * static_cast<float>(lines.size());
        // A pixel of slack: glyph advances are fractional.
        if (widest > x1 - x0 + 1 || tall > y1 - y0 + 1) {
            std::string path = text->gameObject().name;
            // Names are put in front while climbing, stopping below the canvas, which gives a path
            // from the outermost parent down to the text.
            for (const Transform* t = text->gameObject().transform().parent();
                 t && t != &item.canvas->gameObject().transform(); t = t->parent())
                path = t->gameObject().name + "/" + path;
            out.push_back(path + ": \"" + text->text + "\" needs " +
                          std::to_string(static_cast<int>(widest)) + " x " +
                          std::to_string(static_cast<int>(tall)) + " px in " +
                          std::to_string(static_cast<int>(x1 - x0)) + " x " +
                          std::to_string(static_cast<int>(y1 - y0)));
        }
    }
    return out;
}

void UiDrawer::DrawImage(Engine& engine, ImDrawList& list, const Image& image, const Quad& q, float alpha) {
    Picture picture = image.sprite;
    // Works on a local copy, so the component's own sprite stays unchanged.
    if (!picture.loaded() && !picture.name.empty()) picture = engine.content().LoadPicture(picture.name);
    // A texture without size counts as none, which also keeps the divisions for the texture
    // coordinates below from hitting zero.
    const bool textured = picture.loaded() && picture.texture->width > 0 && picture.texture->height > 0;

    // The drawn part of the element's unit square, and the matching part of the picture.
    glm::vec2 lo(0.0f), hi(1.0f);
    if (image.preserveAspect && textured && picture.rect.width > 0 && picture.rect.height > 0) {
        const float elementW = std::hypot(q[3].x - q[0].x, q[3].y - q[0].y);
        const float elementH = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y);
        if (elementW > 0 && elementH > 0) {
            const float want = picture.rect.width / picture.rect.height;
            const float have = elementW / elementH;
            glm::vec2 pivot(0.5f);
            if (const RectTransform* rt = image.rectTransform()) pivot = rt->pivot;
            // The picture is narrower than the element, so the spare width is shared out by the
            // pivot. For a square picture in an element twice as wide as high, w is 0.5 and a
            // centred pivot gives 0.25 to 0.75.
            if (want < have) {
                const float w = want / have;
                lo.x = (1 - w) * pivot.x;
                hi.x = lo.x + w;
            } else {
                const float hgt = have / want;
                lo.y = (1 - hgt) * pivot.y;
                hi.y = lo.y + hgt;
            }
        }
    }
    const ImU32 col = ToColor(image.color, alpha);
    // A fully transparent image (an invisible click catcher, often screen-sized) changes no pixel.
    if (((col >> IM_COL32_A_SHIFT) & 0xFF) == 0) return;
    // When the skin declines, the image falls through to the plain quad below.
    if (!textured && image.type != ImageType::Filled && DrawSkinned(engine, list, image, q, col)) {
        ++counts_.images;
        return;
    }
    std::vector<glm::vec2> shape;
    if (image.type == ImageType::Filled)
        shape = FillShape(image.fillMethod, image.fillOrigin, image.fillClockwise, image.fillAmount());
    else
        shape = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (shape.size() < 3) return;

    const ImVec2 o = q[0];
    const ImVec2 ax(q[3].x - q[0].x, q[3].y - q[0].y);  // along the element's x
    const ImVec2 ay(q[1].x - q[0].x, q[1].y - q[0].y);  // along its y (up in the element)
    const bool ownSolid = !textured && solid_ != nullptr;
    const ImVec2 uvWhite = ownSolid ? ImVec2(0.5f, 0.5f) : ImGui::GetFontTexUvWhitePixel();
    // The texture goes on before PrimReserve, because reserved triangles belong to the draw
    // command that is current at that moment.
    if (textured) list.PushTextureID(textures_(picture.texture));
    if (ownSolid) list.PushTextureID(solid_);

    const int n = static_cast<int>(shape.size());
    // A fan around the shape's first point: n points make n - 2 triangles.
    list.PrimReserve((n - 2) * 3, n);
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (int i = 1; i + 1 < n; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    const float tw = textured ? static_cast<float>(picture.texture->width) : 1.0f;
    const float th = textured ? static_cast<float>(picture.texture->height) : 1.0f;
    for (const glm::vec2 s : shape) {
        // The position uses the aspect-corrected u and the texture coordinate the plain s, so a
        // partial fill cuts the picture off instead of squeezing it.
        const glm::vec2 u = lo + s * (hi - lo);
        const ImVec2 pos(o.x + ax.x * u.x + ay.x * u.y, o.y + ax.y * u.x + ay.y * u.y);
        // Texture rows run top to bottom; the element's y runs up.
        const ImVec2 uv = textured ? ImVec2((picture.rect.x + s.x * picture.rect.width) / tw,
                                            (picture.rect.y + (1 - s.y) * picture.rect.height) / th)
                                   : uvWhite;
        list.PrimWriteVtx(pos, uv, col);
    }
    if (textured || ownSolid) list.PopTextureID();
    ++counts_.images;
}

// Draws from back to front: shadow bands, lip, face, then the light on top. Returns false, with
// nothing drawn, when the element should keep its plain quad.
bool UiDrawer::DrawSkinned(Engine& engine, ImDrawList& list, const Image& image, const Quad& q, ImU32 col) {
    if (!skin_.rounded) return false;
    // Upright rectangles only: a turned element keeps its exact quad.
    if (std::abs(q[0].x - q[1].x) > 0.5f || std::abs(q[0].y - q[3].y) > 0.5f) return false;
    ImVec2 lo(std::min(q[0].x, q[3].x), std::min(q[0].y, q[1].y));
    ImVec2 hi(std::max(q[0].x, q[3].x), std::max(q[0].y, q[1].y));
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    // Screen-wide backdrops and dimmers, thin bars and dots stay square.
    if (std::min(w, h) < 6 || (w >= screen_.x * 0.98f && h >= screen_.y * 0.9f)) return false;

    ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
    const ControlLook look = skin_.controlStates ? LookOf(engine, image.gameObject()) : ControlLook::Plain;
    const bool control = look != ControlLook::Plain;
    float sink = 0;  // a pressed button sinks onto its lip
    switch (look) {
        case ControlLook::Hovered:
            c = ImVec4(c.x + (1 - c.x) * 0.12f, c.y + (1 - c.y) * 0.12f, c.z + (1 - c.z) * 0.12f, c.w);
            break;
        case ControlLook::Pressed:
            c = ImVec4(c.x * 0.82f, c.y * 0.82f, c.z * 0.82f, c.w);
            sink = 3;
            break;
        case ControlLook::Disabled: {
            // Grey and see-through: a control the player cannot use now.
            const float grey = 0.30f * c.x + 0.59f * c.y + 0.11f * c.z;
            // Keeps a quarter of the colour and takes the rest from a softened grey: white ends at
            // 0.925 and black at 0.075, so neither stays at its extreme.
            const auto mix = [grey](float v) { return v * 0.25f + (grey * 0.8f + 0.1f) * 0.75f; };
            c = ImVec4(mix(c.x), mix(c.y), mix(c.z), c.w * 0.6f);
            break;
        }
        default:
            break;
    }
    // The joystick's base and knob are discs, as a thumb expects; everything else a rounded box.
    const GameObject& object = image.gameObject();
    const Transform* parent = object.transform().parent();
    const bool stick =
        object.GetComponent<Joystick>() || (parent && parent->gameObject().GetComponent<Joystick>());
    // The skin's radius is held to a quarter of the shorter side, so small boxes do not turn into
    // pills.
    const float radius = stick ? 0.5f * std::min(w, h) : std::min(skin_.cornerRadius, 0.25f * std::min(w, h));
    const bool solid = solid_ != nullptr;
    if (solid) list.PushTextureID(solid_);
    const auto rect = [&](ImVec2 a, ImVec2 b, ImVec4 colour, float r, ImDrawFlags flags = 0) {
        colour.w = std::clamp(colour.w, 0.0f, 1.0f);
        if (colour.w <= 0.002f) return;
        AddRoundedFill(list, a, b, ImGui::ColorConvertFloat4ToU32(colour), r, flags);
    };
    const bool lipped = control && look != ControlLook::Disabled && c.w >= 0.5f;
    // A face without see-through parts hides what lies under it: what is drawn before it is drawn
    // only where it shows round it, and the light on it is mixed in beforehand.
    const bool opaque = ((ImGui::ColorConvertFloat4ToU32(c) >> IM_COL32_A_SHIFT) & 0xFF) == 0xFF;
    const ImVec2 faceLo(lo.x, lo.y + sink), faceHi(hi.x, hi.y + sink);
    // AddRoundedFill shortens the radius by the same rule. The rings must follow the arcs that are
    // really drawn, or gaps would open between ring and face.
    const float faceRadius = RoundingOf(faceLo, faceHi, radius, ImDrawFlags_RoundCornersAll);
    // The lip is only a strip at the bottom, two radii high and moved down by 4. For a box from y
    // 0 to 50 with radius 12 it runs from 30 to 54.
    const ImVec2 lipLo(lo.x, std::max(lo.y, hi.y - 2 * radius) + 4), lipHi(hi.x, hi.y + 4);
    const float lipRadius = RoundingOf(lipLo, lipHi, radius, ImDrawFlags_RoundCornersBottom);
    const BottomBox face{lo.x, hi.x, faceLo.y + faceRadius, faceHi.y, faceRadius};
    const BottomBox lip{lo.x, hi.x, lipLo.y, lipHi.y, lipRadius};
    // Face and lip together: the face's sides, the lip's bottom (it hangs below the face).
    const BottomBox cover = lipped ? BottomBox{lo.x, hi.x, face.straightTop, lip.bottom, lip.radius} : face;
    // Only solid things cast shadows; a tinted veil over the game would only smudge it. Two soft
    // bands along the bottom, where it falls.
    if (skin_.shadows && c.w >= 0.5f) {
        // A pressed control sits lower, so its shadow offset shrinks from 5 to 2.
        const float drop = control ? 5 - sink : 6;
        // The wider band comes first, 5 pixels out, then the one at 2.5; where both fall the shade
        // is deeper.
        for (int k = 2; k >= 1; --k) {
            const float grow = 2.5f * static_cast<float>(k);
            const float top = std::max(lo.y, hi.y - 2 * (radius + grow)) + drop;
            const ImVec2 a(lo.x - grow, top), b(hi.x + grow, hi.y + grow + drop);
            const ImVec4 shade(0, 0, 0, 0.1f * c.w);
            const BottomBox band{a.x, b.x, top, b.y,
                                 RoundingOf(a, b, radius + grow, ImDrawFlags_RoundCornersBottom)};
            // A ring is enough when the face hides the rest. With a see-through face, or if the
            // ring is refused, the whole band is drawn and the face goes over it.
            if (!opaque || !AddBottomRing(list, cover, band, top, ImGui::ColorConvertFloat4ToU32(shade)))
                rect(a, b, shade, radius + grow, ImDrawFlags_RoundCornersBottom);
        }
    }
    if (lipped) {
        // The button's lip: its own colour, darker, showing below the face.
        const ImVec4 dark(c.x * 0.62f, c.y * 0.62f, c.z * 0.62f, c.w);
        if (!opaque ||
            !AddBottomRing(list, face, lip, face.bottom - face.radius, ImGui::ColorConvertFloat4ToU32(dark)))
            rect(lipLo, lipHi, dark, radius, ImDrawFlags_RoundCornersBottom);
    }
    rect(faceLo, faceHi, c, radius);
    if (control && look != ControlLook::Disabled && h > 20) {
        // A soft light across the top half: on an opaque face, the colour it gives, drawn opaque.
        constexpr float kLight = 0.09f;
        // Mixing in 9% white by hand gives what a white layer of that alpha would: 0.5 becomes
        // 0.545.
        const ImVec4 light = opaque ? ImVec4(c.x + (1 - c.x) * kLight, c.y + (1 - c.y) * kLight,
                                             c.z + (1 - c.z) * kLight, 1.0f)
                                    : ImVec4(1, 1, 1, kLight * c.w);
        rect(ImVec2(faceLo.x + 2, faceLo.y + 2), ImVec2(faceHi.x - 2, faceLo.y + h * 0.42f), light,
             std::max(radius - 2, 0.0f), ImDrawFlags_RoundCornersTop);
    }
    // Matches the push above; a return placed in between would leave the texture on the list.
    if (solid) list.PopTextureID();
    return true;
}

// Draws the text upright in the box around the quad, so a turned element moves its text without
// turning it.
void UiDrawer::DrawText(Engine& engine, ImDrawList& list, const Text& text, const Quad& q,
                        float pixelsPerUnit, float alpha) {
    ImFont* font = fonts_.font();
    // The negated test also refuses a NaN scale.
    if (!font || text.text.empty() || text.fontSize <= 0 || !(pixelsPerUnit > 0)) return;
    fonts_.Require(text.text);  // even while invisible, so its glyphs are baked when it fades in
    // A label goes with its button: faded while it cannot be used, down with the face when pressed.
    const ControlLook look = skin_.controlStates ? LookOf(engine, text.gameObject()) : ControlLook::Plain;
    if (look == ControlLook::Disabled) alpha *= 0.55f;
    const float sink = look == ControlLook::Pressed && skin_.rounded ? 3.0f : 0.0f;
    const ImU32 col = ToColor(text.color, alpha);
    if (((col >> IM_COL32_A_SHIFT) & 0xFF) == 0) return;
    const float px = static_cast<float>(text.fontSize) * pixelsPerUnit;
    if (px < 1.0f) return;
    ImVec2 lo(q[0]), hi(q[0]);
    for (const ImVec2& p : q) {
        lo = ImVec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = ImVec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    const float boxW = hi.x - lo.x;
    const auto lines = LayoutText(*font, px, text.text, boxW);
    const float lineH = px;
    const float totalH = lineH * static_cast<float>(lines.size());
    const int anchor = static_cast<int>(text.alignment);
    // The alignment value counts through a 3 x 3 grid row by row from the top left: 5 is column 2,
    // row 1, the middle of the right side.
    const int column = anchor % 3, row = anchor / 3;
    // Text taller than the box runs out at the bottom when aligned to the top, at both ends when
    // centred, and at the top when aligned to the bottom.
    float y = (row == 0 ? lo.y : row == 1 ? (lo.y + hi.y - totalH) * 0.5f : hi.y - totalH) + sink;
    for (const TextLine& l : lines) {
        const float x = column == 0 ? lo.x : column == 1 ? (lo.x + hi.x - l.width) * 0.5f : hi.x - l.width;
        if (l.end > l.begin)
            list.AddText(font, px, ImVec2(std::round(x), std::round(y)), col, text.text.data() + l.begin,
                         text.text.data() + l.end);
        // Empty lines draw nothing but still take their height, which keeps blank lines in the
        // text visible.
        y += lineH;
    }
    ++counts_.texts;
}

}  // namespace vm
