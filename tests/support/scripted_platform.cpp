/*
 * Plays a script of timed events to the program and records what the program does in return.
 * Events sit in one queue sorted by tick; takeKey and closeRequested consume those that are due,
 * and waitUntil moves the clock to whichever comes first: the deadline, the next event or the next
 * keep request. Saves and the wait for tones move the clock too. When the script has nothing left,
 * waitUntil throws instead of blocking, which gives control back to the test. Saved files go to a
 * temporary directory that is removed with the object.
 */
#include "support/scripted_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/posix_system.h"

namespace zafirek {

ScriptedPlatform::ScriptedPlatform() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zafirek-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory");
    directory_ = pattern;
}

ScriptedPlatform::~ScriptedPlatform() {
    // With an error_code a failed removal is ignored instead of thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void ScriptedPlatform::schedule(Event event) {
    // Stable: events at the same tick keep the order they were scripted in.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.at,
                               [](Ticks tick, const Event& e) { return tick < e.at; });
    // Outlives the events themselves, because waitUntil measures the idle limit from it once the
    // queue is empty.
    lastEventTick_ = std::max(lastEventTick_, event.at);
    events_.insert(at, std::move(event));
}

void ScriptedPlatform::key(Ticks at, std::string keyText) {
    schedule({at, false, std::move(keyText)});
}

void ScriptedPlatform::type(Ticks at, std::string_view chars) {
    for (char c : chars) key(at, std::string(1, c));
}

void ScriptedPlatform::typeLine(Ticks at, std::string_view chars) {
    type(at, chars);
    key(at, "\r");
}

void ScriptedPlatform::f10(Ticks at) { key(at, extendedKey(kScanF10)); }

void ScriptedPlatform::closeAt(Ticks at) { schedule({at, true, {}}); }

void ScriptedPlatform::loseDisplayAt(Ticks at) { schedule({at, true, {}, true}); }

void ScriptedPlatform::keepAt(Ticks at) {
    keepTicks_.insert(std::upper_bound(keepTicks_.begin(), keepTicks_.end(), at), at);
}

void ScriptedPlatform::askKeeper() {
    while (!keepTicks_.empty() && keepTicks_.front() <= now_) {
        // Removed before the keeper is looked at, so a request that falls due while none is
        // offered is lost, not postponed.
        keepTicks_.pop_front();
        if (keeper_ == nullptr) continue;
        RecordedKeep keep;
        keep.at = now_;
        keep.unsavedAnswers = keeper_->unsavedAnswers();
        keep.handedOut = keeper_->lessonSoFar(keep.name, keep.bytes);
        keeps_.push_back(std::move(keep));
    }
}

void ScriptedPlatform::failSaves(int osError, int count) {
    failSaveError_ = osError;
    failSaveCount_ = count;
}

void ScriptedPlatform::presentText(const ShownText& text) {
    lastText_ = text;
    RecordedSpot spot{now_, text.spot, text.spotRow, text.spotColumn, {}, text.waitingFor};
    if (text.spot != WaitSpot::None) {
        const auto& cells = text.cells[text.spotRow - 1];
        spot.text.assign(cells.begin() + text.spotColumn - 1,
                         cells.begin() + text.spotColumn - 1 + text.spotLength);
    }
    // The tick and the covered text are left out, so a spot whose text alone changes adds no
    // entry.
    const auto sameWait = [](const RecordedSpot& a, const RecordedSpot& b) {
        return a.spot == b.spot && a.row == b.row && a.column == b.column &&
               a.waitingFor == b.waitingFor;
    };
    if (spots_.empty() || !sameWait(spots_.back(), spot)) spots_.push_back(std::move(spot));
}

void ScriptedPlatform::present(const Pixels& pixels) {
    ++presentCount_;
    lastPresented_ = pixels;
}

// Takes due close events from the front of the queue only: a close scripted behind an unread key
// stays unseen until takeKey has removed that key.
bool ScriptedPlatform::closeRequested() {
    while (!events_.empty() && events_.front().at <= now_ && events_.front().close) {
        closeRequested_ = true;
        if (events_.front().displayLost) displayLost_ = true;
        events_.pop_front();
    }
    return closeRequested_;
}

void ScriptedPlatform::forgetCloseRequest() {
    // Consumes the close events already due; left in the queue, they would raise the request again
    // at the next call.
    closeRequested();
    if (!displayLost_) closeRequested_ = false;
}

bool ScriptedPlatform::takeKey(std::string& keyText) {
    closeRequested();
    // Due close events are gone by now, so a due event at the front is a key.
    if (events_.empty() || events_.front().at > now_) return false;
    keyText = std::move(events_.front().keyText);
    events_.pop_front();
    return true;
}

void ScriptedPlatform::waitUntil(Ticks deadline) {
    if (!events_.empty() && events_.front().at <= now_) return;  // something is waiting
    const Ticks next = events_.empty() ? kNoDeadline : events_.front().at;
    const Ticks nextKeep = keepTicks_.empty() ? kNoDeadline : keepTicks_.front();
    const Ticks target = std::min({deadline, next, nextKeep});
    if (target == kNoDeadline) {
        throw ScriptExhausted("the program waits for a key at tick " + std::to_string(now_) +
                              " and the script has none left");
    }
    // With the last event at tick 5000 and the default limit, a wait up to tick 10005000 passes
    // and a longer one throws.
    if (events_.empty() && target > lastEventTick_ + idleLimit_) {
        throw ScriptExhausted(
            "the script has run out and the program would go on alone past tick " +
            std::to_string(lastEventTick_ + idleLimit_));
    }
    if (target > tickLimit_) {
        throw ScriptExhausted("the program would wait past the tick limit " +
                              std::to_string(tickLimit_));
    }
    now_ = std::max(now_, target);
    askKeeper();
}

// A tone starts when those before it end: tones of 100 and 50 ticks queued at tick 0 start at 0
// and 100.
void ScriptedPlatform::queueTone(double toneHz, Ticks durationTicks) {
    const Ticks start = std::max(now_, tonesEndTick_);
    tones_.push_back({start, toneHz, durationTicks});
    tonesEndTick_ = start + durationTicks;
}

void ScriptedPlatform::waitTonesDone() { now_ = std::max(now_, tonesEndTick_); }

int ScriptedPlatform::saveFile(const std::string& name, std::string_view bytes) {
    const Ticks start = now_;
    if (onSaveStart_) onSaveStart_(*this);
    now_ += saveTicks_;
    // Recorded before the failure check, so saves() lists failed saves too.
    saves_.push_back({name, start, now_});
    if (failSaveCount_ > 0) {
        --failSaveCount_;
        return failSaveError_;
    }
    return posixSaveFile(directory_, name, bytes);
}

int ScriptedPlatform::checkProgram(const std::string& name) {
    const std::string path = name.find('/') == std::string::npos ? directory_ + "/" + name : name;
    if (access(path.c_str(), F_OK) != 0) return errno;
    // A directory can carry the execute bit, so the file type is checked as well.
    if (!std::filesystem::is_regular_file(path) || access(path.c_str(), X_OK) != 0) return EACCES;
    return 0;
}

int ScriptedPlatform::execProgram(const std::string& name) {
    programsRun_.push_back(name);
    return 0;
}

std::string ScriptedPlatform::fileBytes(const std::string& name) const {
    std::ifstream in(directory_ + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> ScriptedPlatform::fileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zafirek
