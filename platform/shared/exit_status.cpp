#include "platform/shared/exit_status.h"

namespace polvane {

std::optional<ErrorStatusWords> error_status_words(int status) {
  switch (status) {
    case 5: return ErrorStatusWords{"illegal function call", "no 640 × 480 screen could be had, or it was lost"};
    case 6: return ErrorStatusWords{"overflow", "a count outgrew 32 767"};
    case 7: return ErrorStatusWords{"out of memory", "a polyline's arrays could not be had"};
    case 9: return ErrorStatusWords{"subscript out of range", "a count was negative"};
    default: return std::nullopt;
  }
}

}  // namespace polvane
