// Keys, waits, pauses and the abort key. Every wait sleeps in the platform
// until its deadline or the next key; the passes it skips are accounted for
// as ticks, so a key is acted on within one tick of its arrival.
#include "console/console.h"
#include "pc/keys.h"

namespace zafirek {

void Console::pumpKeys() {
    keysUnread_ = false;
    std::string key;
    while (platform_.takeKey(key)) {
        if (pc::isAbortKey(key)) {
            if (abortState_ != AbortState::Off) {
                abortPending_ = true;
                continue;
            }
            key = pc::extendedKey(pc::kScanF10);  // an ordinary F10 while the key is off
        }
        if (typeAhead_.size() < kTypeAheadKeys) typeAhead_.push_back(key);
    }
    updateAbortReady();
}

void Console::waitForInput(Ticks deadline, InputKind kind) {
    presentFor(kind);
    if (kind != inputKind_) {
        inputKind_ = kind;
        platform_.expectInput(kind);
    }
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

// Every pass reads the keys first and tests the abort key before it takes one,
// so a key typed together with F10 stays typed ahead for whatever comes next.

std::string Console::pollKey() {
    pumpKeys();
    stepBoundary();
    return takeQueued();
}

void Console::flush() {
    pumpKeys();
    stepBoundary();
    while (!typeAhead_.empty()) {
        typeAhead_.pop_front();
        stepBoundary();
    }
}

void Console::waitAnyKey() {
    for (;;) {
        pumpKeys();
        stepBoundary();
        if (!typeAhead_.empty()) {
            typeAhead_.pop_front();
            return;
        }
        waitForInput(kNoDeadline, InputKind::AnyKey);
    }
}

void Console::waitForChar(char c) {
    const std::string wanted(1, c);
    for (;;) {
        pumpKeys();
        stepBoundary();
        while (!typeAhead_.empty()) {
            if (takeQueued() == wanted) return;
            stepBoundary();
        }
        waitForInput(kNoDeadline, InputKind::Text);
    }
}

std::string Console::pollKeyFor(Ticks n) {
    const Ticks deadline = platform_.now() + n;
    for (;;) {
        pumpKeys();
        stepBoundary();
        if (platform_.now() >= deadline) return {};
        if (!typeAhead_.empty()) return takeQueued();
        waitForInput(deadline, InputKind::AnyKey);
    }
}

void Console::pauseTicks(Ticks n) {
    pumpKeys();  // keys stay pending; only F10 matters here
    stepBoundary();
    if (n <= 0) return;
    const Ticks deadline = platform_.now() + n;
    for (;;) {
        if (platform_.now() >= deadline) return;
        waitForInput(deadline, InputKind::None);
        pumpKeys();
        stepBoundary();
    }
}

// --- the abort key ---------------------------------------------------------

void Console::updateAbortReady() {
    abortReady_ =
        abortState_ == AbortState::Armed && abortPending_ && static_cast<bool>(abortHandler_);
    boundaryDue_ = abortReady_ || keysUnread_;
}

void Console::dueBoundary() {
    if (keysUnread_) pumpKeys();
    if (abortReady_) fireAbort();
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
