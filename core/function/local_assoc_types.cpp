#include "function/local_assoc_types.h"

#include "function/self_paths.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

bool same_name(const TokenBuffer& buffer, TokenId a, TokenId b) {
  return buffer[a].raw == buffer[b].raw && buffer.text(a) == buffer.text(b);
}

// Whether `type` is written as a type that has no size: `str`, a slice
// `[T]`, `dyn Trait`, or `Self` for such a self type. Anything else may be
// sized, which the compiler will check.
bool written_unsized(TokenBuffer& buffer, TokenRange type, TokenRange self_type,
                     bool through_self = true) {
  if (type.empty()) return false;
  TokenId first = buffer.child(type.begin);
  TokenId last = buffer.child(type.end - 1);
  if (is_plain_ident(buffer, first, "dyn")) return true;
  if (type.size() == 1 && buffer[first].kind == TokenKind::group &&
      buffer[first].delimiter() == Delimiter::bracket) {
    // `[T]` rather than `[T; N]`.
    TokenRange contents = buffer.contents(first);
    for (std::uint32_t i = contents.begin; i < contents.end; ++i) {
      TokenId id = buffer.child(i);
      if (buffer[id].kind == TokenKind::punct && buffer.text(id) == ";") {
        return false;
      }
    }
    return true;
  }
  if (is_plain_ident(buffer, last, "str")) {
    // `str` or `core::primitive::str`, not `&str`.
    for (std::uint32_t i = type.begin; i < type.end; ++i) {
      TokenId id = buffer.child(i);
      if (buffer[id].kind != TokenKind::ident &&
          !(buffer[id].kind == TokenKind::punct && buffer.text(id) == ":")) {
        return false;
      }
    }
    return true;
  }
  if (through_self && type.size() == 1 &&
      is_plain_ident(buffer, first, "Self")) {
    return written_unsized(buffer, self_type, self_type, false);
  }
  return false;
}

}  // namespace

LocalAssocTypes local_assoc_types(TokenBuffer& buffer, const FnItem& fn,
                                  const ImplContext& impl_context) {
  LocalAssocTypes local;
  Slice<const AssocType> types = impl_context.assoc_types;
  if (!impl_context.trait_path.empty() &&
      signature_names_other_item(buffer, fn.sig_range, types)) {
    quote(buffer, local.supertrait, ": $trait",
          {{"trait", buffer.ids(impl_context.trait_path)}});
    return local;
  }
  if (!names_assoc_type(buffer, fn, types)) return local;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const AssocTypeParts& parts = types[i].parts;
    append_ids(local.definitions, types[i].definition);
    // A name defined twice (under different `cfg`s) is declared once.
    bool seen = false;
    for (std::size_t j = 0; j < i && !seen; ++j) {
      seen = same_name(buffer, types[j].parts.name, parts.name);
    }
    if (seen) continue;
    // The declaration leaves the size open (`str` and `[T]` have none),
    // unless the signature takes the type where it must be sized, as in
    // `Option<Self::Item>`: the trait's declaration is checked with only
    // what it says itself.
    TokenStream bound;
    if (written_unsized(buffer, parts.value, impl_context.self_type) ||
        !signature_needs_sized(buffer, fn.sig_range, parts.name)) {
      quote(buffer, bound, ": ?Sized");
    }
    TokenStream where;
    if (parts.where.present()) {
      where.push_back(parts.where.where_token);
      append(where, buffer, parts.where.predicates);
    }
    quote(buffer, local.declarations, "type $name $generics $bound $where ;",
          {{"name", parts.name},
           {"generics", buffer.ids(parts.generics)},
           {"bound", bound},
           {"where", where}});
  }
  return local;
}

}  // namespace lunvek
