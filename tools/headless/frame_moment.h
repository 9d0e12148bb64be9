// Where a recorded run stands when it shows a whole picture.
#pragma once

namespace polvane {

enum class FrameMoment {
  pass,  // a pass has ended and the poll found no key
  wait,  // the program waits for a key
  snap,  // the script took a picture (the last one is "final")
};

}  // namespace polvane
