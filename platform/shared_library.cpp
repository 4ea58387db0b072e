#include "shared_library.h"

#if defined(_WIN32)
#include <windows.h>

#include "system_message.h"
#else
#include <dlfcn.h>

#include <string_view>
#endif

namespace tarnix {

#if defined(_WIN32)

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path, Failure& failure) {
  // A full path loads that file, and the libraries it needs are looked for
  // beside it first. A damaged file fails here rather than in a system
  // dialog the operator would have to answer.
  const DWORD flags = path.is_absolute() ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode);
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, flags);
  const DWORD error = GetLastError();
  SetThreadErrorMode(previousMode, nullptr);
  if (module == nullptr) {
    failure.reason = SystemMessage(error, path);
    // "Module not found" of a file that is there: a library it imports is
    // missing, which Windows does not name.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    failure.needsMissingLibrary = error == ERROR_MOD_NOT_FOUND && path.has_parent_path() &&
                                  attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(reinterpret_cast<void*>(module), path));
}

SharedLibrary::~SharedLibrary() {
  if (!keptLoaded_) {
    FreeLibrary(static_cast<HMODULE>(handle_));
  }
}

SharedLibrary::Function SharedLibrary::Find(const char* name) const {
  // FARPROC converts to any function pointer type by way of void (*)().
  return reinterpret_cast<Function>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

#else

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path, Failure& failure) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    failure.reason = reason != nullptr ? reason : "unknown error";
    // The loader names the file first, as "<path>: <reason>".
    if (const std::string named = path.string() + ": "; failure.reason.starts_with(named)) {
      failure.reason.erase(0, named.size());
    }
    // A library the file needs that is not found, the loader names instead:
    // "<its name>: cannot open shared object file: ...".
    constexpr std::string_view kNotFound = ": cannot open shared object file";
    if (const auto end = failure.reason.find(kNotFound); end != std::string::npos && end > 0) {
      const std::string needed = failure.reason.substr(0, end);
      failure.needsMissingLibrary = needed.find('/') == std::string::npos && needed != path.filename().string();
      if (failure.needsMissingLibrary) failure.neededLibrary = needed;
    }
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, path));
}

SharedLibrary::~SharedLibrary() {
  if (!keptLoaded_) {
    dlclose(handle_);
  }
}

SharedLibrary::Function SharedLibrary::Find(const char* name) const {
  return reinterpret_cast<Function>(dlsym(handle_, name));
}

#endif

}  // namespace tarnix
