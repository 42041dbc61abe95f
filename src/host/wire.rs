//! The adapter's half of the wire format (wire.h): it writes host-to-core
//! messages and reads core-to-host ones.
//!
//! Cargo builds proc macros without optimisation unless the user asks, so
//! this code runs unoptimised for most users: records are copied whole
//! rather than field by field, and the small helpers are inlined by hand.

use std::borrow::Cow;
use std::fmt::{self, Write as _};
use std::ptr;

// The numbers below mirror the core's headers; the tests in core_tables.rs
// read those headers and fail when the two disagree.

/// Record kinds (wire.h's `RecordKind`).
pub const IDENT: u8 = 1;
pub const PUNCT: u8 = 2;
pub const LITERAL: u8 = 3;
pub const GROUP: u8 = 4;
pub const OPAQUE: u8 = 5;
pub const ORIGINAL: u8 = 6;
pub const GROUP_BEGIN: u8 = 7;
pub const GROUP_END: u8 = 8;
pub const REPEAT: u8 = 9;

/// A record's `sub` by kind: the core's `Spacing`, `Delimiter` and
/// `LiteralKind` numbers (tokens/token.h).
pub const ALONE: u8 = 0;
pub const JOINT: u8 = 1;
pub const PARENTHESIS: u8 = 0;
pub const BRACKET: u8 = 1;
pub const BRACE: u8 = 2;
/// The invisible delimiter (the core's `Delimiter::none`).
pub const INVISIBLE: u8 = 3;
/// Literal kinds are 0 to `LITERAL_KINDS - 1`. The last, `UNRECOGNISED`,
/// stands for a form the core does not read; the core never makes one.
pub const LITERAL_KINDS: u8 = 11;
pub const UNRECOGNISED: u8 = LITERAL_KINDS - 1;

/// The characters a punctuation record may carry (base/token_spelling.h).
pub const PUNCT_CHARS: &[u8] = b"=<>!~+-*/%^&|@.,;:#$?'";

pub const HEADER_SIZE: usize = 8;
pub const RECORD_SIZE: usize = 20;

/// Masks of the fields a record kind uses; the others must be zero.
/// A core span id with this bit set is the host's id without it, resolved
/// at the macro's site (`Span::mixed_site`), so its paths read as this
/// crate's edition reads them. Host ids stay below it.
pub const MACRO_SITE: u32 = 1 << 31;

pub const SUB: u8 = 1;
pub const CH: u8 = 2;
pub const HANDLE: u8 = 4;
pub const SPAN: u8 = 8;
pub const TEXT_OR_SPANS: u8 = 16;

/// One record, laid out as on the wire (in the host's byte order once read).
/// Which fields mean something depends on `kind`.
#[repr(C)]
#[derive(Clone, Copy, Default)]
pub struct Record {
    pub kind: u8,
    pub sub: u8,
    pub ch: u8,
    pub pad: u8,
    pub handle: u32,
    pub span: u32,
    /// A text's offset and size (ident, literal), or a host group's open and
    /// close spans.
    pub text_or_open: u32,
    pub size_or_close: u32,
}

const _: () = assert!(std::mem::size_of::<Record>() == RECORD_SIZE);

impl Record {
    /// Whether every field outside `uses` is zero.
    #[inline(always)]
    pub fn only_uses(&self, uses: u8) -> bool {
        let set = ((self.sub != 0) as u8 * SUB)
            | ((self.ch != 0) as u8 * CH)
            | ((self.handle != 0) as u8 * HANDLE)
            | ((self.span != 0) as u8 * SPAN)
            | ((self.text_or_open != 0 || self.size_or_close != 0) as u8 * TEXT_OR_SPANS);
        self.pad == 0 && set & !uses == 0
    }

    /// The record with its numbers swapped between the host's byte order and
    /// the wire's little-endian one (the same record on most hosts).
    #[inline(always)]
    fn swapped(mut self) -> Record {
        if cfg!(target_endian = "big") {
            self.handle = self.handle.swap_bytes();
            self.span = self.span.swap_bytes();
            self.text_or_open = self.text_or_open.swap_bytes();
            self.size_or_close = self.size_or_close.swap_bytes();
        }
        self
    }
}

#[derive(Default)]
pub struct Writer {
    records: Vec<Record>,
    text: Vec<u8>,
}

impl Writer {
    #[inline(always)]
    pub fn add(&mut self, record: Record) {
        self.records.push(record.swapped());
    }

    /// Writes `value`'s text and returns a record whose text fields point at
    /// it. Offsets are not checked here: `finish_into` checks that the
    /// whole text fits.
    pub fn add_display(&mut self, value: &dyn fmt::Display) -> Record {
        let start = self.text.len();
        // Writing into memory cannot fail.
        let _ = write!(TextSink(&mut self.text), "{}", value);
        Record {
            text_or_open: start as u32,
            size_or_close: (self.text.len() - start) as u32,
            ..Record::default()
        }
    }

    pub fn text_bytes(&self) -> &[u8] {
        &self.text
    }

    /// Writes the message into `out` (replacing what it held) and leaves
    /// the writer empty, its buffers kept for the next message.
    ///
    /// Written with three copies into memory reserved once: a group load
    /// answers with a message of its own, and at opt-level 0 each
    /// `extend_from_slice` is a chain of calls.
    pub fn finish_into(&mut self, out: &mut Vec<u8>) {
        let mut header = [0u8; HEADER_SIZE];
        header[..4].copy_from_slice(&to_u32(self.records.len()).to_le_bytes());
        header[4..].copy_from_slice(&to_u32(self.text.len()).to_le_bytes());
        let records_size = self.records.len() * RECORD_SIZE;
        let size = HEADER_SIZE + records_size + self.text.len();
        out.clear();
        out.reserve(size);
        // `reserve` made room for `size` bytes, which the three copies fill
        // exactly; `Record` is plain bytes with no padding, already in wire
        // order; none of the sources overlaps `out`.
        unsafe {
            let at = out.as_mut_ptr();
            ptr::copy_nonoverlapping(header.as_ptr(), at, HEADER_SIZE);
            ptr::copy_nonoverlapping(
                self.records.as_ptr() as *const u8,
                at.add(HEADER_SIZE),
                records_size,
            );
            ptr::copy_nonoverlapping(
                self.text.as_ptr(),
                at.add(HEADER_SIZE + records_size),
                self.text.len(),
            );
            out.set_len(size);
        }
        self.records.clear();
        self.text.clear();
    }
}

/// Appends formatted text to a message's text: a shorter path than
/// `String`'s writer, which costs at opt-level 0 for every token.
struct TextSink<'a>(&'a mut Vec<u8>);

impl fmt::Write for TextSink<'_> {
    fn write_str(&mut self, text: &str) -> fmt::Result {
        let bytes = &mut *self.0;
        let len = bytes.len();
        bytes.reserve(text.len());
        // `reserve` made room for `text` past the initialised bytes, and a
        // str never overlaps the buffer it is copied into.
        unsafe {
            ptr::copy_nonoverlapping(text.as_ptr(), bytes.as_mut_ptr().add(len), text.len());
            bytes.set_len(len + text.len());
        }
        Ok(())
    }
}

fn to_u32(value: usize) -> u32 {
    u32::try_from(value).expect("lunvek: token stream too large")
}

/// A message whose length agrees with its header, its records read in place
/// where the host's order and the message's alignment allow, else copied
/// out into host order.
pub struct Reader<'a> {
    pub records: Cow<'a, [Record]>,
    text: &'a [u8],
}

impl<'a> Reader<'a> {
    pub fn open(bytes: &'a [u8]) -> Result<Self, String> {
        if bytes.len() < HEADER_SIZE {
            return Err("truncated header".to_string());
        }
        let count = get_u32(&bytes[0..4]);
        let text_size = get_u32(&bytes[4..8]);
        let expected =
            HEADER_SIZE as u64 + u64::from(count) * RECORD_SIZE as u64 + u64::from(text_size);
        if expected != bytes.len() as u64 {
            return Err(format!("length {} does not match its header", bytes.len()));
        }
        let count = count as usize;
        // The length check above puts `count` whole records after the
        // header; `Record` takes any bit pattern.
        let start = unsafe { bytes.as_ptr().add(HEADER_SIZE) };
        let aligned = start as usize % std::mem::align_of::<Record>() == 0;
        let records = if aligned && cfg!(target_endian = "little") {
            Cow::Borrowed(unsafe { std::slice::from_raw_parts(start as *const Record, count) })
        } else {
            let mut records: Vec<Record> = Vec::with_capacity(count);
            unsafe {
                ptr::copy_nonoverlapping(
                    start,
                    records.as_mut_ptr() as *mut u8,
                    count * RECORD_SIZE,
                );
                records.set_len(count);
            }
            for record in records.iter_mut() {
                *record = record.swapped();
            }
            Cow::Owned(records)
        };
        Ok(Reader {
            records,
            text: &bytes[HEADER_SIZE + count * RECORD_SIZE..],
        })
    }

    /// The text the record's text fields point at.
    pub fn text(&self, record: &Record) -> Result<&'a str, String> {
        let (start, len) = (record.text_or_open as usize, record.size_or_close as usize);
        let bytes = self
            .text
            .get(start..)
            .and_then(|rest| rest.get(..len))
            .ok_or_else(|| "text out of bounds".to_string())?;
        std::str::from_utf8(bytes).map_err(|_| "text is not UTF-8".to_string())
    }
}

fn get_u32(bytes: &[u8]) -> u32 {
    u32::from_le_bytes([bytes[0], bytes[1], bytes[2], bytes[3]])
}
