//! Core-to-host messages: the core's output stream, read back into
//! proc_macro tokens. Tokens the core kept come back by handle as clones of
//! the originals; only the tokens it made are built here.

use super::wire::{self, Reader, Record, CH, HANDLE, SPAN, SUB, XY};
use super::{Kept, Session};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::collections::HashMap;

/// Identifiers already made in this call, by span id, raw flag and text: the
/// rewrite emits the same template words (`inline`, `unsafe`, `fn`, ...) for
/// every function, and a clone is cheaper than asking the compiler again.
type MadeIdents<'a> = HashMap<(u32, u8, &'a str), Ident>;

/// A group the core opened whose end has not been read yet.
struct OpenGroup {
    delimiter: Delimiter,
    span: Span,
    trees: Vec<TokenTree>,
}

impl Session {
    /// The stream a core-to-host message spells, or why the message is
    /// malformed.
    pub fn decode(&self, bytes: &[u8]) -> Result<TokenStream, String> {
        let reader = Reader::open(bytes)?;
        // Made groups nest as deep as the core built them: an explicit stack
        // keeps that off the call stack.
        let mut open: Vec<OpenGroup> = Vec::new();
        let mut top: Vec<TokenTree> = Vec::new();
        let mut idents = MadeIdents::new();
        for index in 0..reader.len() {
            let record = reader.record(index);
            let fault = |what: &str| format!("{} (record {})", what, index);
            let trees = match open.last_mut() {
                Some(group) => &mut group.trees,
                None => &mut top,
            };
            match record.kind {
                wire::ORIGINAL | wire::OPAQUE => {
                    let kept = self.kept.get(record.handle as usize);
                    match (record.kind, kept) {
                        _ if !record.only_uses(HANDLE) => return Err(fault("bad handle record")),
                        (wire::ORIGINAL, Some(Kept::Tree(tree))) => trees.push(tree.clone()),
                        (wire::OPAQUE, Some(Kept::Run(run))) => trees.extend(run.iter().cloned()),
                        _ => return Err(fault("handle names nothing of that kind")),
                    }
                }
                wire::GROUP_BEGIN => {
                    let delimiter = delimiter_of(record.sub);
                    match (delimiter, self.span_of(&record)) {
                        (Some(delimiter), Some(span)) if record.only_uses(SUB | SPAN) => {
                            open.push(OpenGroup {
                                delimiter,
                                span,
                                trees: Vec::new(),
                            })
                        }
                        _ => return Err(fault("bad group")),
                    }
                }
                wire::GROUP_END => {
                    let group = match open.pop() {
                        Some(group) if record.only_uses(0) => group,
                        _ => return Err(fault("unmatched group end")),
                    };
                    let mut made = Group::new(group.delimiter, group.trees.into_iter().collect());
                    made.set_span(group.span);
                    let trees = match open.last_mut() {
                        Some(outer) => &mut outer.trees,
                        None => &mut top,
                    };
                    trees.push(made.into());
                }
                _ => trees.push(
                    self.made_token(&reader, &record, &mut idents)
                        .map_err(|why| fault(&why))?,
                ),
            }
        }
        if !open.is_empty() {
            return Err("unclosed group".to_string());
        }
        Ok(top.into_iter().collect())
    }

    /// An identifier, punctuation or literal the core made.
    fn made_token<'a>(
        &self,
        reader: &Reader<'a>,
        record: &Record,
        idents: &mut MadeIdents<'a>,
    ) -> Result<TokenTree, String> {
        let span = self.span_of(record).ok_or("bad span id")?;
        match record.kind {
            wire::IDENT if record.only_uses(SUB | SPAN | XY) && record.sub <= 1 => {
                let text = reader.text(record)?;
                // Ident decides what it accepts (and words its own refusal of
                // a non-ASCII name it rejects).
                let ident = idents
                    .entry((record.span, record.sub, text))
                    .or_insert_with(|| {
                        if record.sub == 1 {
                            Ident::new_raw(text, span)
                        } else {
                            Ident::new(text, span)
                        }
                    });
                Ok(ident.clone().into())
            }
            wire::PUNCT if record.only_uses(SUB | CH | SPAN) && is_punct_char(record.ch) => {
                let spacing = match record.sub {
                    0 => Spacing::Alone,
                    1 => Spacing::Joint,
                    _ => return Err("bad spacing".to_string()),
                };
                let mut punct = Punct::new(record.ch as char, spacing);
                punct.set_span(span);
                Ok(punct.into())
            }
            wire::LITERAL if record.only_uses(SUB | SPAN | XY) && record.sub <= 9 => {
                let text = reader.text(record)?;
                let mut literal: Literal = text
                    .parse()
                    .map_err(|_| format!("literal {:?} does not parse", text))?;
                literal.set_span(span);
                Ok(literal.into())
            }
            _ => Err(format!("bad record of kind {}", record.kind)),
        }
    }

    fn span_of(&self, record: &Record) -> Option<Span> {
        self.spans.get(record.span as usize).copied()
    }
}

fn delimiter_of(code: u8) -> Option<Delimiter> {
    match code {
        0 => Some(Delimiter::Parenthesis),
        1 => Some(Delimiter::Bracket),
        2 => Some(Delimiter::Brace),
        3 => Some(Delimiter::None),
        _ => None,
    }
}

fn is_punct_char(c: u8) -> bool {
    b"=<>!~+-*/%^&|@.,;:#$?'".contains(&c)
}
