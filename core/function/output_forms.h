// The two output forms of the function rewrite.
#pragma once

#include "function/passes.h"
#include "function/process_function.h"

namespace lunvek {

// What the passes made of one function, and the names the forms declare.
struct RewriteParts {
  TokenId inner_name = no_token;  // `_impl_NAME`
  // A method's local trait `__Impl_NAME__`, a free function's local type
  // `__LunvekInner__`.
  TokenId local_name = no_token;
  ForwardedParams params;
  ClassifiedAttributes attrs;
};

// `fn NAME(..) { struct __LunvekInner__; impl __LunvekInner__ { unsafe fn
// _impl_NAME(..) BODY } unsafe { __LunvekInner__::_impl_NAME(..) } }`
void emit_free_form(TokenBuffer& buffer, TokenId feature, const FnItem& fn,
                    const RewriteParts& parts, TokenStream& out);

// The inner function as the one method of a local trait implemented for the
// impl's self type, called through `<Self as __Impl_NAME__<..>>`.
void emit_method_form(TokenBuffer& buffer, TokenId feature, const FnItem& fn,
                      const ImplContext& impl_context,
                      const RewriteParts& parts, TokenStream& out);

}  // namespace lunvek
