//! Host-to-core messages: one level of token trees, each kept under a handle
//! so the core can hand it back untouched, every group left unopened.

use super::wire::{self, Record, Writer};
use super::{Kept, Session};
use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};
use std::mem::ManuallyDrop;

/// How much of a group the core asked for.
#[derive(Clone, Copy, PartialEq)]
pub enum Load {
    /// The leading inner attributes, then one opaque run for the rest.
    Prefix,
    Full,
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
                let at = record.x as usize;
                if record.y > 2 && text[at] == b'r' && text[at + 1] == b'#' {
                    record.sub = 1;
                    record.x += 2;
                    record.y -= 2;
                }
                writer.add(record);
            }
            TokenTree::Punct(punct) => {
                let spacing = match punct.spacing() {
                    Spacing::Alone => 0,
                    Spacing::Joint => 1,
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
                    x: self.span_id(group.span_open()),
                    y: self.span_id(group.span_close()),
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
        Delimiter::Parenthesis => 0,
        Delimiter::Bracket => 1,
        Delimiter::Brace => 2,
        Delimiter::None => 3,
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
