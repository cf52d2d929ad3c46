/*
 * Starts a program as a child process, catches its standard output and error in files, and gathers
 * how it ended into a Result. The constructor opens the capture files and launches the child;
 * wait() sees it to its end, through the debug loop if a first-breakpoint callback was given, and
 * then reads the files back. A failed launch is reported as a test failure and leaves process_
 * zeroed, which wait() and the destructor take to mean that there is no child. With a callback,
 * wait() must be called on the thread that built the Child, since Windows delivers debug events
 * only to the thread that created the process.
 */
#include "child_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace windows_test {

namespace {

// The TRUE in the security attributes lets the child inherit the handle; without it the handle
// value passed in STARTUPINFO would mean nothing there. Returns INVALID_HANDLE_VALUE on failure.
HANDLE inheritable(const std::string& name, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Deletes a folder and everything in it.
void remove_tree(const std::string& dir) {
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA((dir + "/*").c_str(), &entry);
    // A folder that does not exist gives no search handle, and the removal below then fails
    // without harm.
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // Following these two would recurse into the same folder for ever or climb into its
            // parent.
            if (name == "." || name == "..") {
                continue;
            }
            const std::string path = dir + "/" + name;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                remove_tree(path);
            } else {
                // DeleteFile refuses a read-only file, so the attributes are reset first.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &entry) != FALSE);
        // Closed before the removal, since an open search can keep the folder from going away.
        FindClose(find);
    }
    RemoveDirectoryA(dir.c_str());
}

// The debug loop of a debuggee, up to its end; returns its exit status.
DWORD debug_to_exit(const std::function<void()>& at_first_breakpoint) {
    bool stopped_once = false;
    for (;;) {
        DEBUG_EVENT event{};
        // The 10 s limit is for each event, not for the whole run.
        if (WaitForDebugEvent(&event, 10000) == FALSE) {
            ADD_FAILURE() << "the debuggee sent no event for 10 s";
            return 0xFFFFFFFF;
        }
        DWORD go_on = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                // The file handles that come with the process and DLL events belong to the
                // debugger and have to be closed here.
                CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXCEPTION_DEBUG_EVENT:
                // The first breakpoint is the loader's own. Later ones are just continued.
                if (event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT &&
                    !stopped_once) {
                    stopped_once = true;
                    at_first_breakpoint();
                } else if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    // Passes the exception on to the program's own handlers. DBG_CONTINUE would
                    // mark it as dealt with, and the run-time under test would never see its trap.
                    go_on = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case EXIT_PROCESS_DEBUG_EVENT: {
                const DWORD status = event.u.ExitProcess.dwExitCode;
                // The debuggee stays held at its exit event until this is continued.
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                return status;
            }
            default:
                break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, go_on);
    }
}

std::atomic<unsigned> children{0};

}  // namespace

Child::Child(const Launch& launch) : launch_(launch) {
    // The process id and the counter give each Child a folder of its own. This matters because
    // scratch_dir empties a folder that already exists, which would wipe another child's captures.
    const std::string capture = scratch_dir("capture-" + std::to_string(GetCurrentProcessId()) + "-" +
                                            std::to_string(children.fetch_add(1)));
    out_name_ = capture + "/out";
    err_name_ = capture + "/err";

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Set even when the three handles stay null, so that the child is given none.
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    HANDLE err = nullptr;
    if (!launch.no_standard_handles) {
        in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
        // A named output must already exist, a pipe for example. The capture file is then not
        // made, and Result::out comes back empty.
        out = launch.stdout_name.empty() ? inheritable(out_name_, GENERIC_WRITE, CREATE_ALWAYS)
                                         : inheritable(launch.stdout_name, GENERIC_WRITE, OPEN_EXISTING);
        err = inheritable(err_name_, GENERIC_WRITE, CREATE_ALWAYS);
    }
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;

    std::string command = "\"" + launch.program + "\"";
    if (!launch.arguments.empty()) {
        command += " " + launch.arguments;
    }
    const DWORD flags = launch.at_first_breakpoint ? DEBUG_ONLY_THIS_PROCESS : 0;
    started_ = GetTickCount64();
    const BOOL made = CreateProcessA(launch.program.c_str(), command.data(), nullptr, nullptr, TRUE, flags,
                                     nullptr, launch.dir.c_str(), &startup, &process_);
    // Read before the CloseHandle calls, which could overwrite it.
    const DWORD why = GetLastError();
    // The child has its own copies by now. Keeping these open would, for instance, stop a pipe's
    // reader from seeing the end when the child exits.
    for (const HANDLE h : {in, out, err}) {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
    if (made == FALSE) {
        ADD_FAILURE() << "could not start " << launch.program << ": error " << why;
        process_ = {};
    }
}

Child::~Child() {
    if (process_.hProcess != nullptr && !waited_) {
        TerminateProcess(process_.hProcess, 0xFFFFFFFF);
        // TerminateProcess returns before the process is gone, so its end is awaited.
        WaitForSingleObject(process_.hProcess, 5000);
    }
    if (process_.hProcess != nullptr) {
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
}

Result Child::wait(DWORD timeout_ms) {
    Result result;
    if (process_.hProcess == nullptr) {
        return result;
    }
    waited_ = true;
    // A debuggee is held to the debug loop's limit per event; timeout_ms applies to the other
    // branch.
    if (launch_.at_first_breakpoint) {
        result.status = debug_to_exit(launch_.at_first_breakpoint);
        result.ended = true;
    } else {
        result.ended = WaitForSingleObject(process_.hProcess, timeout_ms) == WAIT_OBJECT_0;
        if (!result.ended) {
            TerminateProcess(process_.hProcess, 0xFFFFFFFF);
            // Without this wait the exit code could still read as STILL_ACTIVE instead of
            // 0xFFFFFFFF.
            WaitForSingleObject(process_.hProcess, 5000);
        }
        GetExitCodeProcess(process_.hProcess, &result.status);
    }
    result.seconds = static_cast<double>(GetTickCount64() - started_) / 1000.0;
    if (!launch_.no_standard_handles) {
        result.out = read_file(out_name_);
        result.err = read_file(err_name_);
    }
    return result;
}

Result run(const Launch& launch, DWORD timeout_ms) {
    Child child(launch);
    return child.wait(timeout_ms);
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string scratch_dir(const std::string& name) {
    const std::string root = GEN4_SCRATCH_DIR;
    CreateDirectoryA(root.c_str(), nullptr);
    std::string leaf = name;
    for (char& ch : leaf) {
        if (ch == '/' || ch == '\\') {
            ch = '_';  // a parameterised test's name
        }
    }
    const std::string dir = root + "/" + leaf;
    // Whatever an earlier run left under this name is deleted, so two users of one name must not
    // overlap.
    remove_tree(dir);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

}  // namespace windows_test
