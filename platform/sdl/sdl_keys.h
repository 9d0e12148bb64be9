// The host's keys as a PC keyboard reports them.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/platform.h"

namespace polvane {

// The event a key-down stands for. A key whose character comes through text
// input (no Ctrl, no left Alt) is only a key-down here, so no key counts twice.
KeyEvent translate_key_down(SDL_Keycode key, Uint16 modifiers);

// The keys the window keeps for itself. They never reach the program, not
// even as a key-down: on the PC PrtSc made no keystroke, and Alt+Enter is
// the window's switch between window and fullscreen.
enum class WindowKey { none, toggle_fullscreen, save_screenshot };
WindowKey window_key(SDL_Keycode key, Uint16 modifiers);

// Whether text input should be taken while these modifiers are held.
bool takes_text_input(Uint16 modifiers);

// Keystrokes for typed text: each character as its byte of the PC character
// set; characters it does not have are dropped.
std::vector<KeyEvent> translate_text(const char* utf8);

}  // namespace polvane
