// The two output forms of the function rewrite.
#pragma once

#include "function/passes.h"
#include "function/process_function.h"

namespace lunvek {

// What the passes made of one function, and the names the forms declare.
struct RewriteParts {
  TokenId inner_name = no_token;  // `_impl_NAME`
  // `__LunvekInner__`: a method's local trait, a free function's local type.
  TokenId local_name = no_token;
  ForwardedParams params;
  ClassifiedAttributes attrs;
};

// `#[target_feature(enable = "..")]`, `enable` on the literal's span: the
// compiler's error about a name the target does not know then points at the
// user's literal, not at the whole attribute.
void emit_target_feature(TokenBuffer& buffer, const FeatureList& features,
                         TokenStream& out);

// `fn NAME(..) { struct __LunvekInner__; impl __LunvekInner__ { unsafe fn
// _impl_NAME(..) BODY } return unsafe { __LunvekInner__::_impl_NAME(..) }; }`
void emit_free_form(TokenBuffer& buffer, const FeatureList& features,
                    const FnItem& fn, const RewriteParts& parts,
                    TokenStream& out);

// The inner function as the one method of a local trait implemented for the
// impl's self type, called through `<Self as __LunvekInner__<..>>`.
void emit_method_form(TokenBuffer& buffer, const FeatureList& features,
                      const FnItem& fn, const ImplContext& impl_context,
                      const RewriteParts& parts, TokenStream& out);

}  // namespace lunvek
