// The two names a program's fcntl calls take (fcntl, and fcntl64 where
// 64-bit file offsets are asked for), each handing the call to the
// including file's forward_fcntl(name, fd, cmd, argument), which that file
// declares before it includes this one. The argument of every command the
// programs give is one word, an int or a pointer, so it is taken as a
// pointer and handed on as it came.
#pragma once

#include <cstdarg>

extern "C" int fcntl(int fd, int cmd, ...) {
    va_list rest;
    va_start(rest, cmd);
    void* argument = va_arg(rest, void*);
    va_end(rest);
    return forward_fcntl("fcntl", fd, cmd, argument);
}

extern "C" int fcntl64(int fd, int cmd, ...) {
    va_list rest;
    va_start(rest, cmd);
    void* argument = va_arg(rest, void*);
    va_end(rest);
    return forward_fcntl("fcntl64", fd, cmd, argument);
}
