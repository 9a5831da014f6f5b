// Keys, waits, pauses and the abort key. Every wait sleeps in the platform
// until its deadline or the next key; the passes it skips are accounted for
// as ticks, so a key is acted on within one tick of its arrival.
#include "console/console.h"

#include "pc/keys.h"

namespace zafirek {

namespace {

constexpr size_t kTypeAheadCapacity = 4096;


}  // namespace

void Console::pumpKeys() {
    std::string key;
    while (platform_.takeKey(key)) {
        if (pc::isAbortKey(key)) {
            if (abortState_ != AbortState::Off) {
                abortPending_ = true;
                updateAbortReady();
                continue;
            }
            key = pc::extendedKey(pc::kScanF10);  // an ordinary F10 while the key is off
        }
        if (typeAhead_.size() < kTypeAheadCapacity) typeAhead_.push_back(key);
    }
}

void Console::waitForInput(Ticks deadline) {
    present();
    if (platform_.closeRequested()) transferControl(ControlTransfer::Kind::Close);
    platform_.waitUntil(deadline);
    if (platform_.closeRequested()) transferControl(ControlTransfer::Kind::Close);
}

std::string Console::takeQueued() {
    if (typeAhead_.empty()) return {};
    std::string key = std::move(typeAhead_.front());
    typeAhead_.pop_front();
    return key;
}

std::string Console::pollKey() {
    stepBoundary();
    pumpKeys();
    return takeQueued();
}

void Console::flush() {
    stepBoundary();
    pumpKeys();
    while (!typeAhead_.empty()) {
        typeAhead_.pop_front();
        stepBoundary();
    }
}

void Console::waitAnyKey() {
    for (;;) {
        stepBoundary();
        pumpKeys();
        if (!typeAhead_.empty()) {
            typeAhead_.pop_front();
            return;
        }
        if (abortReady_) continue;
        waitForInput(kNoDeadline);
    }
}

void Console::waitForChar(char c) {
    const std::string wanted(1, c);
    for (;;) {
        stepBoundary();
        pumpKeys();
        while (!typeAhead_.empty()) {
            const std::string key = takeQueued();
            if (key == wanted) return;
            stepBoundary();
        }
        if (abortReady_) continue;
        waitForInput(kNoDeadline);
    }
}

std::string Console::pollKeyFor(Ticks n) {
    const Ticks deadline = platform_.now() + n;
    for (;;) {
        stepBoundary();
        if (platform_.now() >= deadline) return {};
        pumpKeys();
        if (!typeAhead_.empty()) return takeQueued();
        if (abortReady_) continue;
        waitForInput(deadline);
    }
}

void Console::pauseTicks(Ticks n) {
    if (n <= 0) {
        stepBoundary();
        return;
    }
    const Ticks deadline = platform_.now() + n;
    for (;;) {
        stepBoundary();
        if (platform_.now() >= deadline) return;
        pumpKeys();  // keys stay pending; only F10 matters here
        if (abortReady_) continue;
        waitForInput(deadline);
    }
}

// --- the abort key ---------------------------------------------------------

void Console::updateAbortReady() {
    abortReady_ = abortState_ == AbortState::Armed && abortPending_ && static_cast<bool>(abortHandler_);
}

void Console::armAbortKey() {
    if (abortState_ != AbortState::Suspended) abortState_ = AbortState::Armed;
    updateAbortReady();
}

void Console::setAbortHandler(std::function<void()> handler) {
    abortHandler_ = std::move(handler);
    updateAbortReady();
}

void Console::resetAbortKey() {
    abortState_ = AbortState::Off;
    abortPending_ = false;
    abortHandler_ = nullptr;
    updateAbortReady();
}

void Console::fireAbort() {
    abortPending_ = false;
    abortState_ = AbortState::Suspended;
    updateAbortReady();
    transferControl(ControlTransfer::Kind::Abort);
}

void Console::runAbortHandler() {
    const std::function<void()> handler = abortHandler_;
    if (handler) handler();
    // A handler that returns re-arms the key; the program's own never returns.
    if (abortState_ == AbortState::Suspended) abortState_ = AbortState::Armed;
    updateAbortReady();
}

}  // namespace zafirek
