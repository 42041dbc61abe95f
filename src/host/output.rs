//! Core-to-host messages: the core's output stream, read back into
//! proc_macro tokens. Tokens the core kept come back by handle, as the
//! originals themselves at their last use and as clones before it; only the
//! tokens it made are built here, each once: a made tree the core repeats
//! comes back as a copy of the first.

use super::wire::{self, Reader, Record, CH, HANDLE, MACRO_SITE, SPAN, SUB, TEXT_OR_SPANS};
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
        let mut decoder = Decoder {
            spans: &self.spans,
            kept: &mut self.kept,
            open: Vec::new(),
            stack: Vec::with_capacity(records.len().min(1 << 16)),
            slots: Vec::new(),
            records: records.len(),
        };
        // Indexing and plain matches: at opt-level 0 an iterator adapter,
        // `?` or `map_err` is a call of its own for every record.
        let count = records.len();
        let mut at = 0;
        while at < count {
            if let Err(why) = decoder.read(&reader, &records[at]) {
                return Err(fault(&why, at));
            }
            at += 1;
        }
        if !decoder.open.is_empty() {
            return Err("unclosed group".to_string());
        }
        Ok(decoder.stack.into_iter().collect())
    }
}

/// One message's decoding: the trees built so far and the groups still
/// open. Each record is first checked (the `check_` functions), then built.
struct Decoder<'a> {
    spans: &'a [Span],
    kept: &'a mut [Kept],
    /// Made groups nest as deep as the core built them: an explicit stack
    /// keeps that off the call stack.
    open: Vec<OpenGroup>,
    /// The trees read so far: the whole stream's, then each open group's.
    stack: Vec<TokenTree>,
    /// The made trees the core will name again, by slot - 1; like kept
    /// trees, left for the compiler to free when the call ends.
    slots: Vec<Option<ManuallyDrop<TokenTree>>>,
    /// The message's record count, which bounds the slots.
    records: usize,
}

impl Decoder<'_> {
    #[inline(always)]
    fn read(&mut self, reader: &Reader, record: &Record) -> Result<(), String> {
        match record.kind {
            wire::ORIGINAL => match check_handle_record(record, self.kept.len()) {
                Ok(handle) => self.push_kept_tree(handle, record.sub == 1),
                Err(why) => Err(why.to_string()),
            },
            wire::REPEAT => match check_repeat(record, self.slots.len()) {
                Ok(slot) => self.push_repeat(slot),
                Err(why) => Err(why.to_string()),
            },
            wire::GROUP_BEGIN => match check_group_begin(record, self.spans) {
                Ok((delimiter, span)) => {
                    self.open.push(OpenGroup {
                        delimiter,
                        span,
                        slot: record.handle,
                        start: self.stack.len(),
                    });
                    Ok(())
                }
                Err(why) => Err(why.to_string()),
            },
            wire::GROUP_END => match check_group_end(record) {
                Ok(()) => self.close_group(),
                Err(why) => Err(why.to_string()),
            },
            wire::OPAQUE => match check_handle_record(record, self.kept.len()) {
                Ok(handle) => self.push_kept_run(handle, record.sub == 1),
                Err(why) => Err(why.to_string()),
            },
            _ => match made_token(self.spans, reader, record) {
                Ok(made) => {
                    if record.handle != 0 {
                        // Rare (a made tree the core repeats): `?` is cheap here.
                        keep_in_slot(&mut self.slots, record.handle, &made, self.records)?;
                    }
                    self.stack.push(made);
                    Ok(())
                }
                Err(why) => Err(why),
            },
        }
    }

    /// A kept tree: the last use moves it out; earlier ones copy.
    #[inline(always)]
    fn push_kept_tree(&mut self, handle: usize, last: bool) -> Result<(), String> {
        let tree = if !last {
            match &self.kept[handle] {
                Kept::Tree(tree) => TokenTree::clone(tree),
                _ => return Err("handle names no tree".to_string()),
            }
        } else {
            match std::mem::replace(&mut self.kept[handle], Kept::Taken) {
                Kept::Tree(tree) => ManuallyDrop::into_inner(tree),
                _ => return Err("handle names no tree".to_string()),
            }
        };
        self.stack.push(tree);
        Ok(())
    }

    /// A kept run of trees (a block's rest, a group's contents), moved out at
    /// its last use and copied before.
    fn push_kept_run(&mut self, handle: usize, last: bool) -> Result<(), String> {
        if !last {
            match &mut self.kept[handle] {
                Kept::Run(run) => {
                    let (ahead, rest) = &mut **run;
                    ahead.extend(rest.by_ref());
                    self.stack.extend(ahead.iter().cloned());
                }
                Kept::Contents(stream) => self.stack.extend(TokenStream::clone(stream)),
                _ => return Err("handle names no run".to_string()),
            }
        } else {
            match std::mem::replace(&mut self.kept[handle], Kept::Taken) {
                Kept::Run(run) => {
                    let (ahead, rest) = *run;
                    self.stack.extend(ahead);
                    self.stack.extend(rest);
                }
                Kept::Contents(stream) => self.stack.extend(ManuallyDrop::into_inner(stream)),
                _ => return Err("handle names no run".to_string()),
            }
        }
        Ok(())
    }

    #[inline(always)]
    fn push_repeat(&mut self, slot: usize) -> Result<(), String> {
        match &self.slots[slot] {
            Some(tree) => self.stack.push(TokenTree::clone(tree)),
            None => return Err("repeat of a slot not filled".to_string()),
        }
        Ok(())
    }

    fn close_group(&mut self) -> Result<(), String> {
        let group = match self.open.pop() {
            Some(group) => group,
            None => return Err("unmatched group end".to_string()),
        };
        let children: TokenStream = self.stack.drain(group.start..).collect();
        let mut made = Group::new(group.delimiter, children);
        made.set_span(group.span);
        let made = TokenTree::Group(made);
        if group.slot != 0 {
            keep_in_slot(&mut self.slots, group.slot, &made, self.records)?;
        }
        self.stack.push(made);
        Ok(())
    }
}

/// The fields only made leaves use, or'ed: zero on every other record.
#[inline(always)]
fn leaf_fields(record: &Record) -> u32 {
    (record.ch | record.pad) as u32 | record.span | record.text_or_open | record.size_or_close
}

/// An `original` or `opaque` record: its handle, which names a kept tree.
#[inline(always)]
fn check_handle_record(record: &Record, kept: usize) -> Result<usize, &'static str> {
    let handle = record.handle as usize;
    if leaf_fields(record) != 0 || record.sub > 1 || handle >= kept {
        return Err("bad handle record");
    }
    Ok(handle)
}

/// A `repeat` record: the index of the slot it names, among those filled.
#[inline(always)]
fn check_repeat(record: &Record, slots: usize) -> Result<usize, &'static str> {
    let slot = (record.handle as usize).wrapping_sub(1);
    if leaf_fields(record) != 0 || record.sub != 0 || slot >= slots {
        return Err("repeat of a slot not filled");
    }
    Ok(slot)
}

fn check_group_begin(record: &Record, spans: &[Span]) -> Result<(Delimiter, Span), &'static str> {
    let unused = (record.ch | record.pad) as u32 | record.text_or_open | record.size_or_close;
    match (delimiter_of(record.sub), span_of(spans, record.span)) {
        (Some(delimiter), Some(span)) if unused == 0 => Ok((delimiter, span)),
        _ => Err("bad group"),
    }
}

fn check_group_end(record: &Record) -> Result<(), &'static str> {
    if leaf_fields(record) | record.handle | record.sub as u32 != 0 {
        return Err("unmatched group end");
    }
    Ok(())
}

fn fault(what: &str, at: usize) -> String {
    format!("{} (record {})", what, at)
}

/// The span a core span id stands for: the host's own, or one resolved at
/// the macro's site but located at the host's.
fn span_of(spans: &[Span], id: u32) -> Option<Span> {
    let span = *spans.get((id & !MACRO_SITE) as usize)?;
    if id & MACRO_SITE == 0 {
        return Some(span);
    }
    Some(Span::mixed_site().located_at(span))
}

/// An identifier, punctuation or literal the core made.
fn made_token(spans: &[Span], reader: &Reader, record: &Record) -> Result<TokenTree, String> {
    let span = span_of(spans, record.span).ok_or("bad span id")?;
    match record.kind {
        wire::IDENT if record.only_uses(SUB | HANDLE | SPAN | TEXT_OR_SPANS) && record.sub <= 1 => {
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
            if record.only_uses(SUB | HANDLE | SPAN | TEXT_OR_SPANS)
                && record.sub < wire::UNRECOGNISED =>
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
) -> Result<(), String> {
    let index = match (slot as usize).checked_sub(1) {
        None => return Ok(()),
        Some(index) if index < records => index,
        Some(_) => return Err("slot out of range".to_string()),
    };
    if slots.len() <= index {
        slots.resize(index + 1, None);
    }
    match &slots[index] {
        None => {
            slots[index] = Some(ManuallyDrop::new(tree.clone()));
            Ok(())
        }
        Some(_) => Err("slot filled twice".to_string()),
    }
}

fn delimiter_of(code: u8) -> Option<Delimiter> {
    match code {
        wire::PARENTHESIS => Some(Delimiter::Parenthesis),
        wire::BRACKET => Some(Delimiter::Bracket),
        wire::BRACE => Some(Delimiter::Brace),
        wire::INVISIBLE => Some(Delimiter::None),
        _ => None,
    }
}

fn is_punct_char(c: u8) -> bool {
    wire::PUNCT_CHARS.contains(&c)
}
