#include "platform/InputEvents.h"

#include <utility>

void InputEvents::add(InputEvent event) {
    if (waiting.size() >= MaxWaiting) return;
    waiting.push_back(std::move(event));
}

void InputEvents::keyDown(int32_t virtualKey, uint8_t unshifted, uint8_t typed, uint8_t modifiers) {
    InputEvent event;
    event.kind = InputEvent::Kind::KeyDown;
    event.virtualKey = virtualKey;
    event.unshifted = unshifted;
    event.typed = typed;
    event.modifiers = modifiers;
    add(std::move(event));
}

void InputEvents::keyUp(int32_t virtualKey) {
    InputEvent event;
    event.kind = InputEvent::Kind::KeyUp;
    event.virtualKey = virtualKey;
    add(std::move(event));
}

bool InputEvents::amendTyped(int32_t virtualKey, uint8_t typed) {
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        if (it->kind != InputEvent::Kind::KeyDown || it->virtualKey != virtualKey) continue;
        it->typed = typed;
        return true;
    }
    return false;
}

void InputEvents::text(const std::string& latin1Text) {
    if (latin1Text.empty()) return;
    InputEvent event;
    event.kind = InputEvent::Kind::Text;
    event.text = latin1Text;
    add(std::move(event));
}

void InputEvents::pointer(InputEvent::Kind kind, InputEvent::Button button, uint16_t x, uint16_t y) {
    lastX = x;
    lastY = y;
    InputEvent event;
    event.kind = kind;
    event.button = button;
    event.x = x;
    event.y = y;
    add(std::move(event));
}

void InputEvents::pointerMove(uint16_t x, uint16_t y) {
    // Only the latest of several moves in a row matters to anyone.
    if (!waiting.empty() && waiting.back().kind == InputEvent::Kind::PointerMove) {
        waiting.back().x = lastX = x;
        waiting.back().y = lastY = y;
        return;
    }
    pointer(InputEvent::Kind::PointerMove, InputEvent::Button::Primary, x, y);
}

void InputEvents::pointerDown(InputEvent::Button button, uint16_t x, uint16_t y) {
    held[index(button)] = true;
    pointer(InputEvent::Kind::PointerDown, button, x, y);
}

void InputEvents::pointerUp(InputEvent::Button button, uint16_t x, uint16_t y) {
    held[index(button)] = false;
    pointer(InputEvent::Kind::PointerUp, button, x, y);
}

void InputEvents::beginStep() {
    current.clear();
    current.swap(waiting);
}

void InputEvents::clear() {
    waiting.clear();
    current.clear();
    lastX = lastY = 0;
    held[0] = held[1] = false;
}
