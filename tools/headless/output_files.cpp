/*
 * Saves a screen as a PNG and a text file sharing one stem, and lists the names a script's run
 * gives such files, both from the same two extensions.
 */
#include "tools/headless/output_files.h"

#include "platform/shared/png_writer.h"
#include "platform/text/screen_text.h"

namespace polvane {

namespace {

constexpr char kPictureExtension[] = ".png";
constexpr char kTextExtension[] = ".txt";

}  // namespace

bool write_picture(const std::string& folder, const std::string& name, const Surface& surface, std::string& error) {
  const std::string stem = folder + "/" + name;
  // The text is tried only after the PNG succeeds; if it then fails, the PNG is not removed here.
  return write_png(stem + kPictureExtension, surface, error) &&
         write_text_file(stem + kTextExtension, screen_text(surface), error);
}

std::vector<std::string> own_output_names(const std::vector<ScriptStep>& script) {
  std::vector<std::string> names = {kEventLogName};
  const auto add_picture = [&](const std::string& name) {
    names.push_back(name + kPictureExtension);
    names.push_back(name + kTextExtension);
  };
  add_picture(kFinalPictureName);
  // One snap `a` adds a.png and a.txt after final.txt; repeated names are not merged.
  for (const ScriptStep& step : script) {
    if (step.kind == StepKind::snap) add_picture(step.name);
  }
  return names;
}

}  // namespace polvane
