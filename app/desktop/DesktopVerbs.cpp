/*
 * Adds commands and expectations to a script driver that advance the engine, capture a frame and
 * judge what was drawn. Each handler returns an empty string on success and otherwise a usage line
 * or the reason it failed. The picture checks read the app's latest capture, so a screenshot
 * command has to run before them. Cat poses are compared in two stages: one handler stores a copy
 * of the capture and its mask under a name, and another looks up two such copies in the map both
 * handlers share.
 */
#include "app/desktop/DesktopVerbs.h"

#include "app/desktop/DesktopApp.h"
#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/PanelVerbs.h"
#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// Fewer cat pixels than this and the cat is too small (or too hidden) to compare poses by.
constexpr std::size_t kLeastCatPixels = 300;
/// A cat pixel counts as changed when its colour moved by more than this in some channel.
constexpr int kColourStep = 40;
/// Share of the cat's pixels (in either frame) that must change for it to count as moving.
constexpr double kLeastChangedShare = 0.02;

/// A captured frame with the cat's pixels in it.
struct CatMark {
    // RGBA, four bytes a pixel: mask entry i belongs to the bytes from i * 4 here.
    ScreenImage image;
    std::vector<std::uint8_t> mask;
};

/// How many pixels show the cat in either mark, and how many of those differ between them (in one
/// and not the other, or in both with another colour).
std::pair<std::size_t, std::size_t> CatChange(const CatMark& a, const CatMark& b) {
    // Both masks must have the same length, since one index walks the two; the caller checks this
    // first.
    std::size_t cat = 0, changed = 0;
    for (std::size_t i = 0; i < a.mask.size(); ++i) {
        const bool inA = a.mask[i] != 0, inB = b.mask[i] != 0;
        // Pixels without the cat in either mark are left out, so changes in the scenery neither
        // add to the count nor dilute the share.
        if (!inA && !inB) continue;
        ++cat;
        // Where only one mark has the cat, the outline moved, and the colours need no comparing.
        if (inA != inB) {
            ++changed;
            continue;
        }
        const std::uint8_t* pa = &a.image.rgba[i * 4];
        const std::uint8_t* pb = &b.image.rgba[i * 4];
        // Alpha is ignored. A channel going from 100 to 140 is still unchanged, 141 is a change,
        // and the break keeps a pixel from being counted twice.
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pa[c]) - int(pb[c])) > kColourStep) {
                ++changed;
                break;
            }
    }
    return {cat, changed};
}

}  // namespace

// The handlers keep references to both arguments, so the app and the driver must stay alive for as
// long as scripts can run.
void AddDesktopVerbs(ScriptDriver& d, DesktopApp& app) {
    // Shared ownership keeps the map alive after this function returns, for as long as a handler
    // holds it.
    auto marks = std::make_shared<std::map<std::string, CatMark>>();
    d.Add("catmark", [&d, &app, marks](const ScriptDriver::Args& a, const std::string&) -> std::string {
        // The arguments include the command word itself, so one name makes a size of 2.
        if (a.size() != 2) return "usage: catmark NAME (after a screenshot)";
        const std::vector<std::uint8_t>& mask = app.lastCatMask();
        if (app.lastCapture().rgba.empty()) return "catmark " + a[1] + ": no screenshot taken yet";
        const auto shown = static_cast<std::size_t>(std::count(mask.begin(), mask.end(), std::uint8_t{255}));
        if (shown < kLeastCatPixels)
            return "catmark " + a[1] + ": the latest screenshot shows " + std::to_string(shown) +
                   " pixels of the cat, too few to tell its pose";
        (*marks)[a[1]] = CatMark{app.lastCapture(), mask};
        // The mark is a full copy, so later screenshots leave it as it was; reusing a name
        // replaces the older mark.
        d.out() << "catmark " << a[1] << ": " << shown << " pixels of the cat\n";
        return "";
    });
    d.AddExpectation("cat", [&d, marks](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 5 || a[2] != "differs") return "usage: expect cat differs MARK MARK";
        const auto first = marks->find(a[3]), second = marks->find(a[4]);
        // When both names are unknown, the message gives the first.
        if (first == marks->end() || second == marks->end())
            return "no catmark named " + (first == marks->end() ? a[3] : a[4]);
        if (first->second.mask.size() != second->second.mask.size())
            return "the two catmarks were taken at different window sizes";
        const auto [cat, changed] = CatChange(first->second, second->second);
        // The guard avoids dividing by zero; a share of 0 then counts as no movement.
        const double share = cat ? static_cast<double>(changed) / static_cast<double>(cat) : 0.0;
        // The share is printed as a percentage rounded to one decimal: 0.0234 gives 23.9, cut to
        // 23, shown as 2.3%.
        d.out() << "cat " << a[3] << " / " << a[4] << ": " << changed << " of " << cat << " pixels differ ("
                << static_cast<int>(share * 1000 + 0.5) / 10.0 << "%)\n";
        // The limit itself passes: of 1000 cat pixels, 20 changed are enough and 19 are not.
        if (share < kLeastChangedShare)
            return "the cat looks the same in " + a[3] + " and " + a[4] + " (" + std::to_string(changed) +
                   " of " + std::to_string(cat) + " pixels differ)";
        return "";
    });
    d.Add("screenshot", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: screenshot FILE";
        // The request has to come before the step, because the results read below are those of the
        // frame that step runs.
        app.RequestCapture(a[1]);
        d.engine().Step(kFrame);
        if (!app.lastCaptureProblem().empty()) return "screenshot " + a[1] + ": " + app.lastCaptureProblem();
        if (app.lastCapture().rgba.empty()) return "screenshot " + a[1] + ": no frame was drawn";
        return "";
    });
    d.Add("fkey", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2 || (a[1] != "F1" && a[1] != "F2")) return "usage: fkey F1|F2";
        // The usage check has let only F1 and F2 through, so anything but F1 is F2 here. One frame
        // then runs before the script goes on.
        app.PushOperationKey(d.engine(), a[1] == "F1" ? 1 : 2);
        d.engine().Step(kFrame);
        return "";
    });
    d.AddExpectation("screen", [&app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3 || a[2] != "varied") return "usage: expect screen varied";
        // An empty reason means the picture passed.
        const std::string why = CheckVaried(app.lastCapture());
        return why.empty() ? "" : "the latest screenshot looks blank: " + why;
    });
    d.AddExpectation("clear", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: expect clear";
        // Nothing shown proves nothing: the check is for a screen that has a toast or strip up.
        if (app.lastNotices().empty()) return "no toast or ad strip was on the latest frame";
        // Each notice is tested against each control, and the first overlap ends the check, so the
        // message names one pair only.
        for (const ScreenBox& n : app.lastNotices())
            for (const ScreenBox& c : app.lastControls())
                if (n.Overlaps(c))
                    return fmt::format(
                        "a toast or strip at {:.0f},{:.0f}..{:.0f},{:.0f} covers a control at "
                        "{:.0f},{:.0f}..{:.0f},{:.0f}",
                        n.x0, n.y0, n.x1, n.y1, c.x0, c.y0, c.x1, c.y1);
        d.out() << app.lastNotices().size() << " toasts and strips clear of " << app.lastControls().size()
                << " controls\n";
        return "";
    });
    d.AddExpectation("texts", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3 || a[2] != "fit") return "usage: expect texts fit";
        const auto over = app.OverflowingTexts(d.engine());
        if (over.empty()) return "";
        // Every text that overflows is listed on a line of its own, so one run shows them all.
        std::string why = std::to_string(over.size()) + " texts do not fit their elements:";
        for (const std::string& o : over) why += "\n  " + o;
        return why;
    });
    d.AddExpectation("drawn", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3) return "usage: expect drawn PANEL.FIELD[N]";
        const LinkedObject link = FindLinkedObject(d.engine(), a[2]);
        if (!link.error.empty()) return link.error;
        if (!link.object) return a[2] + " is not set (or its object is gone)";
        // Without a screen rectangle there is no region of the capture to look at.
        const auto rect = UILayout::ScreenRectOf(*link.object);
        if (!rect) return a[2] + " is not on a screen-space canvas";
        // The rectangle comes from the engine as it is now but the pixels from the latest
        // screenshot, so the element must not have moved in between.
        const std::string why = CheckRegionDrawn(app.lastCapture(), *rect);
        if (!why.empty()) return a[2] + " does not show: " + why;
        d.out() << a[2] << " drawn in " << rect->ToString() << "\n";
        return "";
    });
}

}  // namespace vm
