/*
 * Turns the buffer's requests for group contents into calls of the host's callback, naming the
 * group by the handle kept in its token's `origin`. Answers are decoded into the same buffer:
 * `load` attaches them to the group as its children, while `find_self_paths` only appends the ids
 * to the caller's list.
 */
#include "host/host_loader.h"

#include "host/wire.h"
#include "tokens/call_aborted.h"
#include "tokens/string.h"

namespace lunvek {

bool HostLoader::load(TokenBuffer& buffer, TokenId group, GroupLoad want) {
  const std::uint8_t* data = nullptr;
  std::size_t len = 0;
  // A null pointer with length 0 is accepted as an empty answer; null with a length counts as a
  // failure to deliver.
  if (load_ == nullptr ||
      load_(context_, buffer[group].origin, static_cast<std::uint32_t>(want),
            &data, &len) != 0 ||
      (data == nullptr && len != 0)) {
    return false;
  }
  auto children =
      wire::decode_input(buffer, {data, len}, want == GroupLoad::prefix);
  if (!children) {
    internal_error(("group contents: " + children.error().message).view());
  }
  // A prefix answer without an opaque tail is the whole of the group.
  bool cut =
      !children->empty() && buffer[children->back()].kind == TokenKind::opaque;
  // Records what arrived, not what was asked: a prefix request answered without an opaque tail
  // marks the group as fully loaded.
  buffer.set_children(group, *children,
                      cut ? GroupLoad::prefix : GroupLoad::full);
  return true;
}

bool HostLoader::find_self_paths(TokenBuffer& buffer, TokenId group,
                                 Vec<TokenId>& names) {
  const std::uint8_t* data = nullptr;
  std::size_t len = 0;
  if (load_ == nullptr ||
      load_(context_, buffer[group].origin, LUNVEK_FIND_SELF_PATHS, &data,
            &len) != 0 ||
      (data == nullptr && len != 0)) {
    return false;
  }
  auto found = wire::decode_input(buffer, {data, len}, false);
  if (!found) {
    throw CallAborted("lunvek internal error: paths through `Self`: " +
                      found.error().message);
  }
  append_ids(names, *found);
  return true;
}

}  // namespace lunvek
