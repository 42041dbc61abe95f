// The errors a test input expects, written beside the line that causes them
// (tests/compiler.rs reads the same comments for the real compiler):
//
//   #[unsafe_target_feature(avx2)] //~ ERROR 25: expected string literal
//   fn f() {}
//   //~^ ERROR 1: an error at column 1 of the line above (`^^`: two above)
//   //~| ERROR 4: another on the same line as the annotation before
//   //~| HELP a spanless help note of the error annotated before it
//   //~ ERROR(rustc) 9: one only the compiler reports (its own errors, or
//                       the macro's inside code only the compiler expands)
//
// The number is the column, in characters from 1. tests/annotation-grammar.txt
// holds what each form reads as and how the writer lays it out; this reader
// and the compiler harness's are tested against it. An input that makes the
// same error twice expects it twice here; tests/compiler.rs counts each
// error once, as the compiler may show a repeated error once or several
// times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lunvek::testing {

struct ExpectedError {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::string message;
  std::vector<std::string> help;
  bool rustc_only = false;
};

struct Annotations {
  std::vector<ExpectedError> errors;
  std::vector<std::string> problems;  // malformed annotations, one per line
};

Annotations read_annotations(std::string_view source);

// `source` with its annotations written anew, each below the line it points
// at: those of one kind (ERROR(rustc) when `rustc_only`, else ERROR, with
// their HELP notes) replaced by `errors`, the others kept. A source whose
// annotations do not read comes back as it is.
std::string rewrite_annotations(std::string_view source, bool rustc_only,
                                std::vector<ExpectedError> errors);

// An error as both harnesses compare it: `LINE:COLUMN: MESSAGE`, then a
// `    help: MESSAGE` line for each help note.
std::string render_error(std::uint32_t line, std::uint32_t column,
                         std::string_view message,
                         const std::vector<std::string>& help);

}  // namespace lunvek::testing
