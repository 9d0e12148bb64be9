/*
 * Matches an exit status against the error numbers and gives its name and cause in words; a status
 * that matches none falls out of the switch and gives nothing, so the result must be tested before
 * use.
 */
#include "platform/shared/exit_status.h"

#include "platform/platform.h"

namespace polvane {

std::optional<ErrorStatusWords> error_status_words(int status) {
  switch (static_cast<ErrorNumber>(status)) {
    case ErrorNumber::illegal_function_call:
      return ErrorStatusWords{"illegal function call", "no 640 × 480 screen could be had, or it was lost"};
    case ErrorNumber::overflow: return ErrorStatusWords{"overflow", "a count outgrew 32 767"};
    case ErrorNumber::out_of_memory: return ErrorStatusWords{"out of memory", "a polyline's arrays could not be had"};
    case ErrorNumber::subscript_out_of_range: return ErrorStatusWords{"subscript out of range", "a count was negative"};
  }
  return std::nullopt;
}

}  // namespace polvane
