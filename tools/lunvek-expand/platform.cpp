/*
 * Provides environment lookup, program search, child processes and terminal set-up twice, once
 * over the Win32 API and once over POSIX calls; `_WIN32` picks the half that is compiled. The
 * Windows half widens text for the system calls and narrows what comes back, so callers only meet
 * UTF-8. Both versions of `run_child` take the same path: write the input to a temporary file,
 * rewind it, start the child with three such files as its standard streams, wait, then read both
 * outputs from their start. Parent and child share one position per file, so each hand-over needs
 * a rewind.
 */
#include "platform.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// Older headers lack the console mode of Windows 10 that reads escapes.
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

#include "windows_conventions.h"
#else
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>

namespace lunvek {

#ifdef _WIN32

namespace {

// Windows speaks UTF-16; the rest of the program, UTF-8.
std::wstring widen(std::string_view text) {
  std::wstring wide;
  // The conversion call treats a length of zero as an error, so empty text never reaches it.
  if (text.empty()) return wide;
  // The first call has no buffer and only measures. As the length is passed explicitly, no
  // terminating null is counted: "é" is two bytes in and gives a size of 1.
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return wide;
  wide.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      wide.data(), size);
  return wide;
}

std::string narrow(std::wstring_view wide) {
  std::string text;
  if (wide.empty()) return text;
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                 static_cast<int>(wide.size()), nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return text;
  text.resize(static_cast<std::size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                      text.data(), size, nullptr, nullptr);
  return text;
}

// An empty file that the child can inherit, removed once the last handle
// to it closes.
HANDLE temporary_file() {
  wchar_t folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  wchar_t name[MAX_PATH];
  // `GetTempFileNameW` with 0 picks an unused name and also creates the file, which keeps the name
  // taken until it is opened below.
  if (length == 0 || length > MAX_PATH ||
      GetTempFileNameW(folder, L"lvx", 0, name) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  // TRUE makes the handle inheritable; without it the value passed to the child would mean nothing
  // there.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE file = CreateFileW(
      name, GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
      nullptr);
  // With no open handle, nothing deletes on close, so the file made along with the name has to be
  // removed here.
  if (file == INVALID_HANDLE_VALUE) DeleteFileW(name);
  return file;
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // `WriteFile` takes a 32-bit count, so long input goes in pieces of at most 1 GiB: 2.5 GiB
    // takes full writes of 1, 1 and 0.5 GiB.
    DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30)
                                            : static_cast<DWORD>(bytes.size());
    DWORD wrote = 0;
    // A write that succeeds with no bytes counts as failure, since the loop would otherwise never
    // advance.
    if (!WriteFile(file, bytes.data(), chunk, &wrote, nullptr) || wrote == 0) {
      return false;
    }
    bytes.remove_prefix(wrote);
  }
  return true;
}

bool to_start(HANDLE file) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) != 0;
}

// Rewinds first, because the child's writes through the inherited handle leave the shared position
// at the end of its output.
std::string read_all(HANDLE file) {
  std::string text;
  if (!to_start(file)) return text;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    text.append(chunk, got);
  }
  return text;
}

// The first console whose mode was changed, with its earlier mode; the invalid value means none
// has been changed yet, which also keeps the exit handler from being registered twice.
HANDLE coloured_console = INVALID_HANDLE_VALUE;
DWORD console_mode_before = 0;

void restore_console_mode() {
  SetConsoleMode(coloured_console, console_mode_before);
}

}  // namespace

std::optional<std::string> environment_variable(const char* name) {
  std::wstring wide_name = widen(name);
  std::wstring value(256, L'\0');
  // The call returns the length without the null when the value fits, but the size with it when it
  // does not. A value of 300 characters first gives 301, the buffer grows to 301, and the second
  // call gives 300, which is less. Looping also covers a value that grows between two calls.
  while (true) {
    DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                           static_cast<DWORD>(value.size()));
    if (length == 0) return std::nullopt;
    if (length < value.size()) {
      value.resize(length);
      return narrow(value);
    }
    value.resize(length);  // the size it needs, with the terminating null
  }
}

std::optional<std::string> find_on_path(std::string_view name) {
  std::optional<std::string> path = environment_variable("PATH");
  if (!path) return std::nullopt;
  std::wstring file = widen(name) + L".exe";
  for (const std::string& entry : windows_path_folders(*path)) {
    std::wstring folder = widen(entry);
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    std::wstring candidate = folder + file;
    DWORD attributes = GetFileAttributesW(candidate.c_str());
    // A folder that happens to be named like the program is passed over.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return narrow(candidate);
    }
  }
  return std::nullopt;
}

ChildRun run_child(const std::vector<std::string>& command,
                   std::string_view input) {
  ChildRun run;
  HANDLE files[3] = {temporary_file(), temporary_file(), temporary_file()};
  auto close_all = [&] {
    for (HANDLE file : files) {
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
  };
  bool ready = true;
  for (HANDLE file : files) ready = ready && file != INVALID_HANDLE_VALUE;
  if (!ready || !write_all(files[0], input) || !to_start(files[0])) {
    close_all();
    run.reason = "cannot create a temporary file";
    return run;
  }
  std::fflush(stdout);
  std::fflush(stderr);

  // `CreateProcessW` may write into the command line, so it needs a mutable buffer of its own.
  std::wstring line = widen(windows_command_line(command));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The three handles below are ignored without this flag, and reach the child only because
  // `CreateProcessW` is told to inherit handles.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = files[0];
  startup.hStdOutput = files[1];
  startup.hStdError = files[2];
  PROCESS_INFORMATION child{};
  // With no program named apart, Windows finds the first word of the line
  // as its shell does, adding `.exe`.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &child)) {
    close_all();
    run.reason = "cannot run " + command[0];
    return run;
  }
  CloseHandle(child.hThread);
  DWORD status = 1;
  // The exit code is read only after the wait succeeds; a process still running would report a
  // placeholder instead of its status.
  bool waited =
      WaitForSingleObject(child.hProcess, INFINITE) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hProcess);
  if (!waited) {
    close_all();
    run.reason = "lost track of " + command[0];
    return run;
  }
  // A non-zero exit still counts as having run, so the caller finds the explanation in `errors`,
  // not in `reason`.
  run.ran = true;
  run.succeeded = status == 0;
  run.output = read_all(files[1]);
  run.errors = read_all(files[2]);
  close_all();
  return run;
}

bool colour_terminal(std::FILE* file) {
  int descriptor = _fileno(file);
  if (descriptor < 0 || !_isatty(descriptor)) return false;
  // `_isatty` holds for every character device, NUL among them; only a
  // console has a mode.
  HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
    return false;
  }
  // Nothing is changed here, so there is nothing to restore. A second stream on the same console
  // ends here once the first has turned the mode on.
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  // Consoles before Windows 10 refuse the mode, and print escapes as text.
  if (!SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return false;
  }
  if (coloured_console == INVALID_HANDLE_VALUE) {
    coloured_console = console;
    console_mode_before = mode;
    std::atexit(restore_console_mode);
  }
  return true;
}

void binary_standard_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

#else  // POSIX

namespace {

std::string read_all(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    text.append(chunk, got);
  }
  return text;
}

}  // namespace

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset, matching the Windows version, where both give length 0.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view dirs(path);
  while (true) {
    // An empty entry means the current directory: "/usr/bin::/opt" tries "/usr/bin/NAME", "./NAME"
    // and "/opt/NAME". The last entry has no colon after it, which ends the loop.
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string candidate =
        std::string(dir.empty() ? "." : dir) + "/" + std::string(name);
    struct stat info;
    // Directories can carry the execute bit too, so `access` alone would accept them.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

ChildRun run_child(const std::vector<std::string>& command,
                   std::string_view input) {
  ChildRun run;
  std::FILE* files[3] = {std::tmpfile(), std::tmpfile(), std::tmpfile()};
  auto close_all = [&] {
    for (std::FILE* file : files) {
      if (file) std::fclose(file);
    }
  };
  // The flush matters: the child reads the descriptor and would not see bytes still held in this
  // process's stdio buffer.
  if (!files[0] || !files[1] || !files[2] ||
      std::fwrite(input.data(), 1, input.size(), files[0]) != input.size() ||
      std::fflush(files[0]) != 0) {
    close_all();
    run.reason = "cannot create a temporary file";
    return run;
  }
  std::rewind(files[0]);
  // The pointers borrow from `command`, which must outlive the call and name at least the program;
  // `execvp` needs the null at the end.
  std::vector<const char*> argv;
  for (const std::string& argument : command) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // `fork` copies unwritten stdio buffers, so they are emptied first lest the same text exist in
  // both processes.
  std::fflush(stdout);
  std::fflush(stderr);

  pid_t child = fork();
  if (child < 0) {
    close_all();
    run.reason = "cannot start a process";
    return run;
  }
  if (child == 0) {
    dup2(fileno(files[0]), STDIN_FILENO);
    dup2(fileno(files[1]), STDOUT_FILENO);
    dup2(fileno(files[2]), STDERR_FILENO);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    // Reached only when `execvp` fails. Standard error is already the third file, so the parent
    // gets this text in `errors` with `ran` true and `succeeded` false, whereas Windows reports a
    // failed start through `reason`. `_exit` skips the exit handlers inherited from the parent.
    std::fprintf(stderr, "cannot run %s\n", argv[0]);
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so only other errors give up.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      close_all();
      run.reason = "lost track of " + command[0];
      return run;
    }
  }
  run.ran = true;
  // A child killed by a signal has no exit status and counts as failed.
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.output = read_all(files[1]);
  run.errors = read_all(files[2]);
  close_all();
  return run;
}

bool colour_terminal(std::FILE* file) { return isatty(fileno(file)) != 0; }

void binary_standard_streams() {}

#endif

}  // namespace lunvek
