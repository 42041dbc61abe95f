/*
 * Splits raw bytes into the pieces of one macro call, and writes such inputs back out. Reading
 * refuses no input: missing bytes count as zero and lengths that are too long are cut. The pieces
 * are views into the caller's data, which must outlive the WireInput, while writing builds a new
 * string.
 */
#include "wire_input.h"

#include <span>
#include <string>
#include <vector>

namespace lunvek::fuzz {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
  [[nodiscard]] bool at_end() const { return pos_ == data_.size(); }
  std::uint8_t byte() { return at_end() ? 0 : data_[pos_++]; }
  // Length bytes 05 01 00 00 give 261; with only 10 bytes left the piece holds those 10. Away from
  // the end each call consumes at least one byte, so the loop over the answers terminates.
  std::span<const std::uint8_t> piece() {
    std::uint32_t length = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      length |= static_cast<std::uint32_t>(byte()) << shift;
    }
    std::size_t left = data_.size() - pos_;
    std::size_t size = length < left ? length : left;
    auto out = data_.subspan(pos_, size);
    pos_ += size;
    return out;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

void put_piece(std::string& out, const std::string& piece) {
  auto size = static_cast<std::uint32_t>(piece.size());
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((size >> shift) & 0xff));
  }
  out += piece;
}

}  // namespace

WireInput read_wire_input(std::span<const std::uint8_t> data) {
  Reader reader(data);
  WireInput input;
  input.macro = reader.byte() & 1;
  input.args = reader.piece();
  input.item = reader.piece();
  while (!reader.at_end()) input.answers.push_back(reader.piece());
  return input;
}

std::string write_wire_input(std::uint32_t macro, const std::string& args,
                             const std::string& item,
                             const std::vector<std::string>& answers) {
  std::string out(1, static_cast<char>(macro & 1));
  put_piece(out, args);
  put_piece(out, item);
  for (const std::string& answer : answers) put_piece(out, answer);
  return out;
}

}  // namespace lunvek::fuzz
