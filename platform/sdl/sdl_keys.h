// SDL's keys and modifiers as the host keys the PC keyboard's table knows.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/shared/host_keys.h"
#include "platform/platform.h"

namespace polvane {

// Each does what its namesake in host_keys.h does, for SDL's key and modifiers.
KeyEvent translate_key_down(SDL_Keycode key, Uint16 modifiers);
WindowKey window_key(SDL_Keycode key, Uint16 modifiers);
bool takes_text_input(Uint16 modifiers);
std::vector<KeyEvent> translate_text(const char* utf8);

}  // namespace polvane
