// How the program runs beside the page, chosen when a program is linked. On
// a thread of its own (program_on_thread.cpp), a Web Worker over the page's
// shared memory, it blocks where it waits, and the page's thread runs on
// beside it. On the page's thread (program_on_page.cpp), where a browser gives
// the page no shared memory, it stops where it waits and is resumed later
// (Asyncify), and it gives the page its turn while it computes. The rest of
// the page's backend is the same either way.
#pragma once

#include <functional>
#include <optional>

#include "platform/web/page_link.h"

namespace polvane {

// Starts a run: returns at once on a thread of its own; on the page's thread,
// when the run first sleeps.
void start_run(std::function<void()> run);

// From the program: sleeps until news() holds or, given a timeout, about that
// many milliseconds have passed; it may end before either. news() reads only
// what the page changes under link.lock and then wakes the program for.
void sleep_until_news(PageLink& link, const std::function<bool()>& news, std::optional<double> timeout_ms);

// From either side, after a change news() may be waiting for: a key event, the page shown again.
void wake_program(PageLink& link);

// From the program, at whole pictures: on the page's thread, the page has its
// turn (a frame, its events) when one is due. A thread of its own needs none.
void give_the_page_its_turn();

}  // namespace polvane
