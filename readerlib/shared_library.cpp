#include "shared_library.h"

#if defined(_WIN32)
#include <windows.h>

#include <array>
#else
#include <dlfcn.h>

#include <string_view>
#endif

namespace tarnix {

#if defined(_WIN32)

std::string SystemMessage(unsigned long error, const std::filesystem::path& file) {
  const std::wstring fileName = file.wstring();
  // As many as a text can refer to (%1 to %99), so none is read from beyond.
  std::array<DWORD_PTR, 99> inserts{};
  inserts.fill(reinterpret_cast<DWORD_PTR>(fileName.c_str()));
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&text), 0, reinterpret_cast<va_list*>(inserts.data()));
  // Converted to UTF-8 as a path is.
  std::string message = length > 0 ? PathText(std::wstring(text, length)) : std::string();
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return message + " (error " + std::to_string(error) + ")";
}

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

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace tarnix
