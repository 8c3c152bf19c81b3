/*
 * Turns key and mouse input into a frame's event queue and the tables polled beside it. Begin
 * updates the key tables and returns an event with its position still zero; once that is filled
 * in, Push queues it and updates the last key, pointer and wheel. Next walks the queue by index,
 * and Clear empties it for another frame while held buttons and capture carry over.
 */
#include "platform/InputQueue.h"

namespace {

constexpr int kVkBackspace = 8;
constexpr int kVkTab = 9;
constexpr int kVkEnter = 13;
constexpr int kVkEscape = 27;

// Keys whose character text input never reports: the control characters.
int ControlCharacter(int key, int flags) {
    switch (key) {
    case kVkEnter: return 13;
    case kVkBackspace: return 8;
    case kVkEscape: return 27;
    case kVkTab: return 9;
    default: break;
    }
    // Ctrl+Alt is AltGr on many layouts; those keys type their printed character.
    const bool ctrlOnly = (flags & PGE_INPFLAG_CTRL) && !(flags & PGE_INPFLAG_ALT);
    // Letters map to control codes 1 to 26: Ctrl+C gives 67 - 65 + 1 = 3.
    if (ctrlOnly && key >= 'A' && key <= 'Z')
        return key - 'A' + 1;
    return 0;
}

} // namespace

void InputQueue::Reset() {
    Clear();
    keysHeld_.fill(false);
    captured_ = false;
    keyChars_.fill(0);
}

void InputQueue::Clear() {
    if (events_.capacity() < 64)
        events_.reserve(64);
    events_.clear();  // keeps its capacity: no allocation per frame
    nextEvent_ = 0;
    // keysHeld_ and keyChars_ stay untouched, because a release may come many frames after its
    // press.
    keysDown_.fill(false);
    keysUp_.fill(false);
    wheel_ = 0;
    lastKey_ = 0;
    lastChar_ = 0;
}

bool InputQueue::AnyButtonHeld() const {
    return keysHeld_[PGE_INPUT_LBUTTON] || keysHeld_[PGE_INPUT_RBUTTON] || keysHeld_[PGE_INPUT_MBUTTON];
}

pgeInputEvent InputQueue::Begin(int type, int key, int flags, char32_t text, int wheel) {
    pgeInputEvent event{};
    event.type = type;
    event.key = key;
    event.flags = flags;
    const bool inTable = InTable(key);
    switch (type) {
    case PGE_INPUT_KEYDOWN:
        // An auto-repeat is still returned as an event, but does not count as the key going down
        // again.
        if (inTable && !(flags & PGE_INPFLAG_REPEAT))
            keysDown_[key] = true;
        event.chr = ControlCharacter(key, flags);
        if (event.chr == 0)
            event.chr = static_cast<int>(text);
        if (inTable)
            keyChars_[key] = event.chr;
        break;
    case PGE_INPUT_KEYUP:
        if (inTable) {
            keysUp_[key] = true;
            // The release brings no text of its own, so it takes the character stored at key-down,
            // or 0 if there was none.
            event.chr = keyChars_[key];
        }
        break;
    case PGE_INPUT_MOUSEWHEEL:
        event.key = 0;
        event.wheel = wheel;
        break;
    case PGE_INPUT_MBUTTONDOWN:
        if (inTable) {
            keysDown_[key] = true;
            keysHeld_[key] = true;
            captured_ = true;
        }
        break;
    case PGE_INPUT_MBUTTONUP:
        if (inTable) {
            keysUp_[key] = true;
            keysHeld_[key] = false;
            // Capture stays while another button is held, so its release still arrives.
            if (!AnyButtonHeld())
                captured_ = false;
        }
        break;
    default:
        break;
    }
    return event;
}

void InputQueue::Push(const pgeInputEvent& event) {
    events_.push_back(event);
    switch (event.type) {
    case PGE_INPUT_KEYDOWN:
    case PGE_INPUT_MBUTTONDOWN:
        lastKey_ = event.key;
        lastChar_ = event.chr;
        break;
    case PGE_INPUT_MOUSEMOVE:
        mouseX_ = event.x;
        mouseY_ = event.y;
        break;
    case PGE_INPUT_MOUSEWHEEL:
        wheel_ += event.wheel;
        break;
    default:
        break;
    }
}

bool InputQueue::Next(pgeInputEvent* event) {
    // Taken events stay in the vector until Clear; a null pointer skips one without copying it.
    if (nextEvent_ >= events_.size())
        return false;
    if (event)
        *event = events_[nextEvent_];
    ++nextEvent_;
    return true;
}
