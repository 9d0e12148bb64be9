// The exit statuses in words for people, beside the reports' own texts.
#include "platform/shared/exit_status.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "services/stop.h"

namespace polvane {
namespace {

// Compares the words for an exit status with the error's own report: used as a status, each of
// four error numbers must give the report's text in lower case and some cause, while statuses such
// as 0 and 137 give no words.
TEST(ExitStatusWords, EveryErrorNumberIsNamedAsItsReportNamesIt) {
  for (const ErrorNumber error : {ErrorNumber::illegal_function_call, ErrorNumber::overflow, ErrorNumber::out_of_memory,
                                  ErrorNumber::subscript_out_of_range}) {
    const auto words = error_status_words(static_cast<int>(error));
    ASSERT_TRUE(words.has_value()) << static_cast<int>(error);
    std::string report = error_message(error);
    // tolower is undefined for negative values other than EOF, hence the cast first.
    for (char& c : report) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(words->name, report);
    EXPECT_NE(std::string(words->cause), "");
  }
  for (const int status : {0, 1, 2, 8, 124, 137}) EXPECT_FALSE(error_status_words(status).has_value()) << status;
}

}  // namespace
}  // namespace polvane
