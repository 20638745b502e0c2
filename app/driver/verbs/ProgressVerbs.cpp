/*
 * Registers script commands and expectations that read and change the progress counts held by
 * BrawnManager. Handlers reach the manager through Manager(), which selects the driver's current
 * engine on each call, so no reference to it is kept between commands. `regen` and `expect timer`
 * share one string: the first stores its timer text there and the second compares against it, so a
 * script has to run `regen` before it can check the timer.
 */
#include "app/driver/verbs/ProgressVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/Words.h"
#include "shell/progress/BrawnManager.h"

#include <charconv>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace vm {

namespace {

/// The manager of the driver's engine (a restart makes a new engine, and with it a new manager).
BrawnManager& Manager(ScriptDriver& d) {
    // Instance() takes no engine argument, so the driver's engine has to be made current first for
    // the manager to be the right one.
    d.engine().MakeCurrent();
    return BrawnManager::Instance();
}

std::string BrawnsText(BrawnManager& m) {
    return std::to_string(m.Brawns()) + "/" + std::to_string(m.BrawnsMax);
}

/// `expect WHAT N` against one of the manager's counts.
ScriptDriver::Handler ExpectCount(ScriptDriver& d, std::string what, int (BrawnManager::*read)()) {
    // `what` and `read` are captured by value because the handler outlives this call. The manager
    // is looked up when the expectation runs, not when it is registered.
    return [&d, what, read](const ScriptDriver::Args& a, const std::string&) -> std::string {
        // A wrong word count and a word that is not a number both end up as nullopt and share the
        // usage message.
        const auto want = a.size() == 3 ? WordInt(a[2]) : std::nullopt;
        if (!want) return "usage: expect " + what + " N";
        const int got = (Manager(d).*read)();
        return got == *want ? "" : what + " is " + std::to_string(got) + ", expected " + a[2];
    };
}

}  // namespace

void AddProgressVerbs(ScriptDriver& d) {
    // The timer text of the latest `regen`; empty until one ran in this script.
    auto lastTimer = std::make_shared<std::string>();

    d.Add("firststart", [&d](const ScriptDriver::Args&, const std::string&) -> std::string {
        // Both answers count as success: a first start that was already done is only reported.
        const bool ran = Manager(d).RunFirstStart();
        d.out() << "firststart " << (ran ? "ran" : "already done") << "\n";
        return "";
    });
    d.Add("brawns", [&d](const ScriptDriver::Args&, const std::string&) -> std::string {
        d.out() << "brawns " << BrawnsText(Manager(d)) << "\n";
        return "";
    });
    d.Add("coins", [&d](const ScriptDriver::Args&, const std::string&) -> std::string {
        d.out() << "coins " << Manager(d).Coins() << "\n";
        return "";
    });
    d.Add("levels", [&d](const ScriptDriver::Args&, const std::string&) -> std::string {
        d.out() << "levels " << Manager(d).Levels() << "\n";
        return "";
    });
    d.Add("setbrawns", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto n = a.size() == 2 ? WordInt(a[1]) : std::nullopt;
        if (!n) return "usage: setbrawns N";
        BrawnManager& m = Manager(d);
        m.SetBrawns(*n);
        // Prints what the manager holds after the call, not the N that was asked for.
        d.out() << "brawns " << BrawnsText(m) << "\n";
        return "";
    });
    d.Add("regen", [&d, lastTimer](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: regen";
        BrawnManager& m = Manager(d);
        // The tick comes before BrawnsText, so the printed count already includes what this tick
        // did.
        const RegenerationTick tick = m.TickRegeneration();
        *lastTimer = tick.timerText;
        d.out() << "regen timer " << tick.timerText << " brawns " << BrawnsText(m);
        if (tick.refreshBrawns) d.out() << " (+" << tick.added << ", stamp restarted)";
        d.out() << "\n";
        return "";
    });

    d.AddExpectation("brawns", ExpectCount(d, "brawns", &BrawnManager::Brawns));
    d.AddExpectation("coins", ExpectCount(d, "coins", &BrawnManager::Coins));
    d.AddExpectation("levels", ExpectCount(d, "levels", &BrawnManager::Levels));
    // Runs no tick of its own. The timer is compared as text, so "4:59" and "04:59" do not match.
    // The string is held by a shared_ptr in both handlers, which keeps it alive after this
    // function returns.
    d.AddExpectation("timer", [lastTimer](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3) return "usage: expect timer M:S";
        if (lastTimer->empty()) return "no regen ran yet";
        return *lastTimer == a[2] ? "" : "timer is " + *lastTimer + ", expected " + a[2];
    });
}

}  // namespace vm
