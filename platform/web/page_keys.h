// The page's keyboard, for the program: the canvas's key events, translated
// as every host's keys are.
#pragma once

namespace polvane {

// Once, on the page's thread: from then on the canvas's keys go to a run
// under way, and to the browser when none is.
void listen_to_page_keys();

}  // namespace polvane
