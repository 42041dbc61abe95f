//! Core-to-host messages: the core's output stream, read back into
//! proc_macro tokens. Tokens the core kept come back by handle, as the
//! originals themselves at their last use and as clones before it; only the
//! tokens it made are built here, each once: a made tree the core repeats
//! comes back as a copy of the first.

use super::wire::{self, Reader, Record, CH, HANDLE, SPAN, SUB, XY};
use super::{Kept, Session};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::mem::ManuallyDrop;

/// A group the core made whose end has not been read yet: its trees so far
/// stand on the decoder's stack from `start` on.
struct OpenGroup {
    delimiter: Delimiter,
    span: Span,
    slot: u32,
    start: usize,
}

impl Session {
    /// The stream a core-to-host message spells, or why the message is
    /// malformed.
    ///
    /// This loop runs for every output token, unoptimised in most builds
    /// (see wire.rs): each record is checked with plain integer tests, the
    /// kept trees and spans are borrowed once, and the trees of all open
    /// groups share one stack.
    pub fn decode(&mut self, bytes: &[u8]) -> Result<TokenStream, String> {
        let reader = Reader::open(bytes)?;
        let records: &[Record] = &reader.records;
        let spans: &[Span] = &self.spans;
        let kept: &mut [Kept] = &mut self.kept;
        // Made groups nest as deep as the core built them: an explicit stack
        // keeps that off the call stack.
        let mut open: Vec<OpenGroup> = Vec::new();
        // The trees read so far: the whole stream's, then each open group's.
        let mut stack: Vec<TokenTree> = Vec::with_capacity(records.len().min(1 << 16));
        // The made trees the core will name again, by slot - 1; like kept
        // trees, left for the compiler to free when the call ends.
        let mut slots: Vec<Option<ManuallyDrop<TokenTree>>> = Vec::new();
        let mut at = 0;
        while at < records.len() {
            let record = &records[at];
            // Fields that only made leaves use.
            let extra = (record.ch | record.pad) as u32 | record.span | record.x | record.y;
            match record.kind {
                // The last use of a kept tree moves it out; earlier ones copy.
                wire::ORIGINAL => {
                    let handle = record.handle as usize;
                    if extra != 0 || record.sub > 1 || handle >= kept.len() {
                        return Err(fault("bad handle record", at));
                    }
                    if record.sub == 0 {
                        match &kept[handle] {
                            Kept::Tree(tree) => stack.push(TokenTree::clone(tree)),
                            _ => return Err(fault("handle names no tree", at)),
                        }
                    } else {
                        match std::mem::replace(&mut kept[handle], Kept::Taken) {
                            Kept::Tree(tree) => stack.push(ManuallyDrop::into_inner(tree)),
                            _ => return Err(fault("handle names no tree", at)),
                        }
                    }
                }
                wire::REPEAT => {
                    let slot = (record.handle as usize).wrapping_sub(1);
                    if extra != 0 || record.sub != 0 || slot >= slots.len() {
                        return Err(fault("repeat of a slot not filled", at));
                    }
                    match &slots[slot] {
                        Some(tree) => stack.push(TokenTree::clone(tree)),
                        None => return Err(fault("repeat of a slot not filled", at)),
                    }
                }
                wire::GROUP_BEGIN => {
                    let delimiter = delimiter_of(record.sub);
                    let span = spans.get(record.span as usize);
                    match (delimiter, span) {
                        (Some(delimiter), Some(span))
                            if (record.ch | record.pad) as u32 | record.x | record.y == 0 =>
                        {
                            open.push(OpenGroup {
                                delimiter,
                                span: *span,
                                slot: record.handle,
                                start: stack.len(),
                            })
                        }
                        _ => return Err(fault("bad group", at)),
                    }
                }
                wire::GROUP_END => {
                    let group = match open.pop() {
                        Some(group) if extra | record.handle | record.sub as u32 == 0 => group,
                        _ => return Err(fault("unmatched group end", at)),
                    };
                    let children: TokenStream = stack.drain(group.start..).collect();
                    let mut made = Group::new(group.delimiter, children);
                    made.set_span(group.span);
                    let made = TokenTree::Group(made);
                    if group.slot != 0 {
                        keep_in_slot(&mut slots, group.slot, &made, records.len())
                            .map_err(|why| fault(why, at))?;
                    }
                    stack.push(made);
                }
                wire::OPAQUE => {
                    let handle = record.handle as usize;
                    if extra != 0 || record.sub > 1 || handle >= kept.len() {
                        return Err(fault("bad handle record", at));
                    }
                    if record.sub == 0 {
                        match &mut kept[handle] {
                            Kept::Run(run) => {
                                let (ahead, rest) = &mut **run;
                                ahead.extend(rest.by_ref());
                                stack.extend(ahead.iter().cloned());
                            }
                            Kept::Contents(stream) => stack.extend(TokenStream::clone(stream)),
                            _ => return Err(fault("handle names no run", at)),
                        }
                    } else {
                        match std::mem::replace(&mut kept[handle], Kept::Taken) {
                            Kept::Run(run) => {
                                let (ahead, rest) = *run;
                                stack.extend(ahead);
                                stack.extend(rest);
                            }
                            Kept::Contents(stream) => {
                                stack.extend(ManuallyDrop::into_inner(stream))
                            }
                            _ => return Err(fault("handle names no run", at)),
                        }
                    }
                }
                _ => {
                    let made = made_token(spans, &reader, record).map_err(|why| fault(&why, at))?;
                    if record.handle != 0 {
                        keep_in_slot(&mut slots, record.handle, &made, records.len())
                            .map_err(|why| fault(why, at))?;
                    }
                    stack.push(made);
                }
            }
            at += 1;
        }
        if !open.is_empty() {
            return Err("unclosed group".to_string());
        }
        Ok(stack.into_iter().collect())
    }
}

fn fault(what: &str, at: usize) -> String {
    format!("{} (record {})", what, at)
}

/// An identifier, punctuation or literal the core made.
fn made_token(spans: &[Span], reader: &Reader, record: &Record) -> Result<TokenTree, String> {
    let span = *spans.get(record.span as usize).ok_or("bad span id")?;
    match record.kind {
        wire::IDENT if record.only_uses(SUB | HANDLE | SPAN | XY) && record.sub <= 1 => {
            let text = reader.text(record)?;
            // The core makes identifiers only of texts that are ones: its
            // own, a user's identifier behind an ASCII prefix, and copy
            // names whose part from a feature string it checked to be
            // ASCII. A non-ASCII text is thus an identifier's, which Ident
            // accepts.
            let ident = if record.sub == 1 {
                Ident::new_raw(text, span)
            } else {
                Ident::new(text, span)
            };
            Ok(ident.into())
        }
        wire::PUNCT if record.only_uses(SUB | CH | HANDLE | SPAN) && is_punct_char(record.ch) => {
            let spacing = match record.sub {
                wire::ALONE => Spacing::Alone,
                wire::JOINT => Spacing::Joint,
                _ => return Err("bad spacing".to_string()),
            };
            let mut punct = Punct::new(record.ch as char, spacing);
            punct.set_span(span);
            Ok(punct.into())
        }
        wire::LITERAL
            if record.only_uses(SUB | HANDLE | SPAN | XY) && record.sub < wire::UNRECOGNISED =>
        {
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
        wire::PARENTHESIS => Some(Delimiter::Parenthesis),
        wire::BRACKET => Some(Delimiter::Bracket),
        wire::BRACE => Some(Delimiter::Brace),
        wire::NONE => Some(Delimiter::None),
        _ => None,
    }
}

fn is_punct_char(c: u8) -> bool {
    wire::PUNCT_CHARS.contains(&c)
}
