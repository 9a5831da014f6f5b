/*
 * Runs the lesson in a loop that catches the control transfers thrown out of it and turns each
 * into another pass or an Outcome. Abort and Restart go round again, End and Handover leave at
 * once, and Close saves the lesson first. runMain sets up the console and the state around that
 * loop and offers the platform a keeper, through which it can ask for unsaved answers meanwhile.
 * With the Outcome in hand it leaves a report up for reading, starts another program if asked, and
 * settles the exit status.
 */
#include "app/session.h"

#include <cstdio>
#include <memory>

#include "app/stack_guard.h"
#include "language/language.h"
#include "lesson/lesson_driver.h"
#include "records/score_file.h"
#include "records/teacher_menu.h"

namespace zafirek {

Outcome runSession(Console& console, LessonState& state) {
    return runSession(console, state, [&state, &console] { runStopScreen(state, console); });
}

Outcome runSession(Console& console, LessonState& state, std::function<void()> stopScreen) {
    LessonDriver driver(state, console, std::move(stopScreen));
    using Kind = ControlTransfer::Kind;
    // Kept across the passes: after an Abort the next pass runs the handler inside the same try,
    // so a Restart thrown by the handler brings driver.run back.
    Kind next = Kind::Restart;
    for (;;) {
        ZAFIREK_SAVE_STACK();
        try {
            if (next == Kind::Abort) {
                console.runAbortHandler();
            } else {
                driver.run();
            }
        } catch (const ControlTransfer& transfer) {
            ZAFIREK_RESTORE_STACK();
            switch (transfer.kind) {
                case Kind::Abort:
                case Kind::Restart: next = transfer.kind; continue;
                // This break leaves only the switch and so leads to the closing save below, while
                // the continue above goes back to the for loop.
                case Kind::Close: break;
                case Kind::End:
                    return {Outcome::Kind::Ended, transfer.exitStatus, {}, transfer.report};
                case Kind::Handover: return {Outcome::Kind::Handover, 0, transfer.program, {}};
            }
        }
        // A close request: keep the lesson, then end. Nothing may fire meanwhile.
        console.resetAbortKey();
        try {
            saveBeforeClosing(state, console);
        } catch (const ControlTransfer& failure) {
            // A failed last save must not look like success.
            ZAFIREK_RESTORE_STACK();
            return {Outcome::Kind::Ended, failure.exitStatus, {}, failure.report, true};
        }
        return {Outcome::Kind::Ended, 0, {}, {}};
    }
}

namespace {

// What the host may ask of the lesson while the program waits.
class SessionKeeper final : public LessonKeeper {
public:
    // The platform is given this object's address, hence no copies; the destructor withdraws it
    // before the state can go.
    SessionKeeper(Platform& platform, LessonState& state) : platform_(platform), state_(state) {
        platform_.offerKeeper(this);
    }
    ~SessionKeeper() { platform_.offerKeeper(nullptr); }
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    // Qualified, since the member hides the free function of the same name.
    bool unsavedAnswers() override { return zafirek::unsavedAnswers(state_); }
    bool lessonSoFar(std::string& name, std::string& bytes) override {
        return zafirek::lessonSoFar(state_, platform_.localTime(), name, bytes);
    }

private:
    Platform& platform_;
    LessonState& state_;
};

Outcome runKeptSession(Platform& platform, Console& console, LessonState& state) {
    const SessionKeeper keeper(platform, state);
    return runSession(console, state);
}

}  // namespace

int runMain(Platform& platform, const ReportKeeper& keepReport) {
    Console console(platform);
    auto state = std::make_unique<LessonState>();
    const Outcome outcome = runKeptSession(platform, console, *state);
    console.present();
    if (!outcome.report.empty() && !platform.displayLost()) {
        // Leave the report up long enough to be read: a key or about 5 s. The close
        // request whose save failed does not cut it short; a new one does.
        if (outcome.whileClosing) platform.forgetCloseRequest();
        const Ticks deadline = platform.now() + 5 * kTicksPerSecond;
        std::string key;
        platform.expectInput(InputKind::AnyKey);
        // takeKey stands last, so a key is taken only while the other tests still hold. They are
        // made again after each wait, which may end before the deadline.
        while (platform.now() < deadline && !platform.closeRequested() && !platform.takeKey(key)) {
            platform.waitUntil(deadline);
        }
    }
    platform.waitTonesDone();
    if (outcome.kind == Outcome::Kind::Handover) {
        // A program that starts takes this one's place, so coming back at all is treated as a
        // failure.
        const int osError = platform.execProgram(outcome.program);
        platform.restoreDisplay();
        std::fprintf(
            stderr, "%s\n",
            errorReportText(errorNumberFor(osError), static_cast<int>(FailSite::RunProgramStart))
                .c_str());
        return 1;
    }
    platform.restoreDisplay();
    if (!outcome.report.empty()) {
        std::fprintf(stderr, "%s\n", outcome.report.c_str());
        if (keepReport)
            keepReport(outcome.report, outcome.whileClosing ? scoreFileName(*state) : "");
    }
    // Only a status of 0 is replaced; a session that ended with another status keeps it.
    if (platform.displayLost()) {
        std::fprintf(stderr, "%s\n", tr("The display was lost."));
        if (outcome.exitStatus == 0) return kDisplayLostStatus;
    }
    return outcome.exitStatus;
}

}  // namespace zafirek
