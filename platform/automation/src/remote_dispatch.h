// The caller's side of a local server: an object whose every invoke is a request line over the
// automation socket and its answer (see wire.h).
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/type_info.h"

namespace automation {

class RemoteDispatch : public Dispatch {
public:
    // Owns the connected socket fd. pid is the server's process: once the object goes it is
    // told to release, waited for, and stopped when it hangs; -1 for none to wait for.
    RemoteDispatch(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
    ~RemoteDispatch() override;
    RemoteDispatch(const RemoteDispatch&) = delete;
    RemoteDispatch& operator=(const RemoteDispatch&) = delete;

    // Asks the server for its type information; std::exception when it gives none.
    void load_type_info();

    const TypeInfo& type_info() const override { return info_; }
    // Error 462 when the server has gone away or answers what is no answer.
    Variant invoke(DispId id, InvokeKind kind, std::span<Variant> args) override;

private:
    // Writes the request line and reads the answer line; Error 462 when the server has gone.
    std::string request(const std::string& line);
    std::string read_line();

    pid_t pid_;
    int fd_;
    TypeInfo info_;
    std::string buffer_;
};

}  // namespace automation
