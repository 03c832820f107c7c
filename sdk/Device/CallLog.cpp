/*
 * Builds one JSON line per call and appends it to a file under the data folder, creating the
 * directories on the way. Failures are logged and the line is lost; the caller gets no result.
 */
#include "sdk/Device/CallLog.h"

#include "engine/Core/Log.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/Time.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace Sdk::Device {

std::filesystem::path CallLog::File(const std::filesystem::path& relative) {
    const auto& folder = Engine::Prefs::Folder();
    // Joining onto an empty folder would give a path relative to the working directory, so Append
    // tests for this empty result.
    if (folder.empty()) return {};
    return folder / relative;
}

void CallLog::Append(const std::filesystem::path& relative, std::string_view service,
                     Engine::OrderedJson line) {
    const auto file = File(relative);
    if (file.empty()) {
        Engine::Log::Warning("{0}: no data folder, {1} not recorded", service,
                             line.value("call", std::string()));
        return;
    }
    Engine::OrderedJson out;
    // Set first so that it leads the line; the caller's keys follow in their own order.
    out["time"] = Engine::Time::NowUtcMs();
    for (auto& [key, value] : line.items()) out[key] = std::move(value);
    // Text that is not UTF-8 must not cost the line.
    const auto text = out.dump(-1, ' ', false, Engine::OrderedJson::error_handler_t::replace);

    // One lock for all log files keeps lines from different threads whole.
    static std::mutex fileMutex;
    std::lock_guard lock(fileMutex);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Never through a symlink planted in the data folder.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const std::string lineText = text + '\n';
    bool ok = fd >= 0;
    // A write may take only part of the text: if 60 of 100 bytes go out, the next pass sends the
    // other 40.
    for (std::size_t done = 0; ok && done < lineText.size();) {
        const ssize_t n = ::write(fd, lineText.data() + done, lineText.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // Saved before close, which may change errno.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!ok)
        Engine::Log::Error("{0}: could not write {1}: {2}", service, file.string(), std::strerror(error));
}

}  // namespace Sdk::Device
