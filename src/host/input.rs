//! Host-to-core messages: one level of token trees, each kept under a handle
//! so the core can hand it back untouched, every group left unopened.

use super::wire::{self, Record, Writer};
use super::{Kept, Session};
use proc_macro::{Delimiter, Group, Spacing, Span, TokenStream, TokenTree};
use std::mem::ManuallyDrop;

/// How much of a group the core asked for.
#[derive(Clone, Copy, PartialEq)]
pub enum Load {
    /// The leading inner attributes, then one opaque run for the rest.
    Prefix,
    Full,
    /// One opaque run for all of it, nothing read: what a block seen to open
    /// with no inner attribute answers a prefix load with.
    Unread,
}

impl Session {
    /// `stream` as a message of its own.
    pub fn encode(&mut self, stream: TokenStream, load: Load) -> Vec<u8> {
        let mut message = Vec::new();
        self.encode_into(stream, load, &mut message);
        message
    }

    /// `stream` as a message in `out` (replacing what it held), written
    /// with the session's one writer.
    pub fn encode_into(&mut self, stream: TokenStream, load: Load, out: &mut Vec<u8>) {
        let mut writer = std::mem::take(&mut self.writer);
        self.write_trees(&mut writer, stream, load);
        writer.finish_into(out);
        self.writer = writer;
    }

    fn write_trees(&mut self, writer: &mut Writer, stream: TokenStream, load: Load) {
        if let Load::Unread = load {
            // Read only if the core hands the run back.
            let handle = self.keep(Kept::Contents(ManuallyDrop::new(stream)));
            writer.add(Record {
                kind: wire::OPAQUE,
                handle,
                ..Record::default()
            });
            return;
        }
        let mut trees = stream.into_iter();
        if let Load::Prefix = load {
            // The trees past the inner attributes stay here, unread, as one
            // run: nobody looks at a body's statements.
            let mut ahead: Vec<TokenTree> = Vec::with_capacity(3);
            loop {
                while ahead.len() < 3 {
                    match trees.next() {
                        Some(tree) => ahead.push(tree),
                        None => break,
                    }
                }
                if !is_inner_attribute(&ahead) {
                    break;
                }
                for tree in ahead.drain(..) {
                    self.add_tree(writer, tree);
                }
            }
            if !ahead.is_empty() {
                let handle = self.keep(Kept::Run(Box::new((ahead, trees))));
                writer.add(Record {
                    kind: wire::OPAQUE,
                    handle,
                    ..Record::default()
                });
            }
        } else {
            for tree in trees {
                self.add_tree(writer, tree);
            }
        }
    }

    /// `trees` as a message in `out`, each kept under a handle of its own.
    pub fn encode_trees_into(&mut self, trees: Vec<TokenTree>, out: &mut Vec<u8>) {
        let mut writer = std::mem::take(&mut self.writer);
        for tree in trees {
            self.add_tree(&mut writer, tree);
        }
        writer.finish_into(out);
        self.writer = writer;
    }

    fn add_tree(&mut self, writer: &mut Writer, tree: TokenTree) {
        let handle = index_u32(self.kept.len());
        match &tree {
            TokenTree::Ident(ident) => {
                let span = self.span_id(ident.span());
                let mut record = writer.add_display(ident);
                record.kind = wire::IDENT;
                record.handle = handle;
                record.span = span;
                // The text is written straight into the message; a raw
                // identifier's `r#` stays there, outside the record's text.
                let text = writer.text_bytes();
                let at = record.text_or_open as usize;
                if record.size_or_close > 2 && text[at] == b'r' && text[at + 1] == b'#' {
                    record.sub = 1;
                    record.text_or_open += 2;
                    record.size_or_close -= 2;
                }
                writer.add(record);
            }
            TokenTree::Punct(punct) => {
                let spacing = match punct.spacing() {
                    Spacing::Alone => wire::ALONE,
                    Spacing::Joint => wire::JOINT,
                };
                writer.add(Record {
                    kind: wire::PUNCT,
                    sub: spacing,
                    ch: punct.as_char() as u8,
                    handle,
                    span: self.span_id(punct.span()),
                    ..Record::default()
                });
            }
            TokenTree::Literal(literal) => {
                let span = self.span_id(literal.span());
                let mut record = writer.add_display(literal);
                record.kind = wire::LITERAL;
                record.handle = handle;
                record.span = span;
                writer.add(record);
            }
            TokenTree::Group(group) => {
                writer.add(Record {
                    kind: wire::GROUP,
                    sub: delimiter_code(group.delimiter()),
                    handle,
                    span: self.span_id(group.span()),
                    text_or_open: self.span_id(group.span_open()),
                    size_or_close: self.span_id(group.span_close()),
                    ..Record::default()
                });
            }
        }
        self.kept.push(Kept::Tree(ManuallyDrop::new(tree)));
    }

    fn keep(&mut self, kept: Kept) -> u32 {
        let handle = index_u32(self.kept.len());
        self.kept.push(kept);
        handle
    }

    fn span_id(&mut self, span: Span) -> u32 {
        let id = index_u32(self.spans.len());
        if id >= wire::MACRO_SITE {
            panic!("lunvek: too many tokens");
        }
        self.spans.push(span);
        id
    }
}

/// The next handle or span id. Written out rather than with `try_from`,
/// since this runs for every token, unoptimised in most builds.
#[inline(always)]
fn index_u32(len: usize) -> u32 {
    if len >= u32::MAX as usize {
        panic!("lunvek: too many tokens");
    }
    len as u32
}

pub fn delimiter_code(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => wire::PARENTHESIS,
        Delimiter::Bracket => wire::BRACKET,
        Delimiter::Brace => wire::BRACE,
        Delimiter::None => wire::INVISIBLE,
    }
}

/// Whether `trees` is `#![...]` (inner doc comments arrive in that form too).
fn is_inner_attribute(trees: &[TokenTree]) -> bool {
    match trees {
        [TokenTree::Punct(hash), TokenTree::Punct(bang), TokenTree::Group(body)] => {
            hash.as_char() == '#' && bang.as_char() == '!' && body.delimiter() == Delimiter::Bracket
        }
        _ => false,
    }
}

/// What a block's source text shows of how its contents open.
pub enum Opening {
    /// Nothing inside the braces.
    Empty,
    /// Something that cannot begin an inner attribute.
    Statement,
    /// No text, or text that may begin an inner attribute (`#`, a comment,
    /// which may be an inner doc comment, or a macro variable whose value
    /// the text does not show): only the trees tell.
    Unknown,
}

/// Reads how `block` opens from its source text.
pub fn block_opening(block: &Group) -> Opening {
    match block_text(block) {
        Some(text) => opening_of_block_text(text.as_bytes()),
        None => Opening::Unknown,
    }
}

/// The source text of `block`, braces included. It is only trusted for a
/// group whose braces carry spans of their own: the lexer gives those, while
/// a group a macro built (or re-spanned) has one span for both braces and
/// its text need not be its tokens'. A macro variable in it (`$body`) still
/// stands for tokens the text does not show.
///
/// A host that keeps no source text at all (an editor's proc-macro server)
/// gets the text its tokens print as, in braces: printing happens on the
/// host's side in one call, which costs far less than handing every tree of
/// the block across the bridge.
#[cfg(lunvek_source_text)]
// build.rs sets the cfg only for compilers that have `source_text` (1.66).
#[allow(clippy::incompatible_msrv)]
pub fn block_text(block: &Group) -> Option<String> {
    if block.delimiter() != Delimiter::Brace {
        return None;
    }
    match block.span_open().source_text() {
        Some(open) if open == "{" => block.span().source_text(),
        Some(_) => None,
        None => Some(format!("{{{}}}", block.stream())),
    }
}

#[cfg(not(lunvek_source_text))]
pub fn block_text(_block: &Group) -> Option<String> {
    None
}

/// How the block spelled `text` (braces included) opens.
fn opening_of_block_text(text: &[u8]) -> Opening {
    if text.len() < 2 || text[0] != b'{' || text[text.len() - 1] != b'}' {
        return Opening::Unknown;
    }
    let inside = &text[1..text.len() - 1];
    match inside
        .iter()
        .find(|c| !matches!(c, b' ' | b'\t' | b'\n' | b'\r' | 0x0b | 0x0c))
    {
        None => Opening::Empty,
        Some(b'#' | b'/' | b'$') => Opening::Unknown,
        Some(c) if !c.is_ascii() => Opening::Unknown,
        Some(_) => Opening::Statement,
    }
}

#[cfg(test)]
mod tests {
    use super::{opening_of_block_text, Opening};

    #[test]
    fn block_text_openings() {
        let cases: &[(&str, &str)] = &[
            ("{}", "empty"),
            ("{ \n\t }", "empty"),
            ("{ let x = 1; x }", "statement"),
            ("{\n    r#\"#\"#.len()\n}", "statement"),
            ("{ #![allow(unused)] }", "unknown"),
            ("{ // note\n x }", "unknown"),
            ("{ /*! doc */ x }", "unknown"),
            ("{ $($body)* }", "unknown"),
            ("{\u{2028}x }", "unknown"),
            // What a host without source text gets: the tokens as printed.
            ("{# ! [allow(unused)] x}", "unknown"),
            ("{let mut acc = k ; acc}", "statement"),
            // One span for both braces reads as the whole group or less.
            ("{", "unknown"),
            ("", "unknown"),
            ("(x)", "unknown"),
        ];
        for &(text, expected) in cases {
            let actual = match opening_of_block_text(text.as_bytes()) {
                Opening::Empty => "empty",
                Opening::Statement => "statement",
                Opening::Unknown => "unknown",
            };
            assert_eq!(actual, expected, "{:?}", text);
        }
    }
}
