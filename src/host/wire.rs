//! The adapter's half of the wire format (wire.h): it writes host-to-core
//! messages and reads core-to-host ones.

pub const IDENT: u8 = 1;
pub const PUNCT: u8 = 2;
pub const LITERAL: u8 = 3;
pub const GROUP: u8 = 4;
pub const OPAQUE: u8 = 5;
pub const ORIGINAL: u8 = 6;
pub const GROUP_BEGIN: u8 = 7;
pub const GROUP_END: u8 = 8;

const HEADER_SIZE: usize = 8;
const RECORD_SIZE: usize = 20;

/// Masks of the fields a record kind uses; the others must be zero.
pub const SUB: u8 = 1;
pub const CH: u8 = 2;
pub const HANDLE: u8 = 4;
pub const SPAN: u8 = 8;
pub const XY: u8 = 16;

/// One record, unpacked. Which fields mean something depends on `kind`.
#[derive(Default)]
pub struct Record {
    pub kind: u8,
    pub sub: u8,
    pub ch: u8,
    pub pad: u8,
    pub handle: u32,
    pub span: u32,
    pub x: u32,
    pub y: u32,
}

impl Record {
    /// Whether every field outside `uses` is zero.
    pub fn only_uses(&self, uses: u8) -> bool {
        let unused = |mask: u8, zero: bool| uses & mask != 0 || zero;
        self.pad == 0
            && unused(SUB, self.sub == 0)
            && unused(CH, self.ch == 0)
            && unused(HANDLE, self.handle == 0)
            && unused(SPAN, self.span == 0)
            && unused(XY, self.x == 0 && self.y == 0)
    }
}

#[derive(Default)]
pub struct Writer {
    records: Vec<u8>,
    text: Vec<u8>,
    count: u32,
}

impl Writer {
    pub fn add(&mut self, record: Record) {
        self.count = self.count.checked_add(1).expect("lunvek: too many tokens");
        self.records
            .extend_from_slice(&[record.kind, record.sub, record.ch, record.pad]);
        for value in &[record.handle, record.span, record.x, record.y] {
            self.records.extend_from_slice(&value.to_le_bytes());
        }
    }

    /// Adds a record whose x and y point at `text`.
    pub fn add_with_text(&mut self, mut record: Record, text: &str) {
        record.x = to_u32(self.text.len());
        record.y = to_u32(text.len());
        to_u32(self.text.len() + text.len());
        self.text.extend_from_slice(text.as_bytes());
        self.add(record);
    }

    pub fn finish(self) -> Vec<u8> {
        let mut out = Vec::with_capacity(HEADER_SIZE + self.records.len() + self.text.len());
        out.extend_from_slice(&self.count.to_le_bytes());
        out.extend_from_slice(&to_u32(self.text.len()).to_le_bytes());
        out.extend_from_slice(&self.records);
        out.extend_from_slice(&self.text);
        out
    }
}

fn to_u32(value: usize) -> u32 {
    u32::try_from(value).expect("lunvek: token stream too large")
}

/// A message whose length agrees with its header.
pub struct Reader<'a> {
    records: &'a [u8],
    text: &'a [u8],
    count: u32,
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
        let (records, text) = bytes[HEADER_SIZE..].split_at(count as usize * RECORD_SIZE);
        Ok(Reader {
            records,
            text,
            count,
        })
    }

    pub fn len(&self) -> u32 {
        self.count
    }

    pub fn record(&self, index: u32) -> Record {
        let at = &self.records[index as usize * RECORD_SIZE..][..RECORD_SIZE];
        Record {
            kind: at[0],
            sub: at[1],
            ch: at[2],
            pad: at[3],
            handle: get_u32(&at[4..8]),
            span: get_u32(&at[8..12]),
            x: get_u32(&at[12..16]),
            y: get_u32(&at[16..20]),
        }
    }

    /// The text the record's x and y point at.
    pub fn text(&self, record: &Record) -> Result<&'a str, String> {
        let (start, len) = (record.x as usize, record.y as usize);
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
