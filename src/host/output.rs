//! Core-to-host messages: the core's output stream, read back into
//! proc_macro tokens. Tokens the core kept come back by handle as clones of
//! the originals; only the tokens it made are built here, each once: a made
//! tree the core repeats comes back as a copy of the first.

use super::wire::{self, Reader, Record, CH, HANDLE, SPAN, SUB, XY};
use super::{Kept, Session};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::mem::ManuallyDrop;

/// A group the core made whose end has not been read yet, and the trees
/// read so far of the stream around it.
struct OpenGroup {
    delimiter: Delimiter,
    span: Span,
    slot: u32,
    outer: Vec<TokenTree>,
}

impl Session {
    /// The stream a core-to-host message spells, or why the message is
    /// malformed.
    pub fn decode(&mut self, bytes: &[u8]) -> Result<TokenStream, String> {
        let reader = Reader::open(bytes)?;
        let records: &[Record] = &reader.records;
        // Made groups nest as deep as the core built them: an explicit stack
        // keeps that off the call stack.
        let mut open: Vec<OpenGroup> = Vec::new();
        // The trees read so far of the innermost open group (or the whole
        // stream).
        let mut trees: Vec<TokenTree> = Vec::new();
        // The made trees the core will name again, by slot - 1; like kept
        // trees, left for the compiler to free when the call ends.
        let mut slots: Vec<Option<ManuallyDrop<TokenTree>>> = Vec::new();
        let mut index = 0;
        while index < records.len() {
            let record = &records[index];
            let at = index;
            let fault = |what: &str| format!("{} (record {})", what, at);
            index += 1;
            match record.kind {
                wire::ORIGINAL | wire::OPAQUE
                    if !record.only_uses(SUB | HANDLE) || record.sub > 1 =>
                {
                    return Err(fault("bad handle record"))
                }
                wire::REPEAT if !record.only_uses(HANDLE) => {
                    return Err(fault("bad handle record"))
                }
                // The last use of a kept tree moves it out; earlier ones copy.
                wire::ORIGINAL if record.sub == 0 => match self.kept.get(record.handle as usize) {
                    Some(Kept::Tree(tree)) => trees.push(TokenTree::clone(tree)),
                    _ => return Err(fault("handle names no tree")),
                },
                wire::ORIGINAL => match self.take(record.handle) {
                    Kept::Tree(tree) => trees.push(ManuallyDrop::into_inner(tree)),
                    _ => return Err(fault("handle names no tree")),
                },
                wire::OPAQUE if record.sub == 0 => {
                    match self.kept.get_mut(record.handle as usize) {
                        Some(Kept::Run(ahead, rest)) => {
                            ahead.extend(rest.by_ref());
                            trees.extend(ahead.iter().cloned());
                        }
                        _ => return Err(fault("handle names no run")),
                    }
                }
                wire::OPAQUE => match self.take(record.handle) {
                    Kept::Run(ahead, rest) => {
                        trees.extend(ahead);
                        trees.extend(rest);
                    }
                    _ => return Err(fault("handle names no run")),
                },
                wire::REPEAT => match slots.get((record.handle as usize).wrapping_sub(1)) {
                    Some(Some(tree)) => trees.push(TokenTree::clone(tree)),
                    _ => return Err(fault("repeat of a slot not filled")),
                },
                wire::GROUP_BEGIN => {
                    let delimiter = delimiter_of(record.sub);
                    match (delimiter, self.span_of(record)) {
                        (Some(delimiter), Some(span)) if record.only_uses(SUB | HANDLE | SPAN) => {
                            open.push(OpenGroup {
                                delimiter,
                                span,
                                slot: record.handle,
                                outer: std::mem::take(&mut trees),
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
                    let children = std::mem::replace(&mut trees, group.outer);
                    let mut made = Group::new(group.delimiter, children.into_iter().collect());
                    made.set_span(group.span);
                    let made = TokenTree::Group(made);
                    keep_in_slot(&mut slots, group.slot, &made, records.len())
                        .map_err(|why| fault(why))?;
                    trees.push(made);
                }
                _ => {
                    let made = self
                        .made_token(&reader, record)
                        .map_err(|why| fault(&why))?;
                    keep_in_slot(&mut slots, record.handle, &made, records.len())
                        .map_err(|why| fault(why))?;
                    trees.push(made);
                }
            }
        }
        if !open.is_empty() {
            return Err("unclosed group".to_string());
        }
        Ok(trees.into_iter().collect())
    }

    /// An identifier, punctuation or literal the core made.
    fn made_token(&self, reader: &Reader, record: &Record) -> Result<TokenTree, String> {
        let span = self.span_of(record).ok_or("bad span id")?;
        match record.kind {
            wire::IDENT if record.only_uses(SUB | HANDLE | SPAN | XY) && record.sub <= 1 => {
                let text = reader.text(record)?;
                // Ident decides what it accepts (and words its own refusal of
                // a non-ASCII name it rejects).
                let ident = if record.sub == 1 {
                    Ident::new_raw(text, span)
                } else {
                    Ident::new(text, span)
                };
                Ok(ident.into())
            }
            wire::PUNCT
                if record.only_uses(SUB | CH | HANDLE | SPAN) && is_punct_char(record.ch) =>
            {
                let spacing = match record.sub {
                    0 => Spacing::Alone,
                    1 => Spacing::Joint,
                    _ => return Err("bad spacing".to_string()),
                };
                let mut punct = Punct::new(record.ch as char, spacing);
                punct.set_span(span);
                Ok(punct.into())
            }
            wire::LITERAL if record.only_uses(SUB | HANDLE | SPAN | XY) && record.sub <= 9 => {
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

    /// What a handle stands for, left `Taken` (or `Taken` for no handle).
    fn take(&mut self, handle: u32) -> Kept {
        match self.kept.get_mut(handle as usize) {
            Some(kept) => std::mem::replace(kept, Kept::Taken),
            None => Kept::Taken,
        }
    }

    fn span_of(&self, record: &Record) -> Option<Span> {
        self.spans.get(record.span as usize).copied()
    }
}

/// Keeps a made tree the core will repeat under its slot (0: not repeated).
/// A group's slot comes before its children's but is filled after them.
fn keep_in_slot(
    slots: &mut Vec<Option<ManuallyDrop<TokenTree>>>,
    slot: u32,
    tree: &TokenTree,
    records: usize,
) -> Result<(), &'static str> {
    let index = match (slot as usize).checked_sub(1) {
        None => return Ok(()),
        Some(index) if index < records => index,
        Some(_) => return Err("slot out of range"),
    };
    if slots.len() <= index {
        slots.resize(index + 1, None);
    }
    match &slots[index] {
        None => {
            slots[index] = Some(ManuallyDrop::new(tree.clone()));
            Ok(())
        }
        Some(_) => Err("slot filled twice"),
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
