// SDL's keys and modifiers as the host keys the PC keyboard's table knows.
#pragma once

#include <SDL.h>

#include "platform/platform.h"
#include "platform/shared/host_keys.h"

namespace polvane {

// A key-down's key and modifiers as SDL reports them, as the host's; the
// table in host_keys.h does the rest, the same for every host.
HostKey host_key_of(SDL_Keycode key);
HostModifiers host_modifiers_of(Uint16 modifiers);

}  // namespace polvane
