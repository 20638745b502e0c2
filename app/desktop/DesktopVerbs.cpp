#include "app/desktop/DesktopVerbs.h"

#include "app/desktop/DesktopApp.h"
#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/PanelVerbs.h"
#include "platform/ui/UILayout.h"

#include <fmt/format.h>

#include <ostream>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

void AddDesktopVerbs(ScriptDriver& d, DesktopApp& app) {
    d.Add("screenshot", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: screenshot FILE";
        app.RequestCapture(a[1]);
        d.engine().Step(kFrame);
        if (!app.lastCaptureProblem().empty()) return "screenshot " + a[1] + ": " + app.lastCaptureProblem();
        if (app.lastCapture().rgba.empty()) return "screenshot " + a[1] + ": no frame was drawn";
        return "";
    });
    d.Add("fkey", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2 || (a[1] != "F1" && a[1] != "F2")) return "usage: fkey F1|F2";
        app.PushOperationKey(d.engine(), a[1] == "F1" ? 1 : 2);
        d.engine().Step(kFrame);
        return "";
    });
    d.AddExpectation("screen", [&app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3 || a[2] != "varied") return "usage: expect screen varied";
        const std::string why = CheckVaried(app.lastCapture());
        return why.empty() ? "" : "the latest screenshot looks blank: " + why;
    });
    d.AddExpectation("clear", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: expect clear";
        // Nothing shown proves nothing: the check is for a screen that has a toast or strip up.
        if (app.lastNotices().empty()) return "no toast or ad strip was on the latest frame";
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
        std::string why = std::to_string(over.size()) + " texts do not fit their elements:";
        for (const std::string& o : over) why += "\n  " + o;
        return why;
    });
    d.AddExpectation("drawn", [&d, &app](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3) return "usage: expect drawn PANEL.FIELD[N]";
        const LinkedObject link = FindLinkedObject(d.engine(), a[2]);
        if (!link.error.empty()) return link.error;
        if (!link.object) return a[2] + " is not set (or its object is gone)";
        const auto rect = UILayout::ScreenRectOf(*link.object);
        if (!rect) return a[2] + " is not on a screen-space canvas";
        const std::string why = CheckRegionDrawn(app.lastCapture(), *rect);
        if (!why.empty()) return a[2] + " does not show: " + why;
        d.out() << a[2] << " drawn in " << rect->ToString() << "\n";
        return "";
    });
}

}  // namespace vm
