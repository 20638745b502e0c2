#include "app/desktop/DesktopVerbs.h"

#include "app/desktop/DesktopApp.h"
#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/PanelVerbs.h"
#include "platform/ui/UILayout.h"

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
