/*
 * Collects what a method's local trait needs to carry the impl's associated types. The self type
 * is set first, because it is part of the result even when the method names none of those types
 * and the function returns early. Otherwise the definitions are copied as written and a
 * declaration is built for each distinct name.
 */
#include "function/local_assoc_types.h"

#include "function/self_paths.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

bool same_name(const TokenBuffer& buffer, TokenId a, TokenId b) {
  return buffer[a].raw == buffer[b].raw && buffer.text(a) == buffer.text(b);
}

}  // namespace

LocalAssocTypes local_assoc_types(TokenBuffer& buffer, const FnItem& fn,
                                  const ImplContext& impl_context,
                                  const TokenStream& self_type,
                                  const TokenStream& trait_path) {
  LocalAssocTypes local;
  local.trait_self.self_type = impl_context.self_type;
  std::span<const AssocType> types = impl_context.assoc_types;
  if (!names_assoc_type(buffer, fn, types)) return local;
  local.trait_self.assoc_types = types;
  quote(buffer, local.trait_self.projection, "< $self_type as $trait >",
        {{"self_type", self_type}, {"trait", trait_path}});
  for (std::size_t i = 0; i < types.size(); ++i) {
    const AssocTypeParts& parts = types[i].parts;
    append_ids(local.definitions, types[i].definition);
    // A name defined twice (under different `cfg`s) is declared once.
    bool seen = false;
    // With the names Output, Item, Output, the third entry matches index 0 and gets no second
    // declaration, though its definition has already been copied above.
    for (std::size_t j = 0; j < i && !seen; ++j) {
      seen = same_name(buffer, types[j].parts.name, parts.name);
    }
    if (seen) continue;
    TokenStream where;
    if (parts.where.present()) {
      where.push_back(parts.where.where_token);
      append(where, buffer, parts.where.predicates);
    }
    // An associated type is implicitly `Sized`; `?Sized` lifts that, so the impl may define it as
    // an unsized type.
    quote(buffer, local.declarations, "type $name $generics : ?Sized $where ;",
          {{"name", parts.name},
           {"generics", buffer.ids(parts.generics)},
           {"where", where}});
  }
  return local;
}

}  // namespace lunvek
