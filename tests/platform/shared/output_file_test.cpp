// Outputs written whole or not at all, as new files, never through a link.
#include "platform/shared/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "platform/shared/png_writer.h"
#include "tests/support/file_size_limit.h"

namespace polvane {
namespace {

namespace fs = std::filesystem;

// Checks that an output shows at its name only once it is whole, and that a failure leaves the
// name as it was. An output is opened, appended to and closed, or written in one call by the text
// and PNG writers. The fixture keeps one folder for outputs and another that links point into, so
// a write that followed a link would show there. After each attempt the tests look at the name, at
// the folder's list and, where links are involved, at the outside folder.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before anyone reads it.
void write_file(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// What stands at the output's name before it is written.
enum class Before { nothing, file, link_to_file, dangling_link };

// A folder for the outputs, and one outside it that links may point into.
class OutputFileTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time apart. A folder left
  // by an earlier process with the same id is cleared first.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("polvane-output-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(folder());
    fs::create_directories(outside());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path folder() const { return root_ / "out"; }
  fs::path outside() const { return root_ / "outside"; }
  std::string output() const { return (folder() / "output").string(); }

  // SetUp runs once per test, but the tests loop over many cases, so both folders are rebuilt here
  // for each one. The file missing is never created: if it exists later, something wrote through
  // the dangling link.
  void place(Before before) {
    fs::remove_all(folder());
    fs::remove_all(outside());
    fs::create_directories(folder());
    fs::create_directories(outside());
    write_file(outside() / "target", "outside");
    switch (before) {
      case Before::nothing: break;
      case Before::file: write_file(output(), "old"); break;
      case Before::link_to_file: fs::create_symlink(outside() / "target", output()); break;
      case Before::dangling_link: fs::create_symlink(outside() / "missing", output()); break;
    }
  }

  // The name as it was placed: what a reader of it finds while an output is unfinished or failed.
  void expect_as_placed(Before before, const std::string& what) {
    // symlink_status looks at the link itself. A plain status would follow it and report a
    // dangling link as nothing there.
    const fs::file_status status = fs::symlink_status(output());
    switch (before) {
      case Before::nothing: EXPECT_FALSE(fs::exists(status)) << what; break;
      case Before::file: EXPECT_EQ(read_file(output()), "old") << what; break;
      case Before::link_to_file:
      case Before::dangling_link: EXPECT_TRUE(fs::is_symlink(status)) << what; break;
    }
    expect_outside_untouched(what);
  }

  void expect_outside_untouched(const std::string& what) {
    EXPECT_EQ(read_file(outside() / "target"), "outside") << what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside() / "missing"))) << what;
  }

  // Places `before` at the output's name and opens the output there.
  bool place_and_open(Before before, OutputFile& out, std::string& error,
                      bool (*open)(OutputFile&, const std::string&, std::string&) = open_output) {
    place(before);
    return open(out, output(), error);
  }

  // Lists the whole folder, so that a temporary file left behind shows up beside the output.
  std::set<std::string> names_in_folder() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path root_;
};

// The loops go through this list, so a state added to the enum must be added here too.
constexpr Before kEveryBefore[] = {Before::nothing, Before::file, Before::link_to_file, Before::dangling_link};

std::string describe(Before before) {
  switch (before) {
    case Before::nothing: return "nothing before";
    case Before::file: return "a file before";
    case Before::link_to_file: return "a link to a file before";
    case Before::dangling_link: return "a dangling link before";
  }
  return "";
}

// The mask can be read only by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process: a file made by another thread between the two calls would get no mask.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TEST_F(OutputFileTest, ReplacesWhatIsAtItsNameOnceWholeAndNeverWritesThroughALink) {
  for (const Before before : kEveryBefore) {
    const std::string what = describe(before);
    OutputFile out;
    std::string error;
    ASSERT_TRUE(place_and_open(before, out, error)) << what << ": " << error;
    append_output(out, "new");
    // The new bytes are already appended, yet a reader must still find the old state at the name
    // until the output is closed.
    expect_as_placed(before, what + ", while written");
    ASSERT_TRUE(close_output(out, error)) << what << ": " << error;

    const fs::file_status status = fs::symlink_status(output());
    // The status is that of the name itself, so a regular file here means that a link was
    // replaced, not followed.
    EXPECT_TRUE(fs::is_regular_file(status)) << what;
    EXPECT_EQ(read_file(output()), "new") << what;
    EXPECT_EQ(names_in_folder(), std::set<std::string>{"output"}) << what;
    expect_outside_untouched(what);
    struct stat info {};
    ASSERT_EQ(::stat(output().c_str(), &info), 0) << what;
    // The finished file must have the permissions of an ordinarily created one: with a mask of
    // 022, 0666 becomes 0644. One made by mkstemp would have 0600 unless changed.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~current_umask()) << what;
  }
}

// The two writers of whole files, each writing `path`.
struct Writer {
  const char* name;
  std::function<bool(const std::string& path, std::string& error)> write;
};

// Both outputs must be longer than the 100 bytes that the failing writes are allowed, or those
// writes would succeed; the text has 1,000.
const Writer kWriters[] = {
    {"text",
     [](const std::string& path, std::string& error) { return write_text_file(path, std::string(1000, 'x'), error); }},
    {"PNG",
     [](const std::string& path, std::string& error) {
       auto surface = std::make_unique<Surface>();
       // The values run 0, 7, 14, 5 and so on through all 16 before they repeat, since 7 and 16
       // have no common factor.
       for (std::size_t i = 0; i < surface->pixels.size(); ++i)
         surface->pixels[i] = static_cast<std::uint8_t>(i * 7 % 16);
       return write_png(path, *surface, error);
     }},
};

TEST_F(OutputFileTest, RefusesAFolderAFifoOrADeviceAtItsNameAndWritesNothing) {
  enum class Odd { folder, fifo, device };
  const std::pair<Odd, const char*> cases[] = {
      {Odd::folder, "a folder"}, {Odd::fifo, "a FIFO"}, {Odd::device, "a device"}};
  for (const Writer& writer : kWriters) {
    for (const auto& [odd, kind] : cases) {
      place(Before::nothing);
      std::string path = output();
      if (odd == Odd::folder) fs::create_directory(path);
      if (odd == Odd::fifo) ::mkfifo(path.c_str(), 0600);
      if (odd == Odd::device) path = "/dev/null";
      // A reader on the FIFO, so that a writer opening it fails the test rather than hang it.
      const int reader = odd == Odd::fifo ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      // The type is noted before the write and compared after it, to show that the odd thing was
      // not replaced by a regular file.
      const fs::file_type type = fs::symlink_status(path).type();
      std::string error;
      EXPECT_FALSE(writer.write(path, error)) << writer.name << " onto " << kind;
      if (reader >= 0) ::close(reader);
      EXPECT_EQ(error, "cannot write " + path + ": it is " + kind + ", not a regular file") << writer.name;
      EXPECT_EQ(fs::symlink_status(path).type(), type) << writer.name << " onto " << kind;
      const std::set<std::string> left = names_in_folder();
      // The device lies outside the test's folder, which therefore stays empty; in the other cases
      // the folder or FIFO must be the only name in it.
      EXPECT_EQ(left, odd == Odd::device ? std::set<std::string>{} : std::set<std::string>{"output"})
          << writer.name << " onto " << kind;
    }
  }
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheNameAsItWasAndNothingElse) {
  for (const Writer& writer : kWriters) {
    for (const Before before : kEveryBefore) {
      const std::string what = std::string(writer.name) + ", " + describe(before);
      place(before);
      std::string error;
      bool written = true;
      {
        // The limit object lives only in this block, around the write, so the checks and the next
        // case's setup run after it is gone.
        const testing::FileSizeLimit limit(100);
        written = writer.write(output(), error);
      }
      EXPECT_FALSE(written) << what;
      // EFBIG is the error of a write past the process's file size limit, so the system's own
      // reason must reach the message.
      EXPECT_EQ(error, "cannot write " + output() + ": " + std::strerror(EFBIG)) << what;
      expect_as_placed(before, what);
      const std::set<std::string> left = names_in_folder();
      EXPECT_EQ(left, before == Before::nothing ? std::set<std::string>{} : std::set<std::string>{"output"}) << what;
    }
  }
}

TEST_F(OutputFileTest, ANewOutputTakesOnlyANameThatHoldsNothing) {
  // Even a dangling link counts as a taken name, though a check that followed it would find
  // nothing there.
  for (const Before before : kEveryBefore) {
    const std::string what = describe(before);
    OutputFile out;
    std::string error;
    const bool opened = place_and_open(before, out, error, open_new_output);
    if (before != Before::nothing) {
      EXPECT_FALSE(opened) << what;
      // The error number is kept beside the message, so a caller can tell a taken name from other
      // failures.
      EXPECT_EQ(out.failure, EEXIST) << what;
      EXPECT_EQ(error, "cannot write " + output() + ": " + std::strerror(EEXIST)) << what;
      expect_as_placed(before, what);
      continue;
    }
    ASSERT_TRUE(opened) << what << ": " << error;
    append_output(out, "new");
    ASSERT_TRUE(close_output(out, error)) << error;
    EXPECT_EQ(read_file(output()), "new");
    EXPECT_EQ(names_in_folder(), std::set<std::string>{"output"});
  }
  // One that fails is removed, and its name is free again.
  OutputFile out;
  std::string error;
  ASSERT_TRUE(place_and_open(Before::nothing, out, error, open_new_output)) << error;
  {
    const testing::FileSizeLimit limit(100);
    append_output(out, std::string(1000, 'x'));
    // The failed append shows here, so an output counts as written only when close_output returns
    // true.
    EXPECT_FALSE(close_output(out, error));
  }
  EXPECT_TRUE(names_in_folder().empty());
}

}  // namespace
}  // namespace polvane
