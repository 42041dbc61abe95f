//! The adapter between proc_macro and the core. A call sends the two streams
//! one level deep, every group as a handle; the core fetches the contents of
//! the groups it opens through a callback, and returns its output as records
//! that name the host's own tokens wherever it kept them.

#[cfg(test)]
mod core_tables;
mod ffi;
mod input;
mod output;
mod search;
mod wire;

use input::{block_opening, Load, Opening};
use proc_macro::{Span, TokenStream, TokenTree};
use std::any::Any;
use std::ffi::c_void;
use std::mem::ManuallyDrop;
use std::os::raw::c_int;
use std::panic::{self, AssertUnwindSafe};
use std::ptr;

/// How the core begins the message of a call that broke down inside it.
const INTERNAL_ERROR: &str = "lunvek internal error: ";

/// The macros in registration order.
#[derive(Clone, Copy)]
pub enum MacroId {
    UnsafeTargetFeature = 0,
    UnsafeTargetFeatureSpecialize = 1,
}

/// What a handle stands for: one input tree; the rest of a block past its
/// leading inner attributes: the trees read ahead, then the ones not read
/// yet (read when the core first hands the run back); the whole contents of
/// a block seen to open with no inner attribute, not read at all; `Taken`
/// once the core has used it for the last time.
///
/// A kept tree is never dropped here: dropping a group costs a round trip to
/// the compiler, which frees every handle of the call when the call ends
/// anyway. A tree holds no memory on this side of the bridge.
enum Kept {
    Tree(ManuallyDrop<TokenTree>),
    /// Boxed: rare, and it would triple the size of every other handle.
    Run(Box<(Vec<TokenTree>, proc_macro::token_stream::IntoIter)>),
    Contents(ManuallyDrop<TokenStream>),
    Taken,
}

/// Everything one call hands out to the core and must keep until it returns.
struct Session {
    /// Span ids index this; id 0 is the call site.
    spans: Vec<Span>,
    /// Handles index this.
    kept: Vec<Kept>,
    /// The loader's last answer, which the core reads before it asks again.
    answer: Vec<u8>,
    /// Scratch space for writing messages, kept between them.
    writer: wire::Writer,
    /// A panic caught in the loader, resumed once the core has returned.
    panic: Option<Box<dyn Any + Send>>,
}

/// Runs one macro call through the core. A call the core ends abnormally
/// panics with exactly its message, which the compiler shows.
pub fn call(macro_id: MacroId, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut session = Session {
        spans: vec![Span::call_site()],
        kept: Vec::new(),
        answer: Vec::new(),
        writer: wire::Writer::default(),
        panic: None,
    };
    let args = session.encode(args, Load::Full);
    let item = session.encode(item, Load::Full);
    let mut out = ffi::Buffer {
        data: ptr::null_mut(),
        len: 0,
    };
    // The core reads the two messages and calls `load_group` back with the
    // session only until it returns.
    let status = unsafe {
        ffi::lunvek_call(
            macro_id as u32,
            args.as_ptr(),
            args.len(),
            item.as_ptr(),
            item.len(),
            &mut session as *mut Session as *mut c_void,
            load_group,
            &mut out,
        )
    };
    let answer = ffi::Answer(out);
    if let Some(payload) = session.panic.take() {
        panic::resume_unwind(payload);
    }
    if status != ffi::LUNVEK_OK {
        let message = String::from_utf8_lossy(answer.bytes()).into_owned();
        if message.is_empty() {
            panic::resume_unwind(Box::new(()));
        }
        panic!("{}", message);
    }
    match session.decode(answer.bytes()) {
        Ok(stream) => stream,
        Err(why) => panic!("{}malformed output: {}", INTERNAL_ERROR, why),
    }
}

/// The loader the core calls for a group's contents. A panic here must not
/// unwind into C++: it is kept and resumed after the call.
extern "C" fn load_group(
    context: *mut c_void,
    handle: u32,
    mode: u32,
    data: *mut *const u8,
    len: *mut usize,
) -> c_int {
    // `context` is the session `call` handed the core, alive and otherwise
    // untouched while the core runs.
    let session = unsafe { &mut *(context as *mut Session) };
    let answer = AssertUnwindSafe(|| {
        let bytes = session.answer(handle, mode)?;
        Some((bytes.as_ptr(), bytes.len()))
    });
    match panic::catch_unwind(answer) {
        Ok(Some((bytes, bytes_len))) => {
            // The core passes pointers to its two out-parameters.
            unsafe {
                *data = bytes;
                *len = bytes_len;
            }
            0
        }
        Ok(None) => 1,
        Err(payload) => {
            session.panic = Some(payload);
            1
        }
    }
}

impl Session {
    /// The contents of the group under `handle` (or what the search of
    /// `mode` found in it) as a message that lives until the next answer,
    /// or nothing when the handle names no group.
    fn answer(&mut self, handle: u32, mode: u32) -> Option<&[u8]> {
        let group = match self.kept.get(handle as usize) {
            Some(Kept::Tree(tree)) => match &**tree {
                TokenTree::Group(group) => group,
                _ => return None,
            },
            _ => return None,
        };
        let load = match mode {
            ffi::LUNVEK_LOAD_PREFIX => Load::Prefix,
            ffi::LUNVEK_LOAD_FULL => Load::Full,
            ffi::LUNVEK_FIND_SELF_PATHS => {
                let found = search::self_paths(group).into_iter().map(TokenTree::Ident);
                let mut answer = std::mem::take(&mut self.answer);
                self.encode_trees_into(found.collect(), &mut answer);
                self.answer = answer;
                return Some(&self.answer);
            }
            _ => return None,
        };
        // Reading a body's trees from the compiler costs far more than
        // reading its text, which usually shows it needs none of them.
        let (stream, load) = match load {
            Load::Prefix => {
                let (opening, printed) = block_opening(group);
                if let Opening::Empty = opening {
                    // Freed with the call's other handles.
                    std::mem::forget(printed);
                    (TokenStream::new(), Load::Full)
                } else {
                    let stream = match printed {
                        Some(stream) => stream,
                        None => group.stream(),
                    };
                    match opening {
                        Opening::Statement => (stream, Load::Unread),
                        _ => (stream, Load::Prefix),
                    }
                }
            }
            _ => (group.stream(), load),
        };
        // Every answer reuses one buffer: the core reads each answer before
        // it asks again.
        let mut answer = std::mem::take(&mut self.answer);
        self.encode_into(stream, load, &mut answer);
        self.answer = answer;
        Some(&self.answer)
    }
}
