//! The core's search of a body for the paths it names through `Self`
//! (`Self::Output`), done here on the compiler's own trees: handing every
//! nested group of a body to the core would cost far more.

use super::input::block_text;
use proc_macro::{Group, Ident, Spacing, TokenTree};

/// The identifier NAME of every `Self :: NAME` inside `group`, at any depth.
pub fn self_paths(group: &Group) -> Vec<Ident> {
    let mut found = Vec::new();
    if text_shows_no_self(group) {
        return found;
    }
    // One iterator per open group, each with how much of `Self ::` it has
    // just read: nothing, `Self`, `Self :`, `Self ::`. Nesting costs no
    // native stack.
    let mut levels = vec![(group.stream().into_iter(), 0u8)];
    while let Some((trees, read)) = levels.last_mut() {
        let tree = match trees.next() {
            Some(tree) => tree,
            None => {
                levels.pop();
                continue;
            }
        };
        *read = match &tree {
            TokenTree::Ident(ident) => {
                let is_self = ident.to_string() == "Self";
                if *read == 3 {
                    found.push(ident.clone());
                }
                if is_self {
                    1
                } else {
                    0
                }
            }
            TokenTree::Punct(punct) if punct.as_char() == ':' => match *read {
                1 if punct.spacing() == Spacing::Joint => 2,
                2 => 3,
                _ => 0,
            },
            _ => 0,
        };
        if let TokenTree::Group(inner) = tree {
            levels.push((inner.stream().into_iter(), 0));
        }
    }
    found
}

/// Whether the block's trusted source text shows that no `Self` stands in
/// it, which saves reading its trees.
fn text_shows_no_self(group: &Group) -> bool {
    match block_text(group) {
        Some(text) => !text.contains("Self") && !text.contains('$'),
        None => false,
    }
}
