//! Job slots from cargo's jobserver, so that the core's compiles take only
//! the slots cargo has free instead of one compiler per job it was given.
//!
//! Cargo runs a build script in one slot and says in `CARGO_MAKEFLAGS` where
//! the others are: on Unix a pipe (`--jobserver-auth=R,W`, two inherited
//! descriptors) or a named pipe (`--jobserver-auth=fifo:PATH`), each byte in
//! it one free slot. Reading a byte takes a slot, writing it back returns
//! it. The standard library cannot read without blocking, so each wanted
//! slot is waited for by a thread of its own for a moment; a byte that
//! arrives after that is written back at once. Where there is no jobserver
//! that this reads (Windows' semaphores among them) every job cargo granted
//! counts as free, as before.

use std::fs::File;
use std::io::{Read, Write};
use std::mem::ManuallyDrop;
use std::sync::atomic::{AtomicBool, Ordering};
use std::sync::mpsc;
use std::sync::{Arc, Mutex};
use std::thread;
use std::time::{Duration, Instant};

/// How long the free slots are waited for: long enough for a byte that is
/// in the pipe already, short against a compile of the core.
const WAIT: Duration = Duration::from_millis(20);

/// The slots taken besides the build script's own; they go back to cargo
/// when this is dropped.
pub struct Slots {
    pipe: Option<Arc<Pipe>>,
    tokens: Vec<u8>,
    /// Set once the wait is over: a reader that gets a byte later returns it.
    closed: Arc<AtomicBool>,
}

impl Slots {
    /// How many compilers may run at once: the build script's own slot and
    /// the free ones taken, at most `wanted`.
    pub fn count(&self) -> usize {
        1 + self.tokens.len()
    }
}

impl Drop for Slots {
    fn drop(&mut self) {
        self.closed.store(true, Ordering::SeqCst);
        if let Some(pipe) = &self.pipe {
            for token in self.tokens.drain(..) {
                pipe.give_back(token);
            }
        }
    }
}

/// Takes up to `wanted - 1` free slots besides the build script's own, or
/// grants all `wanted` where there is no jobserver to ask.
pub fn take(wanted: usize) -> Slots {
    let closed = Arc::new(AtomicBool::new(false));
    let pipe = match std::env::var("CARGO_MAKEFLAGS")
        .ok()
        .and_then(|flags| Pipe::open(&flags))
    {
        Some(pipe) => Arc::new(pipe),
        None => {
            return Slots {
                pipe: None,
                tokens: vec![0; wanted.saturating_sub(1)],
                closed,
            }
        }
    };
    let (sender, receiver) = mpsc::channel();
    for _ in 1..wanted {
        let pipe = Arc::clone(&pipe);
        let closed = Arc::clone(&closed);
        let sender = sender.clone();
        thread::spawn(move || {
            if let Some(token) = pipe.take() {
                // The lock orders this against the end of the wait: a byte
                // is either handed over before it or given back here.
                let late = pipe.lock.lock().map(|_| closed.load(Ordering::SeqCst));
                if late.unwrap_or(true) || sender.send(token).is_err() {
                    pipe.give_back(token);
                }
            }
        });
    }
    drop(sender);
    let mut tokens = Vec::new();
    let deadline = Instant::now() + WAIT;
    while tokens.len() + 1 < wanted {
        let left = deadline.saturating_duration_since(Instant::now());
        match receiver.recv_timeout(left) {
            Ok(token) => tokens.push(token),
            Err(_) => break,
        }
    }
    {
        let _guard = pipe.lock.lock();
        closed.store(true, Ordering::SeqCst);
        // Bytes sent while the last receive timed out.
        while let Ok(token) = receiver.try_recv() {
            tokens.push(token);
        }
    }
    Slots {
        pipe: Some(pipe),
        tokens,
        closed,
    }
}

struct Pipe {
    read: ManuallyDrop<File>,
    write: ManuallyDrop<File>,
    lock: Mutex<()>,
}

impl Pipe {
    /// The jobserver that `flags` names, if it is one this reads.
    fn open(flags: &str) -> Option<Pipe> {
        let auth = flags
            .split_whitespace()
            .filter_map(|flag| {
                flag.strip_prefix("--jobserver-auth=")
                    .or_else(|| flag.strip_prefix("--jobserver-fds="))
            })
            .next_back()?;
        open_auth(auth)
    }

    fn take(&self) -> Option<u8> {
        let mut byte = [0u8];
        loop {
            match (&*self.read).read(&mut byte) {
                Ok(1) => return Some(byte[0]),
                Ok(_) => return None,
                Err(err) if err.kind() == std::io::ErrorKind::Interrupted => continue,
                Err(_) => return None,
            }
        }
    }

    fn give_back(&self, token: u8) {
        loop {
            match (&*self.write).write(&[token]) {
                Err(err) if err.kind() == std::io::ErrorKind::Interrupted => continue,
                _ => return,
            }
        }
    }
}

#[cfg(unix)]
fn open_auth(auth: &str) -> Option<Pipe> {
    use std::os::unix::fs::FileTypeExt;
    use std::os::unix::io::FromRawFd;

    let pipe = |read: File, write: File| Pipe {
        read: ManuallyDrop::new(read),
        write: ManuallyDrop::new(write),
        lock: Mutex::new(()),
    };
    if let Some(path) = auth.strip_prefix("fifo:") {
        let read = File::options().read(true).write(true).open(path).ok()?;
        let write = read.try_clone().ok()?;
        return Some(pipe(read, write));
    }
    let (read, write) = auth.split_once(',')?;
    let (read, write): (i32, i32) = (read.parse().ok()?, write.parse().ok()?);
    if read < 0 || write < 0 {
        return None;
    }
    // The descriptors are cargo's, inherited: they are never closed here
    // (`ManuallyDrop`), and used only if both really are pipes.
    // SAFETY: the files only borrow the descriptors; nothing closes them.
    let files = unsafe { (File::from_raw_fd(read), File::from_raw_fd(write)) };
    let is_pipe = |file: &File| {
        file.metadata()
            .map_or(false, |meta| meta.file_type().is_fifo())
    };
    if is_pipe(&files.0) && is_pipe(&files.1) {
        Some(pipe(files.0, files.1))
    } else {
        std::mem::forget(files);
        None
    }
}

#[cfg(not(unix))]
fn open_auth(_auth: &str) -> Option<Pipe> {
    None
}
