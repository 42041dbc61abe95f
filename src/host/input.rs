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

/// Reads how `block` opens from its source text. A host that keeps no source
/// text gets the block's contents printed instead, and the stream printed
/// comes back with the answer: asking the host for it again, and dropping
/// the copy, would cost two more round trips.
pub fn block_opening(block: &Group) -> (Opening, Option<TokenStream>) {
    match block_source(block) {
        BlockSource::Text(text) => (opening_of_block_text(text.as_bytes()), None),
        BlockSource::NoText => {
            let contents = block.stream();
            let opening = opening_of_contents(contents.to_string().as_bytes());
            (opening, Some(contents))
        }
        BlockSource::Untrusted => (Opening::Unknown, None),
    }
}

/// The source text of `block`, braces included, or on a host that keeps no
/// source text its tokens as printed, in braces; `None` where no text can be
/// trusted.
pub fn block_text(block: &Group) -> Option<String> {
    match block_source(block) {
        BlockSource::Text(text) => Some(text),
        BlockSource::NoText => Some(format!("{{{}}}", block.stream())),
        BlockSource::Untrusted => None,
    }
}

/// What the host shows of a block's source.
// Compilers without `source_text` only ever see `Untrusted`.
#[cfg_attr(not(lunvek_source_text), allow(dead_code))]
enum BlockSource {
    /// The block's source text, braces included.
    Text(String),
    /// The host keeps no source text at all: the block's tokens, printed on
    /// the host's side in one call, cost far less than handing every tree
    /// of the block across the bridge.
    NoText,
    /// Text that need not be the block's tokens', or no block.
    Untrusted,
}

/// The source text of `block` is only trusted for a group whose braces
/// carry spans of their own: the lexer gives those, while a group a macro
/// built (or re-spanned) has one span for both braces and its text need not
/// be its tokens'. A macro variable in it (`$body`) still stands for tokens
/// the text does not show. An editor's proc-macro server keeps no source
/// text, and answers `None` for every span.
#[cfg(lunvek_source_text)]
// build.rs sets the cfg only for compilers that have `source_text` (1.66).
#[allow(clippy::incompatible_msrv)]
fn block_source(block: &Group) -> BlockSource {
    if block.delimiter() != Delimiter::Brace {
        return BlockSource::Untrusted;
    }
    match block.span_open().source_text() {
        Some(open) if open == "{" => match block.span().source_text() {
            Some(text) => BlockSource::Text(text),
            None => BlockSource::Untrusted,
        },
        Some(_) => BlockSource::Untrusted,
        None => BlockSource::NoText,
    }
}

#[cfg(not(lunvek_source_text))]
fn block_source(_block: &Group) -> BlockSource {
    BlockSource::Untrusted
}

/// How the block spelled `text` (braces included) opens.
fn opening_of_block_text(text: &[u8]) -> Opening {
    if text.len() < 2 || text[0] != b'{' || text[text.len() - 1] != b'}' {
        return Opening::Unknown;
    }
    opening_of_contents(&text[1..text.len() - 1])
}

/// How a block whose text inside the braces is `inside` opens.
fn opening_of_contents(inside: &[u8]) -> Opening {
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
    use super::{opening_of_block_text, opening_of_contents, Opening};

    fn name(opening: Opening) -> &'static str {
        match opening {
            Opening::Empty => "empty",
            Opening::Statement => "statement",
            Opening::Unknown => "unknown",
        }
    }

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
            // One span for both braces reads as the whole group or less.
            ("{", "unknown"),
            ("", "unknown"),
            ("(x)", "unknown"),
        ];
        for &(text, expected) in cases {
            let actual = name(opening_of_block_text(text.as_bytes()));
            assert_eq!(actual, expected, "{:?}", text);
        }
    }

    /// What a host without source text gets: the contents' tokens as
    /// printed, without the braces.
    #[test]
    fn printed_contents_openings() {
        let cases: &[(&str, &str)] = &[
            ("", "empty"),
            ("# ! [allow(unused)] x", "unknown"),
            ("let mut acc = k ; acc", "statement"),
        ];
        for &(text, expected) in cases {
            let actual = name(opening_of_contents(text.as_bytes()));
            assert_eq!(actual, expected, "{:?}", text);
        }
    }
}
