// The fuzz targets' properties, one check per target. Each takes the raw
// fuzz input and returns an empty string when the input passes, else what
// failed; a crash or sanitizer report is a failure too. The libFuzzer entry
// points and the regression test both call these, so a saved input replays
// exactly the check that found it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lunvek::fuzz {

using Input = std::span<const std::uint8_t>;

// The lexer on arbitrary bytes: it returns, its tokens and spans are well
// formed, and what it lexed prints to text that lexes back to the same trees.
std::string check_lexer(Input data);

// The item parser on lexed text: every item it accepts prints back to
// exactly the ids it was parsed from; errors point at input spans; the
// generic-parameter forms of every function print well-formed tokens.
std::string check_parser(Input data);

// Both macros end to end: the argument stream is the text before the first
// 0xFF byte, the item stream the text after it. A call returns, its output
// keeps the output invariants, prints to text that lexes back, and a second
// run over a fresh copy of the input gives the same output.
std::string check_macros(Input data);

// The C ABI on arbitrary bytes: two wire messages and the loader's answers,
// cut from the input. The call returns; a successful output is a well
// formed message naming only handles and spans it was given.
std::string check_wire(Input data);

// The C ABI against the direct call: text split as for check_macros, sent
// through a host that speaks the wire format as the Rust adapter does
// (groups unopened, bodies by prefix). Its decoded output must equal the
// output of run_macro on the lexed text, spans included.
std::string check_host(Input data);

struct Target {
  const char* name;
  std::string (*check)(Input data);
};

// Every target, by the name its regression folder has.
std::span<const Target> all_targets();

}  // namespace lunvek::fuzz
